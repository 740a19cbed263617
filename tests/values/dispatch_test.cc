// Declaration dispatch: validation of every kind of property, the shorthand
// expansions with their emission orders, and word splitting.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "css/declaration.h"
#include "css/property_registry.h"
#include "values/dispatch.h"
#include "values/font.h"
#include "values/shorthands.h"

namespace cssfilter::values {
namespace {

namespace p = css::prop;
using Decls = std::vector<std::pair<css::PropertyId, std::string>>;

// Feeds name and value pairs through declaration dispatch and compares the complete list that
// comes out: which longhands, in what order, with what text. Each row of the parameterised suites
// runs through the dispatch helper below, which starts from an empty list, so rows cannot affect
// one another. An empty expected list means that the input is dropped without a declaration. The
// tests after the suites call the layers beneath directly: adding one declaration by name, the
// validity test for a property id, word splitting and the mapping of generic font families.
struct DispatchCase {
  const char* name;
  std::string value;
  Decls expected;  // appended, in order
};

// Shows name and value in a failure message, since the same value often appears under several
// properties. It must stay in the namespace of DispatchCase for GoogleTest to find it.
void PrintTo(const DispatchCase& c, std::ostream* os) {
  *os << c.name << ": \"" << c.value << '"';
}

// Flattens the declarations into pairs that own their strings, so the result can outlive the local
// list and be compared with a single equality.
Decls dispatch(std::string_view name, std::string_view value) {
  css::DeclarationList list;
  dispatchDeclaration(list, name, value);
  Decls out;
  for (const auto& d : list) out.emplace_back(d->id(), d->value());
  return out;
}

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

// The comparison covers count, order and exact text, so a surplus declaration, a swapped pair of
// sides or a change of letter case fails the row.
TEST_P(DispatchTest, AppendsExpectedDeclarations) {
  const DispatchCase& c = GetParam();
  EXPECT_EQ(dispatch(c.name, c.value), c.expected);
}

// Four declarations of one value on the sides in the one-word order.
Decls sides4(css::PropertyId top, css::PropertyId right, css::PropertyId bottom,
             css::PropertyId left, const char* value) {
  // The parameters run clockwise from the top, but the result is top, bottom, right, left. Putting
  // these entries in parameter order would break the rows that use one word for all sides.
  return {{top, value}, {bottom, value}, {right, value}, {left, value}};
}
// Takes the text expected in the output, which is not always the text put in: "thin" stays "thin"
// through border-width but becomes "2px" through border.
Decls widths(const char* v) {
  return sides4(p::kBorderTopWidth, p::kBorderRightWidth, p::kBorderBottomWidth,
                p::kBorderLeftWidth, v);
}
Decls styles(const char* v) {
  return sides4(p::kBorderTopStyle, p::kBorderRightStyle, p::kBorderBottomStyle,
                p::kBorderLeftStyle, v);
}
Decls colors(const char* v) {
  return sides4(p::kBorderTopColor, p::kBorderRightColor, p::kBorderBottomColor,
                p::kBorderLeftColor, v);
}
// Takes the first list by value and appends to that copy. The argument order is the expected
// emission order, so for border it has to be widths, then styles, then colours.
Decls concat(Decls a, const Decls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One value for one longhand, accepted or dropped as a whole. Lengths are judged by their start:
// "10PX" followed by a hundred letters still passes, while "0" fails for lack of a unit. That
// "1.5" is refused for line-height matters to the font shorthand too, which drops such a part. A
// pair of quotes around the value is removed before storing, as the quotes row shows. Property
// names match in any letter case but are not trimmed, so " color" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Validation, DispatchTest,
    testing::Values(
        // trimmed at the end; tested without regard to case, stored as written
        DispatchCase{"color", "red ", {{p::kColor, "red"}}},
        DispatchCase{"COLOR", "Red", {{p::kColor, "Red"}}},
        DispatchCase{"color", "RGB(1,2,3)", {{p::kColor, "RGB(1,2,3)"}}},
        DispatchCase{"color", "red important", {}},
        DispatchCase{"color", "transparent", {}},
        DispatchCase{"background-color", "#FFF\t", {{p::kBackgroundColor, "#FFF"}}},
        DispatchCase{"text-decoration-color", "blue", {{p::kTextDecorationColor, "blue"}}},
        DispatchCase{"outline-color", "INVERT", {{p::kOutlineColor, "INVERT"}}},
        DispatchCase{"outline-color", "auto", {}},
        // lengths need a unit; "auto" only where the row lists it
        DispatchCase{"margin-top", "0", {}},
        DispatchCase{"width", "auto", {}},
        DispatchCase{"width", "10PX", {{p::kWidth, "10PX"}}},
        DispatchCase{"width", "10PX" + std::string(100, 'x'), {{p::kWidth, "10PX" + std::string(100, 'x')}}},
        DispatchCase{"height", "auto", {{p::kHeight, "auto"}}},
        DispatchCase{"left", "Auto", {{p::kLeft, "Auto"}}},
        DispatchCase{"top", "5%", {{p::kTop, "5%"}}},
        DispatchCase{"line-height", "normal", {{p::kLineHeight, "normal"}}},
        DispatchCase{"line-height", "1.5", {}},
        DispatchCase{"text-indent", "-2em", {{p::kTextIndent, "-2em"}}},
        // numbers, integers and digit runs
        DispatchCase{"z-index", "-3", {{p::kZIndex, "-3"}}},
        DispatchCase{"z-index", "AUTO", {{p::kZIndex, "AUTO"}}},
        DispatchCase{"z-index", "1.5", {}},
        DispatchCase{"opacity", "0.5", {{p::kOpacity, "0.5"}}},
        DispatchCase{"opacity", "0.5.1", {}},
        DispatchCase{"widows", "3", {{p::kWidows, "3"}}},
        DispatchCase{"widows", "3x", {}},
        DispatchCase{"orphans", "-1", {}},
        // any value
        DispatchCase{"font-size", "large", {{p::kFontSize, "large"}}},
        DispatchCase{"font-size", "12pt", {{p::kFontSize, "12pt"}}},
        DispatchCase{"font-size", "foo", {{p::kFontSize, "foo"}}},
        DispatchCase{"quotes", "'x'", {{p::kQuotes, "x"}}},
        // keyword rows
        DispatchCase{"display", "compact", {}},
        DispatchCase{"display", "marker", {}},
        DispatchCase{"display", "Table-Cell", {{p::kDisplay, "Table-Cell"}}},
        DispatchCase{"display", "inherit", {}},
        DispatchCase{"list-style-type", "hebrew", {}},
        DispatchCase{"list-style-type", "lower-roman", {{p::kListStyleType, "lower-roman"}}},
        DispatchCase{"outline-width", "auto", {}},
        DispatchCase{"outline-width", "thin", {{p::kOutlineWidth, "thin"}}},
        DispatchCase{"border-left-width", "THICK", {{p::kBorderLeftWidth, "THICK"}}},
        DispatchCase{"border-top-style", "inset", {{p::kBorderTopStyle, "inset"}}},
        DispatchCase{"outline-style", "hidden", {{p::kOutlineStyle, "hidden"}}},
        DispatchCase{"background-attachment", "Fixed", {{p::kBackgroundAttachment, "Fixed"}}},
        DispatchCase{"border-collapse", "separate", {{p::kBorderCollapse, "separate"}}},
        DispatchCase{"caption-side", "top", {{p::kCaptionSide, "top"}}},
        DispatchCase{"caption-side", "left", {}},
        DispatchCase{"clear", "both", {{p::kClear, "both"}}},
        DispatchCase{"direction", "rtl", {{p::kDirection, "rtl"}}},
        DispatchCase{"direction", "inherit", {}},
        DispatchCase{"empty-cells", "hide", {{p::kEmptyCells, "hide"}}},
        DispatchCase{"float", "none", {{p::kFloat, "none"}}},
        DispatchCase{"float", "center", {}},
        DispatchCase{"font-style", "Italic", {{p::kFontStyle, "Italic"}}},
        DispatchCase{"font-variant", "small-caps", {{p::kFontVariant, "small-caps"}}},
        DispatchCase{"font-weight", "700", {{p::kFontWeight, "700"}}},
        DispatchCase{"font-weight", "750", {}},
        DispatchCase{"list-style-position", "inside", {{p::kListStylePosition, "inside"}}},
        DispatchCase{"overflow", "scroll", {{p::kOverflow, "scroll"}}},
        DispatchCase{"page-break-after", "always", {{p::kPageBreakAfter, "always"}}},
        DispatchCase{"page-break-inside", "always", {}},
        DispatchCase{"position", "fixed", {{p::kPosition, "fixed"}}},
        DispatchCase{"table-layout", "fixed", {{p::kTableLayout, "fixed"}}},
        DispatchCase{"text-align", "justify", {{p::kTextAlign, "justify"}}},
        DispatchCase{"text-align", "-konq-center", {}},
        DispatchCase{"text-transform", "uppercase", {{p::kTextTransform, "uppercase"}}},
        DispatchCase{"unicode-bidi", "embed", {{p::kUnicodeBidi, "embed"}}},
        DispatchCase{"vertical-align", "text-bottom", {{p::kVerticalAlign, "text-bottom"}}},
        DispatchCase{"visibility", "collapse", {{p::kVisibility, "collapse"}}},
        DispatchCase{"white-space", "nowrap", {{p::kWhiteSpace, "nowrap"}}},
        // properties the host cannot use, unknown and custom properties
        DispatchCase{"cursor", "pointer", {}},
        DispatchCase{"background-image", "url(a.png)", {}},
        DispatchCase{"outline", "1px solid red", {}},
        DispatchCase{"foo", "bar", {}},
        DispatchCase{"--bs-blue", "#0d6efd", {}},
        DispatchCase{" color", "red", {}}));

// The number of words decides both the sides and the order. One or two words give top, bottom,
// right, left; three give top, right, left, bottom; four give top, right, bottom, left; five give
// nothing. Words are tested one by one, so "1px auto" still sets top and bottom. Spaces split
// inside brackets as well: "rgb(1, 2, 3)" becomes "rgb(1,", "2," and "3)", and just the first
// passes the colour test, by its prefix, and lands on the top side.
INSTANTIATE_TEST_SUITE_P(
    BoxShorthands, DispatchTest,
    testing::Values(
        DispatchCase{"margin", "1px",
                     sides4(p::kMarginTop, p::kMarginRight, p::kMarginBottom, p::kMarginLeft,
                            "1px")},
        DispatchCase{"MARGIN", "1px 2px",
                     {{p::kMarginTop, "1px"},
                      {p::kMarginBottom, "1px"},
                      {p::kMarginRight, "2px"},
                      {p::kMarginLeft, "2px"}}},
        DispatchCase{"padding", "1px 2px 3px",
                     {{p::kPaddingTop, "1px"},
                      {p::kPaddingRight, "2px"},
                      {p::kPaddingLeft, "2px"},
                      {p::kPaddingBottom, "3px"}}},
        DispatchCase{"padding", "1px 2px 3px 4px",
                     {{p::kPaddingTop, "1px"},
                      {p::kPaddingRight, "2px"},
                      {p::kPaddingBottom, "3px"},
                      {p::kPaddingLeft, "4px"}}},
        DispatchCase{"padding", "1px 2px 3px 4px 5px", {}},
        DispatchCase{"margin", "0", {}},
        DispatchCase{"margin", "auto", {}},
        DispatchCase{"margin", "1px auto", {{p::kMarginTop, "1px"}, {p::kMarginBottom, "1px"}}},
        DispatchCase{"padding", "1px important",
                     {{p::kPaddingTop, "1px"}, {p::kPaddingBottom, "1px"}}},
        DispatchCase{"border-style", "SOLID dotted",
                     {{p::kBorderTopStyle, "SOLID"},
                      {p::kBorderBottomStyle, "SOLID"},
                      {p::kBorderRightStyle, "dotted"},
                      {p::kBorderLeftStyle, "dotted"}}},
        DispatchCase{"border-width", "thin", widths("thin")},
        DispatchCase{"border-color", "red #00ff00",
                     {{p::kBorderTopColor, "red"},
                      {p::kBorderBottomColor, "red"},
                      {p::kBorderRightColor, "#00ff00"},
                      {p::kBorderLeftColor, "#00ff00"}}},
        DispatchCase{"border-color", "rgb(1, 2, 3)", {{p::kBorderTopColor, "rgb(1,"}}},
        DispatchCase{"border-color", "rgb(1,2,3)", colors("rgb(1,2,3)")},
        DispatchCase{"margin", "'1px 2px'",
                     {{p::kMarginTop, "1px"},
                      {p::kMarginBottom, "1px"},
                      {p::kMarginRight, "2px"},
                      {p::kMarginLeft, "2px"}}},
        DispatchCase{"margin", "1px   2px  ",
                     {{p::kMarginTop, "1px"},
                      {p::kMarginBottom, "1px"},
                      {p::kMarginRight, "2px"},
                      {p::kMarginLeft, "2px"}}}));

// The four-sided border sorts its words by kind and emits widths, styles, colours whatever their
// order in the value; several widths are spread as in border-width, and five of them cancel the
// widths but not the style. A one-sided border emits in the order written, so "red thin" gives the
// colour first and "2px 3px" gives the same property twice. Both turn thin, medium and thick into
// 2px, 4px and 6px where the rows use them. Unlike the width longhand, border refuses "12PX" in
// capitals.
INSTANTIATE_TEST_SUITE_P(
    BorderShorthands, DispatchTest,
    testing::Values(
        DispatchCase{"border", "1px solid red",
                     concat(concat(widths("1px"), styles("solid")), colors("red"))},
        DispatchCase{"border", "red solid 1px",
                     concat(concat(widths("1px"), styles("solid")), colors("red"))},
        DispatchCase{"border", "thin dotted", concat(widths("2px"), styles("dotted"))},
        DispatchCase{"border", "Medium", widths("4px")},
        DispatchCase{"border", "1px 2px solid",
                     concat({{p::kBorderTopWidth, "1px"},
                             {p::kBorderBottomWidth, "1px"},
                             {p::kBorderRightWidth, "2px"},
                             {p::kBorderLeftWidth, "2px"}},
                            styles("solid"))},
        DispatchCase{"border", "1px 2px 3px 4px 5px solid", styles("solid")},
        DispatchCase{"border", "0 none", styles("none")},
        DispatchCase{"border", "12PX solid", styles("solid")},
        DispatchCase{"border", "solid rgb(255, 0, 0)",
                     concat(styles("solid"), colors("rgb(255,"))},
        DispatchCase{"border", "solid rgb(255,0,0)",
                     concat(styles("solid"), colors("rgb(255,0,0)"))},
        DispatchCase{"border", "inherit", {}},
        DispatchCase{"border-top", "1px solid red",
                     {{p::kBorderTopWidth, "1px"},
                      {p::kBorderTopStyle, "solid"},
                      {p::kBorderTopColor, "red"}}},
        DispatchCase{"border-left", "THICK double",
                     {{p::kBorderLeftWidth, "6px"}, {p::kBorderLeftStyle, "double"}}},
        DispatchCase{"border-right", "2px 3px",
                     {{p::kBorderRightWidth, "2px"}, {p::kBorderRightWidth, "3px"}}},
        DispatchCase{"Border-Bottom", "red thin", 
                     {{p::kBorderBottomColor, "red"}, {p::kBorderBottomWidth, "2px"}}},
        DispatchCase{"border-bottom", "inherit", {}}));

// Only the first family is kept, up to a comma outside quotes, so "'A, B', C" yields "A, B" and a
// leading comma yields nothing. The font shorthand stores its keywords and size in lower case,
// where a longhand keeps the text as written. Its size may lack a unit, as "14" does. After a
// slash comes the line height, which is dropped if its longhand would refuse it, as with
// "12PX/1.5". An unquoted family ends at the first space: "Arial Black" becomes "Arial".
INSTANTIATE_TEST_SUITE_P(
    Fonts, DispatchTest,
    testing::Values(
        DispatchCase{"font-family", "Arial, Helvetica, sans-serif", {{p::kFontFamily, "Arial"}}},
        DispatchCase{"font-family", "'Times New Roman', serif",
                     {{p::kFontFamily, "Times New Roman"}}},
        DispatchCase{"font-family", "\"Times New Roman\", serif",
                     {{p::kFontFamily, "Times New Roman"}}},
        DispatchCase{"font-family", "'A, B', C", {{p::kFontFamily, "A, B"}}},
        DispatchCase{"font-family", "'Arial", {{p::kFontFamily, "Arial"}}},
        DispatchCase{"font-family", "'Arial'", {{p::kFontFamily, "Arial"}}},
        DispatchCase{"font-family", ", Arial", {}},
        DispatchCase{"font-family", "monospace", {{p::kFontFamily, "monospace"}}},
        DispatchCase{"font", "bold 12pt Arial",
                     {{p::kFontWeight, "bold"}, {p::kFontSize, "12pt"}, {p::kFontFamily, "Arial"}}},
        DispatchCase{"font", "italic small-caps 600 12pt/14pt 'Times New Roman', serif",
                     {{p::kFontStyle, "italic"},
                      {p::kFontVariant, "small-caps"},
                      {p::kFontWeight, "600"},
                      {p::kFontSize, "12pt"},
                      {p::kLineHeight, "14pt"},
                      {p::kFontFamily, "Times New Roman"}}},
        DispatchCase{"font", "12PX/1.5 Verdana",
                     {{p::kFontSize, "12px"}, {p::kFontFamily, "Verdana"}}},
        DispatchCase{"font", "Normal 14 Arial Black",
                     {{p::kFontStyle, "normal"}, {p::kFontSize, "14"}, {p::kFontFamily, "Arial"}}},
        DispatchCase{"font", "caption", {{p::kFontFamily, "caption"}}},
        DispatchCase{"font", "12pt/", {{p::kFontSize, "12pt"}}},
        DispatchCase{"font", "BOLDER \"Comic Sans MS\"",
                     {{p::kFontWeight, "bolder"}, {p::kFontFamily, "Comic Sans MS"}}},
        DispatchCase{"font", "'Open Sans", {{p::kFontFamily, "Open Sans"}}},
        // a quote after leading spaces does not open the family
        DispatchCase{"font", "12pt ' \"A, B\"'",
                     {{p::kFontSize, "12pt"}, {p::kFontFamily, "\"A"}}}));

// These shorthands compare keywords in exact case, so "DISC" gives nothing here although the
// list-style-type longhand ignores case. A list-style value emits each type it accepts, even two
// in a row. A background stops at its first colour: "red blue" gives "red". "RGB(1,2,3)" gives
// nothing there, since isColor wants a lower-case prefix. Text decoration joins its accepted words
// into one declaration, in the order written; "overline" and "blink" are left out, and nothing is
// emitted if no word remains.
INSTANTIATE_TEST_SUITE_P(
    ListsBackgroundDecoration, DispatchTest,
    testing::Values(
        DispatchCase{"list-style", "square inside",
                     {{p::kListStyleType, "square"}, {p::kListStylePosition, "inside"}}},
        DispatchCase{"list-style", "url(dot.png) disc outside",
                     {{p::kListStyleType, "disc"}, {p::kListStylePosition, "outside"}}},
        DispatchCase{"list-style", "none", {}},
        DispatchCase{"list-style", "hebrew", {}},
        DispatchCase{"list-style", "DISC", {}},
        DispatchCase{"list-style", "decimal lower-roman",
                     {{p::kListStyleType, "decimal"}, {p::kListStyleType, "lower-roman"}}},
        DispatchCase{"background", "url(a.png) #ff0000 no-repeat",
                     {{p::kBackgroundColor, "#ff0000"}}},
        DispatchCase{"background", "red blue", {{p::kBackgroundColor, "red"}}},
        DispatchCase{"background", "transparent", {}},
        DispatchCase{"background", "url(a.png)", {}},
        DispatchCase{"background", "RGB(1,2,3)", {}},
        DispatchCase{"background", "rgb(0, 0, 255)", {{p::kBackgroundColor, "rgb(0,"}}},
        DispatchCase{"background", "rgb(0,0,255)", {{p::kBackgroundColor, "rgb(0,0,255)"}}},
        DispatchCase{"text-decoration", "underline overline blink",
                     {{p::kTextDecoration, "underline"}}},
        DispatchCase{"text-decoration", "line-through underline",
                     {{p::kTextDecoration, "line-through underline"}}},
        DispatchCase{"text-decoration", "none underline",
                     {{p::kTextDecoration, "none underline"}}},
        DispatchCase{"text-decoration", "UNDERLINE", {}},
        DispatchCase{"text-decoration", "overline", {}}));

// Four calls leave two declarations. "2" is dropped for its missing unit and the unknown name is
// ignored. The two quote characters need not match to be stripped, and the empty value that
// remains is still stored.
TEST(AddDeclaration, ByNameTrimsValidatesAndUnquotes) {
  css::DeclarationList list;
  addDeclaration(list, "Padding-Top", "2px \t\r\n");
  addDeclaration(list, "padding-top", "2");
  addDeclaration(list, "no-such-property", "2px");
  addDeclaration(list, "quotes", "\"'");
  // Stops the test if the count is wrong, because the lines below index the first two entries.
  ASSERT_EQ(list.size(), 2u);
  const std::vector<css::DeclarationRef> got(list.begin(), list.end());
  EXPECT_EQ(got[0]->id(), p::kPaddingTop);
  EXPECT_EQ(got[0]->value(), "2px");
  EXPECT_EQ(got[1]->id(), p::kQuotes);
  EXPECT_EQ(got[1]->value(), "");
}

// Probes both edges of the id range: -1 lies just below it and kPropertyCount just past the last
// id. The kColor line shows that "red" itself is acceptable, so the two refusals are due to the
// ids.
TEST(IsValidValue, IdsOutsideTheRegistryAcceptNothing) {
  EXPECT_FALSE(isValidValue(-1, "red"));
  EXPECT_FALSE(isValidValue(css::kPropertyCount, "red"));
  EXPECT_TRUE(isValidValue(p::kColor, "red"));
}

// Keywords are matched in any letter case, whatever the value's length:
// short values, values of a few eight-byte steps and very long ones alike.
// The length test takes its unit letters in any case too, the colour test
// its names, hexadecimal digits and "rgb" prefix; the number tests accept
// no letter in either case.
TEST(IsValidValue, IgnoresLetterCaseAtEveryLength) {
  struct Case {
    css::PropertyId id;
    std::string value;
    bool valid;
  };
  const std::string longLength = std::string(300, '1') + "PX";
  const std::string longColor = "RGBA(" + std::string(300, '1') + ")";
  // As long as longLength and different in one unit letter, so a refusal can come from nothing but
  // the unit.
  const std::string longBadUnit = std::string(300, '1') + "QX";
  // The failing keywords are near misses that differ at the very end, where a comparison in steps
  // could lose the tail. "DECIMAL-LEADING-ZER0" has a digit zero as its twentieth character, after
  // two full steps of eight, and '[' is the character that follows 'Z' in ASCII. longColor passes
  // on its prefix alone, as its single component would not parse as a colour.
  const Case cases[] = {
      {p::kFontStyle, "NORMAL", true},           {p::kClear, "LEFT", true},
      {p::kTextAlign, "Center", true},           {p::kFontWeight, "BOLD", true},
      {p::kFontWeight, "BOLDER", true},          {p::kFontWeight, "BOLD[", false},
      {p::kListStyleType, "DECIMAL-LEADING-ZERO", true},
      {p::kListStyleType, "DECIMAL-LEADING-ZER0", false},
      {p::kDisplay, "TABLE-FOOTER-GROUP", true}, {p::kDisplay, "TABLE-FOOTER-GROUq", false},
      {p::kColor, "LightGoldenRodYellow", true}, {p::kColor, "LIGHTGOLDENRODYELLOW", true},
      {p::kColor, "LightGoldenRodYellov", false}, {p::kColor, "Rgb(1,2,3)", true},
      {p::kColor, "RG(1,2,3)", false},           {p::kColor, "#ABCDEF", true},
      {p::kColor, "#ABCDEG", false},             {p::kBackgroundColor, longColor, true},
      {p::kWidth, "12PX", true},
      {p::kWidth, longLength, true},
      {p::kWidth, longBadUnit, false},
      {p::kZIndex, "AUTO", true},                {p::kZIndex, "1E", false},
      {p::kOrphans, "2", true},                  {p::kOpacity, "0.5E", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidValue(c.id, c.value), c.valid) << c.value;
}

// A box shorthand tests each word once for all the sides it goes to, which
// holds only while the four longhands of every box shorthand share one
// validity rule.
TEST(IsValidValue, SidesOfABoxShorthandShareTheirRule) {
  const BoxSides* const families[] = {&kMarginSides, &kPaddingSides, &kBorderWidthSides,
                                      &kBorderStyleSides, &kBorderColorSides};
  // Mixes words that suit one family but not another, and includes the empty word, which
  // splitWords can produce from a leading space.
  const char* const words[] = {"1pt", "-2px", "0", "auto", "thin", "medium", "solid",
                               "NONE", "red", "#abc", "rgb(1,2,3)", "inherit", "x", ""};
  for (const BoxSides* sides : families) {
    for (const char* word : words) {
      // The top side's answer is the yardstick for the other three. The loop does not say which
      // words are valid, so it holds unchanged when a rule is altered for all four sides together.
      // If just one side changes, the failing line names the id and the word.
      const bool top = isValidValue(sides->top, word);
      EXPECT_EQ(isValidValue(sides->right, word), top) << sides->right << " " << word;
      EXPECT_EQ(isValidValue(sides->bottom, word), top) << sides->bottom << " " << word;
      EXPECT_EQ(isValidValue(sides->left, word), top) << sides->left << " " << word;
    }
  }
}

TEST(SplitWords, Table) {
  using Words = std::vector<std::string_view>;
  // Quotes are stripped when the value both starts and ends with one, whether or not they match;
  // "'Times New Roman', serif" ends in a letter and keeps its quotes. Trailing spaces add no word,
  // but a leading space gives an empty first word, and an empty value gives one empty word, not an
  // empty list. A tab alone does not split, though one in a run that begins with a space
  // disappears with it.
  const std::pair<const char*, Words> cases[] = {
      {"1px  2px ", {"1px", "2px"}},
      {"'a b'", {"a", "b"}},
      {"\"a b'", {"a", "b"}},
      {"'", {""}},
      {"", {""}},
      {" a", {"", "a"}},
      {"a\tb", {"a\tb"}},
      {"a \t b", {"a", "b"}},
      {"'Times New Roman', serif", {"'Times", "New", "Roman',", "serif"}},
  };
  for (const auto& [value, words] : cases) EXPECT_EQ(splitWords(value), words) << value;
}

TEST(GenericFamilies, MapExactNamesOnly) {
  // A name without a mapping comes back unchanged. There is no trimming or case folding, so
  // "Monospace" and " serif" count as ordinary font names. Dispatch itself stores "monospace" as
  // written, so the mapping is a separate step.
  const std::pair<const char*, const char*> cases[] = {
      {"serif", "Times New Roman"}, {"sans-serif", "Arial"},   {"cursive", "Comic Sans MS"},
      {"fantasy", "Impact"},        {"monospace", "Courier New"}, {"Monospace", "Monospace"},
      {"Serif", "Serif"},           {" serif", " serif"},       {"Verdana", "Verdana"}};
  for (const auto& [name, face] : cases) EXPECT_EQ(mapGenericFamily(name), face) << name;
}

}  // namespace
}  // namespace cssfilter::values
