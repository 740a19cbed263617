// A rule that names many styles is resolved once and its result shared;
// where a style also has rules of its own, the results are merged in rule
// order.  Either way the record must be the one the same declarations give
// in a single rule of the style's own: the merged values, and the borders,
// paddings and margins read in source order, part by part.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "import_outcome.h"

namespace import_test {
namespace {

struct SharedCase {
  const char* label;
  const char* first;   // in a rule shared by .x and .y
  const char* own;     // in a rule of .x alone
  const char* last;    // in a second rule shared by .y and .x
};

inline std::ostream& operator<<(std::ostream& os, const SharedCase& c) { return os << c.label; }

class SharedRule : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedRule, GivesTheRecordOfTheDeclarationsInOneRule) {
  const SharedCase& c = GetParam();
  const std::string shared = std::string(".x, .y { ") + c.first + " }\n.x { " + c.own +
                             " }\n.y, .x { " + c.last + " }\n.x, .y { " + c.first + " }\n";
  const ImportOutcome split = importCss(shared);
  ASSERT_EQ(split.status, 0);
  const ImportOutcome x =
      importCss(std::string(".x { ") + c.first + "; " + c.own + "; " + c.last + "; " + c.first + " }");
  const ImportOutcome y =
      importCss(std::string(".y { ") + c.first + "; " + c.last + "; " + c.first + " }");
  ASSERT_EQ(x.status, 0);
  ASSERT_EQ(y.status, 0);
  EXPECT_EQ(split.record(".x").raw, x.only().raw);
  EXPECT_EQ(split.record(".y").raw, y.only().raw);
}

INSTANTIATE_TEST_SUITE_P(
    Merge, SharedRule,
    ::testing::Values(
        SharedCase{"BorderPartByPart", "border: 2pt solid red",
                   "border-top-style: none; border-left-color: blue", "border-left-width: 3pt"},
        SharedCase{"DoubleThenSingle", "border-top-width: 1pt; border-top-style: double",
                   "color: red", "border-bottom-width: 2px; border-bottom-style: dotted"},
        SharedCase{"WidthWithoutStyle", "border-right-width: 4pt", "border-right-style: solid",
                   "border-right-color: #123456"},
        SharedCase{"Margins", "margin: 1pt 2pt", "margin-left: 1em",
                   "margin-top: 3pt; margin: 4pt; margin-right: 5pt"},
        SharedCase{"MarginSideBySide", "margin-left: 1pt", "margin-top: 2pt; margin-right: 3pt",
                   "margin-bottom: 4pt"},
        SharedCase{"PaddingSideBySide", "display: table-cell; padding-left: 1pt",
                   "padding-top: 2pt", "padding-bottom: 3pt"},
        SharedCase{"FramedPaddings", "display: table-cell; padding: 2pt", "padding-left: 2em",
                   "padding-top: 1pt; vertical-align: middle"},
        SharedCase{"RepeatedTexts",
                   "border-top-width: 1pt; border-top-style: solid; border-top-width: 1pt; "
                   "border-top-width: thick; border-top-style: none; border-top-width: 1pt",
                   "font: bold 12pt Arial", "border-top-style: solid; border-top-style: solid"},
        SharedCase{"LaterValuesWin", "color: red; font-size: 10pt; color: blue", "color: green",
                   "font-size: 12pt; text-align: center"}),
    [](const ::testing::TestParamInfo<SharedCase>& info) { return info.param.label; });

// The names of one selector list that no other rule carries share their
// record past the name; the record of each must still be the one its own
// rule would give, with its own name and lengths, whatever came between.
struct ListCase {
  const char* label;
  const char* css;
  // Each name with the declarations that, in a rule of its own, must give
  // it the same record.
  std::vector<std::pair<std::string, std::string>> names;
};

inline std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << c.label; }

class SelectorList : public ::testing::TestWithParam<ListCase> {};

TEST_P(SelectorList, EachNameGetsTheRecordOfItsOwnRule) {
  const ListCase& c = GetParam();
  const ImportOutcome sheet = importCss(c.css);
  ASSERT_EQ(sheet.status, 0);
  ASSERT_EQ(sheet.block.records.size(), c.names.size());
  for (const auto& [name, declarations] : c.names) {
    const ImportOutcome alone = importCss(name + " { " + declarations + " }");
    ASSERT_EQ(alone.status, 0) << name;
    EXPECT_EQ(sheet.record(name).raw, alone.only().raw) << name;
  }
}

constexpr const char* kMixed =
    "color: red; width: 2pt; border: 1pt solid blue; margin: 3pt; opacity: 0.5; "
    "font: bold 12pt Arial";
constexpr const char* kCell = "display: table-cell; padding: 1pt; border-top: 2pt double red";
const std::string kLongName = "." + std::string(40, 'b');

INSTANTIATE_TEST_SUITE_P(
    Shared, SelectorList,
    ::testing::Values(
        ListCase{"NamesOfEveryLength",
                 ".a, .bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb, .c { color: red; width: 2pt; "
                 "border: 1pt solid blue; margin: 3pt; opacity: 0.5; font: bold 12pt Arial }",
                 {{".a", kMixed}, {kLongName, kMixed}, {".c", kMixed}}},
        ListCase{"FramedCells",
                 "td, th { display: table-cell; padding: 1pt; border-top: 2pt double red }",
                 {{"td", kCell}, {"th", kCell}}},
        ListCase{"NameWithARuleOfItsOwn",
                 ".a, .b, .c { color: red; margin-left: 1pt } .b { color: blue }",
                 {{".a", "color: red; margin-left: 1pt"},
                  {".b", "color: red; margin-left: 1pt; color: blue"},
                  {".c", "color: red; margin-left: 1pt"}}},
        ListCase{"FirstNameWithARuleOfItsOwn", ".a, .b, .c { color: red } .a { width: 1pt }",
                 {{".a", "color: red; width: 1pt"}, {".b", "color: red"}, {".c", "color: red"}}},
        ListCase{"ListsOneAfterAnother",
                 ".a, .b { color: red } .c, .d { text-align: center } .e, .f { color: red }",
                 {{".a", "color: red"},
                  {".b", "color: red"},
                  {".c", "text-align: center"},
                  {".d", "text-align: center"},
                  {".e", "color: red"},
                  {".f", "color: red"}}},
        ListCase{"NameAlreadyMade", ".b { width: 1pt } .a, .b, .c { color: red }",
                 {{".b", "width: 1pt; color: red"}, {".a", "color: red"}, {".c", "color: red"}}},
        ListCase{"NonAsciiNames", ".a, .\xE9t\xE9, .b { color: red; padding-left: 2pt }",
                 {{".a", "color: red; padding-left: 2pt"},
                  {".\xE9t\xE9", "color: red; padding-left: 2pt"},
                  {".b", "color: red; padding-left: 2pt"}}},
        ListCase{"NothingDeclared", ".a, .b { content: 'x' } .c, .d { cursor: pointer }",
                 {{".a", "content: 'x'"},
                  {".b", "content: 'x'"},
                  {".c", "cursor: pointer"},
                  {".d", "cursor: pointer"}}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.label; });

}  // namespace
}  // namespace import_test
