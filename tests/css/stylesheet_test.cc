// Style resolution and the objects it is built from: selectors matched by
// text, declarations made by the factory, rules merged in source order.
#include "css/stylesheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "css/style_factory.h"

namespace cssfilter::css {
namespace {

const StyleFactory& factory() { return StyleFactory::instance(); }

// A rule from selector texts and (id, value) pairs.
Owned<Rule> rule(std::vector<std::string> names,
                           std::vector<std::pair<PropertyId, std::string>> decls) {
  SelectorList selectors;
  for (const auto& name : names) selectors.push_back(selectorFromPiece(name));
  DeclarationList declarations;
  for (const auto& [id, value] : decls) declarations.push_back(factory().createDeclaration(id, value));
  return factory().createRule(&selectors, &declarations);
}

std::vector<std::pair<PropertyId, std::string>> entriesOf(const ResolvedStyle& style) {
  std::vector<std::pair<PropertyId, std::string>> entries;
  for (const auto& [id, value] : style.entries()) entries.emplace_back(id, std::string(value));
  return entries;
}

using Entries = std::vector<std::pair<PropertyId, std::string>>;

// A transient style's entries need not be ordered by id: these are.
Entries sortedEntriesOf(const ResolvedStyle& style) {
  Entries entries = entriesOf(style);
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The ids whose presence bit is set, and the ids of the entries, in order.
std::vector<PropertyId> presentIds(const ResolvedStyle& style) {
  std::vector<PropertyId> ids;
  for (PropertyId id = 0; id < kPropertyCount; ++id) {
    if (style.presence()[static_cast<size_t>(id) / 64] >> (id % 64) & 1) ids.push_back(id);
  }
  return ids;
}
std::vector<PropertyId> entryIds(const ResolvedStyle& style) {
  std::vector<PropertyId> ids;
  for (const auto& entry : sortedEntriesOf(style)) ids.push_back(entry.first);
  return ids;
}

TEST(StyleFor, LaterDeclarationsWinWithinAndAcrossRules) {
  Stylesheet sheet;
  sheet.addRule(rule({"p"}, {{prop::kColor, "red"}, {prop::kColor, "blue"}}));
  sheet.addRule(rule({"p"}, {{prop::kMarginLeft, "1pt"}}));
  sheet.addRule(rule({"q"}, {{prop::kMarginLeft, "9pt"}}));
  sheet.addRule(rule({"p"}, {{prop::kMarginLeft, "2pt"}}));
  EXPECT_EQ(entriesOf(sheet.styleFor("p")),
            (Entries{{prop::kColor, "blue"}, {prop::kMarginLeft, "2pt"}}));

  std::vector<std::string> values;
  for (const DeclarationRef d : sheet.declarationsFor("p")) values.emplace_back(d->value());
  EXPECT_EQ(values, (std::vector<std::string>{"red", "blue", "1pt", "2pt"}));
}

TEST(StyleFor, MatchesOnlyTheExactSelectorText) {
  Stylesheet sheet;
  sheet.addRule(rule({"h1", "h2"}, {{prop::kColor, "red"}}));
  sheet.addRule(rule({"h2"}, {{prop::kFontSize, "12pt"}}));
  sheet.addRule(rule({"P"}, {{prop::kColor, "red"}}));
  sheet.addRule(rule({"*"}, {{prop::kColor, "green"}}));
  sheet.addRule(rule({".a"}, {{prop::kColor, "red"}}));
  sheet.addRule(rule({"p.a"}, {{prop::kColor, "blue"}}));

  EXPECT_EQ(entriesOf(sheet.styleFor("h1")), (Entries{{prop::kColor, "red"}}));
  EXPECT_EQ(entriesOf(sheet.styleFor("h2")),
            (Entries{{prop::kColor, "red"}, {prop::kFontSize, "12pt"}}));
  EXPECT_EQ(sheet.styleFor("p").propertyCount(), 0u);  // "P" and "*" do not apply
  EXPECT_EQ(entriesOf(sheet.styleFor("*")), (Entries{{prop::kColor, "green"}}));
  EXPECT_EQ(entriesOf(sheet.styleFor(".a")), (Entries{{prop::kColor, "red"}}));
  EXPECT_EQ(entriesOf(sheet.styleFor("p.a")), (Entries{{prop::kColor, "blue"}}));
}

// The uncached lookup by text number merges like styleFor(), reuses one
// buffer (a style with fewer entries leaves none of the previous one's
// behind) and gives a style that is cached already from the cache.
TEST(StyleFor, TransientStyleByNumberMatchesTheCachedOne) {
  Stylesheet sheet;
  sheet.addRule(rule({"p", "q"}, {{prop::kColor, "red"}, {prop::kMarginLeft, "1pt"}}));
  sheet.addRule(rule({"p"}, {{prop::kColor, "blue"}}));
  sheet.addRule(rule({"r"}, {{prop::kFontSize, "9pt"}}));
  const uint32_t p = sheet.nameNumber("p"), q = sheet.nameNumber("q"), r = sheet.nameNumber("r");
  ASSERT_NE(p, Stylesheet::kNoName);
  EXPECT_EQ(sheet.selectorNumbers(), (std::vector<uint32_t>{p, q, p, r}));

  EXPECT_EQ(sortedEntriesOf(sheet.transientStyleFor(p)),
            (Entries{{prop::kColor, "blue"}, {prop::kMarginLeft, "1pt"}}));
  const ResolvedStyle& shortStyle = sheet.transientStyleFor(r);
  EXPECT_EQ(entriesOf(shortStyle), (Entries{{prop::kFontSize, "9pt"}}));
  EXPECT_EQ(shortStyle.name(), "r");
  EXPECT_TRUE(shortStyle.value(prop::kColor).empty());

  const ResolvedStyle& cached = sheet.styleFor("q");
  EXPECT_EQ(&sheet.transientStyleFor(q), &cached);
}

// The reused style merges in place and keeps the order in which ids came:
// value() and the presence bits must find each of them, and none of the
// name asked before; the cached style of the same name is ordered by id
// all the same.
TEST(StyleFor, TransientStyleFindsEveryValueOutOfOrderAndAfterReuse) {
  Stylesheet sheet;
  sheet.addRule(rule({"p"}, {{prop::kMarginLeft, "1pt"}, {prop::kColor, "red"}}));
  sheet.addRule(rule({"p", "x"}, {{prop::kFontSize, "9pt"}, {prop::kBackgroundColor, "blue"},
                                  {prop::kMarginLeft, "2pt"}}));
  sheet.addRule(rule({"q"}, {{prop::kDisplay, "block"}}));
  const Entries p = {{prop::kBackgroundColor, "blue"},
                     {prop::kColor, "red"},
                     {prop::kFontSize, "9pt"},
                     {prop::kMarginLeft, "2pt"}};
  const ResolvedStyle& style = sheet.transientStyleFor(sheet.nameNumber("p"));
  EXPECT_EQ(sortedEntriesOf(style), p);
  for (const auto& [id, value] : p) EXPECT_EQ(style.value(id), value) << id;
  EXPECT_EQ(presentIds(style), entryIds(style));

  const ResolvedStyle& q = sheet.transientStyleFor(sheet.nameNumber("q"));
  EXPECT_EQ(entriesOf(q), (Entries{{prop::kDisplay, "block"}}));
  EXPECT_EQ(q.value(prop::kDisplay), "block");
  for (const auto& [id, value] : p) EXPECT_FALSE(q.has(id)) << id;
  EXPECT_EQ(presentIds(q), (std::vector<PropertyId>{prop::kDisplay}));

  const ResolvedStyle& cached = sheet.styleFor("p");
  EXPECT_EQ(entriesOf(cached), p);
  EXPECT_EQ(presentIds(cached), entryIds(cached));
}

// Names are filed in batches when first asked for: queries between rules,
// and many rules between queries, must number and merge as one rule at a
// time would.
TEST(StyleFor, QueriesBetweenAddedRulesSeeEveryRuleAddedSoFar) {
  Stylesheet sheet;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "n" + std::to_string(i % 700);
    sheet.addRule(rule({name, "all"}, {{prop::kMarginLeft, std::to_string(i) + "pt"}}));
    if (i % 997 == 5) {
      // Asked now, the name sees the rules added so far and no later one.
      ASSERT_EQ(sheet.styleFor(name).value(prop::kMarginLeft), std::to_string(i) + "pt");
    }
  }
  // "all" is first carried by rule 0, right after "n0".
  const uint32_t all = sheet.nameNumber("all");
  ASSERT_EQ(all, 1u);
  ASSERT_EQ(sheet.nameCount(), 701u);
  for (int n = 0; n < 700; ++n) {
    const uint32_t number = sheet.nameNumber("n" + std::to_string(n));
    ASSERT_EQ(number, static_cast<uint32_t>(n == 0 ? 0 : n + 1)) << n;
    std::vector<DeclarationRef> declarations;
    sheet.declarationsFor(number, declarations);
    ASSERT_EQ(declarations.size(), n < 3000 % 700 ? 5u : 4u) << n;
    EXPECT_EQ(declarations.back()->value(),
              std::to_string(n + 700 * (declarations.size() - 1)) + "pt");
  }
  std::vector<DeclarationRef> everything;
  sheet.declarationsFor(all, everything);
  EXPECT_EQ(everything.size(), 3000u);
  EXPECT_EQ(sheet.selectorNumbers().size(), 6000u);
  EXPECT_EQ(sheet.selectorNumbers()[0], 0u);
  EXPECT_EQ(sheet.selectorNumbers()[1], all);
  EXPECT_EQ(sheet.selectorNumbers()[2], 2u);  // "n1"
}

TEST(StyleFor, CachesEveryNameAndGivesEmptyTextForMissingValues) {
  Stylesheet sheet;
  sheet.addRule(rule({"p"}, {{prop::kColor, "red"}}));
  const ResolvedStyle& none = sheet.styleFor("nothing");
  EXPECT_EQ(none.propertyCount(), 0u);
  EXPECT_EQ(&sheet.styleFor("nothing"), &none);
  EXPECT_EQ(&sheet.styleFor(""), &sheet.styleFor(""));

  const ResolvedStyle& p = sheet.styleFor("p");
  EXPECT_EQ(&sheet.styleFor(std::string("p")), &p);
  EXPECT_EQ(p.value(prop::kColor), "red");
  EXPECT_EQ(p.value(prop::kFontFamily), "");  // inherited in CSS, but not here
  EXPECT_TRUE(p.has(prop::kColor));
  EXPECT_FALSE(p.has(prop::kBackground));
}

TEST(StyleFor, CachedStyleIsNeverRebuilt) {
  // Import adds every rule before the first request; should rules follow a
  // request, the name keeps the style it got first.
  Stylesheet sheet;
  const ResolvedStyle& early = sheet.styleFor("p");
  sheet.addRule(rule({"p"}, {{prop::kColor, "red"}}));
  EXPECT_EQ(&sheet.styleFor("p"), &early);
  EXPECT_EQ(early.propertyCount(), 0u);

  const ResolvedStyle& q = sheet.styleFor("q");
  sheet.addRule(rule({"q"}, {{prop::kColor, "red"}}));
  EXPECT_EQ(&sheet.styleFor("q"), &q);
  sheet.addRule(rule({"r"}, {{prop::kColor, "red"}}));
  const ResolvedStyle& r = sheet.styleFor("r");
  sheet.addRule(rule({"r"}, {{prop::kColor, "blue"}}));
  EXPECT_EQ(&sheet.styleFor("r"), &r);
  EXPECT_EQ(r.value(prop::kColor), "red");
}

TEST(StyleFor, RuleListingANameTwiceAppliesOnce) {
  Stylesheet sheet;
  sheet.addRule(rule({"p", "p"}, {{prop::kMarginLeft, "1pt"}}));
  EXPECT_EQ(sheet.declarationsFor("p").size(), 1u);
}

TEST(StyleFor, ManyDistinctNamesEachSeeOnlyTheirRules) {
  // Enough names to make the index grow several times.
  Stylesheet sheet;
  constexpr int kNames = 5000;
  for (int i = 0; i < kNames; ++i) sheet.addRule(rule({"s" + std::to_string(i)}, {{prop::kColor, std::to_string(i)}}));
  for (int i = 0; i < kNames; i += 2) sheet.addRule(rule({"s" + std::to_string(i)}, {{prop::kWidth, "w"}}));
  for (int i = 0; i < kNames; ++i) {
    const ResolvedStyle& style = sheet.styleFor("s" + std::to_string(i));
    ASSERT_EQ(style.value(prop::kColor), std::to_string(i));
    ASSERT_EQ(style.propertyCount(), i % 2 == 0 ? 2u : 1u) << i;
  }
}

TEST(Stylesheet, KeepsRulesInOrderAndCountsEmptyRules) {
  Stylesheet sheet;
  EXPECT_TRUE(sheet.isEmpty());
  sheet.addRule(nullptr);
  EXPECT_TRUE(sheet.isEmpty());
  sheet.addRule(factory().createRule(nullptr, nullptr));  // no selectors, no declarations
  EXPECT_FALSE(sheet.isEmpty());
  sheet.addRule(rule({"a"}, {}));
  sheet.addRule(rule({"b"}, {}));
  ASSERT_EQ(sheet.rules().size(), 3u);
  EXPECT_TRUE(sheet.rules()[0]->selectors().empty());
  EXPECT_EQ(sheet.rules()[1]->selectors()[0]->selectorText(), "a");
  EXPECT_EQ(sheet.rules()[2]->selectors()[0]->selectorText(), "b");
}

TEST(Selector, MatchesByTextWhateverTheKind) {
  auto simple = factory().createSimpleSelector("p.note");
  auto dot = factory().createDotSelector("p", "note");
  auto lower = factory().createSimpleSelector("p");
  auto upper = factory().createSimpleSelector("P");
  auto star = factory().createWildcardSelector();
  EXPECT_TRUE(simple->matches(dot.get()));
  EXPECT_TRUE(dot->matches(simple.get()));
  EXPECT_FALSE(lower->matches(upper.get()));
  EXPECT_FALSE(lower->matches(nullptr));
  EXPECT_FALSE(star->matches(lower.get()));
  EXPECT_TRUE(star->matches(factory().createSimpleSelector("*").get()));
  EXPECT_EQ(factory().createDotSelector("", "x")->selectorText(), ".x");
  EXPECT_EQ(factory().createHashSelector("p", "x")->selectorText(), "p#x");
  EXPECT_EQ(factory().createSimpleSelector(std::string_view())->selectorText(), "");
}

TEST(StyleFactory, CreateDeclarationStripsOneQuotePairAndPicksTheClass) {
  struct Case {
    PropertyId id;
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {prop::kFontFamily, "'Times New Roman'", "Times New Roman"},
      {prop::kFontFamily, "\"Arial'", "Arial"},
      {prop::kFontFamily, "Arial, 'Times'", "Arial, 'Times'"},
      {prop::kFontFamily, "\"", ""},
      {prop::kFontFamily, "''", ""},
      {prop::kFontFamily, "'a", "'a"},
      {prop::kColor, "red", "red"},
  };
  for (const Case& c : cases) {
    auto decl = factory().createDeclaration(c.id, c.text);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->value(), c.value) << c.text;
    EXPECT_EQ(decl->id(), c.id);
  }
  EXPECT_EQ(factory().createDeclaration(prop::kColor, static_cast<const char*>(nullptr)), nullptr);

  EXPECT_NE(dynamic_cast<ColorDecl*>(factory().createDeclaration(prop::kColor, "x").get()), nullptr);
  EXPECT_NE(dynamic_cast<ColorDecl*>(factory().createDeclaration(prop::kBackgroundColor, "x").get()),
            nullptr);
  EXPECT_NE(dynamic_cast<DisplayDecl*>(factory().createDeclaration(prop::kDisplay, "x").get()),
            nullptr);
  auto plain = factory().createDeclaration(prop::kTextAlign, "x");
  EXPECT_EQ(dynamic_cast<ColorDecl*>(plain.get()), nullptr);
  EXPECT_EQ(dynamic_cast<DisplayDecl*>(plain.get()), nullptr);
}

}  // namespace
}  // namespace cssfilter::css
