// The index from selector texts to the rules that carry them: numbering in
// order of first appearance, and each name's rules in ascending order, once
// each, whether the name has one rule, two or many.
#include "css/rule_index.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cssfilter::css {
namespace {

struct IndexCase {
  const char* what;
  std::vector<std::pair<std::string, uint32_t>> adds;  // (name, rule), rules ascending
  // The names in the order they are numbered, each with its rules.
  std::vector<std::pair<std::string, std::vector<uint32_t>>> expected;
};

std::vector<uint32_t> rulesOf(const RuleIndex& index, uint32_t number) {
  std::vector<uint32_t> rules;
  index.forEachRule(number, [&](uint32_t rule) { rules.push_back(rule); });
  return rules;
}

TEST(RuleIndex, NumbersNamesAndKeepsEachNamesRulesInOrderOnce) {
  const std::vector<IndexCase> cases = {
      {"one rule", {{"p", 0}}, {{"p", {0}}}},
      {"one rule, named twice", {{"p", 3}, {"p", 3}}, {{"p", {3}}}},
      {"two rules", {{"p", 0}, {"p", 5}}, {{"p", {0, 5}}}},
      {"second rule named twice", {{"p", 0}, {"p", 1}, {"p", 1}}, {{"p", {0, 1}}}},
      {"many rules, repeats among them",
       {{"p", 0}, {"p", 1}, {"p", 1}, {"p", 3}, {"p", 7}, {"p", 7}, {"p", 9}},
       {{"p", {0, 1, 3, 7, 9}}}},
      {"names interleaved",
       {{"a", 0}, {"b", 1}, {"a", 2}, {"b", 2}, {"c", 2}, {"b", 3}, {"a", 4}},
       {{"a", {0, 2, 4}}, {"b", {1, 2, 3}}, {"c", {2}}}},
      {"texts that differ only in length", {{"p", 0}, {"p ", 1}, {"", 2}, {"p", 3}},
       {{"p", {0, 3}}, {"p ", {1}}, {"", {2}}}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Names viewed by the index must outlive it.
    const std::vector<std::pair<std::string, uint32_t>> adds = c.adds;
    RuleIndex index;
    for (const auto& [name, rule] : adds) index.add(name, rule);
    ASSERT_EQ(index.size(), c.expected.size());
    for (uint32_t number = 0; number < c.expected.size(); ++number) {
      const auto& [name, rules] = c.expected[number];
      EXPECT_EQ(index.numberOf(name), number) << name;
      EXPECT_EQ(index.textOf(number), name);
      EXPECT_EQ(rulesOf(index, number), rules) << name;
    }
    EXPECT_EQ(index.numberOf("absent"), RuleIndex::kNone);
  }
}

TEST(RuleIndex, ManyNamesWithManyRulesSurviveGrowth) {
  // Every name takes one, two or three rules, so single-rule names and
  // rings of links live side by side while the tables grow.
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("n" + std::to_string(i));
  RuleIndex index;
  uint32_t rule = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3000; ++i) {
      if (i % 3 >= round) index.add(names[i], rule);
      ++rule;
    }
  }
  ASSERT_EQ(index.size(), 3000u);
  for (uint32_t i = 0; i < 3000; ++i) {
    std::vector<uint32_t> expected;
    for (uint32_t round = 0; round <= i % 3; ++round) expected.push_back(round * 3000 + i);
    ASSERT_EQ(index.numberOf(names[i]), i);
    ASSERT_EQ(rulesOf(index, i), expected) << i;
  }
}

TEST(RuleIndex, ClearedIndexStartsAgainAndGrowsAgain) {
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back(".x" + std::to_string(i));
  RuleIndex index;
  for (uint32_t i = 0; i < 1000; ++i) index.add(names[i], i);
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.numberOf(names[0]), RuleIndex::kNone);
  // Numbered from 0 again, in the new order, through the same growth.
  for (uint32_t i = 0; i < 1000; ++i) index.add(names[999 - i], i);
  ASSERT_EQ(index.size(), 1000u);
  for (uint32_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(index.numberOf(names[999 - i]), i);
    ASSERT_EQ(rulesOf(index, i), std::vector<uint32_t>{i});
  }
}

TEST(RuleIndex, HashTakesEveryByteOfTextsOfEveryLength) {
  // Texts are hashed in words, in steps and in a last overlapping piece;
  // a byte that some length leaves out would file all texts that differ
  // only there under one hash.  Lengths cover each way a text is read.
  for (size_t size = 1; size <= 50; ++size) {
    std::string text(size, 'a');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    const uint32_t hash = RuleIndex::hashOf(text);
    for (size_t at = 0; at < size; ++at) {
      for (const char other : {'0', '\x80', '\xff'}) {
        std::string changed = text;
        changed[at] = other;
        EXPECT_NE(RuleIndex::hashOf(changed), hash) << "size " << size << " byte " << at;
      }
    }
    EXPECT_NE(RuleIndex::hashOf(text + '\0'), hash) << "size " << size;
  }
}

}  // namespace
}  // namespace cssfilter::css
