// Packed declarations: every id and text comes back as it went in, through
// both ways of reading, in the heap and in an arena, across chunks, after
// a clear, and after a rule took the list's chunks or copied them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "css/declaration_list.h"
#include "css/model_arena.h"
#include "css/rule.h"
#include "css/style_factory.h"

namespace cssfilter::css {
namespace {

using Entries = std::vector<std::pair<PropertyId, std::string>>;

Entries readByIterator(DeclarationRange range) {
  Entries out;
  for (const DeclarationRef d : range) out.emplace_back(d.id(), std::string(d.value()));
  return out;
}

Entries readByForEach(DeclarationRange range) {
  Entries out;
  range.forEach([&](PropertyId id, std::string_view value) { out.emplace_back(id, value); });
  return out;
}

// Ids and lengths at the edges of their one-byte forms, and enough entries
// to fill several chunks.
Entries awkwardEntries() {
  Entries entries = {{0, ""},    {102, "red"},  {254, std::string(254, 'a')},
                     {255, "x"}, {-1, "minus"}, {32767, std::string(255, 'b')},
                     {-32768, std::string(70000, 'c')}};
  for (int i = 0; i < 3000; ++i)
    entries.emplace_back(static_cast<PropertyId>(i % 103), std::string(i % 40, char('d' + i % 20)));
  return entries;
}

TEST(DeclarationList, GivesBackEveryEntryInTheHeapAndInAnArena) {
  ModelArena arena;
  for (std::pmr::memory_resource* memory : {static_cast<std::pmr::memory_resource*>(nullptr),
                                            static_cast<std::pmr::memory_resource*>(&arena)}) {
    SCOPED_TRACE(memory == nullptr ? "heap" : "arena");
    DeclarationList list(memory);
    const Entries entries = awkwardEntries();
    // Twice: the second round reuses the chunks the clear kept.
    for (int round = 0; round < 2; ++round) {
      list.clear();
      EXPECT_TRUE(list.empty());
      for (const auto& [id, text] : entries) list.push_back(id, text);
      ASSERT_EQ(list.size(), entries.size());
      EXPECT_EQ(readByIterator(list.range()), entries);
      EXPECT_EQ(readByForEach(list.range()), entries);
    }
    list.clear();
    list.push_back(7, "after");
    EXPECT_EQ(readByIterator(list.range()), (Entries{{7, "after"}}));
  }
}

TEST(DeclarationList, RulesTakeOrCopyTheEntriesAndLeaveTheListReady) {
  const StyleFactory& factory = StyleFactory::instance();
  const Entries entries = awkwardEntries();
  ModelArena arena;
  struct Case {
    const char* what;
    std::pmr::memory_resource* lists;
  } cases[] = {{"arena list: chunks taken", &arena}, {"heap list: entries copied", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectorList selectors(&arena);
    DeclarationList declarations(c.lists);
    std::vector<Owned<Rule>> rules;
    for (int round = 0; round < 3; ++round) {
      selectors.push_back(factory.createSimpleSelector("p", &arena));
      for (const auto& [id, text] : entries) declarations.push_back(id, text);
      // A short rule after a long one starts afresh.
      declarations.push_back(1, "end of " + std::to_string(round));
      rules.push_back(factory.createRule(&selectors, &declarations));
      EXPECT_TRUE(declarations.empty());
    }
    for (size_t round = 0; round < rules.size(); ++round) {
      Entries expected = entries;
      expected.emplace_back(1, "end of " + std::to_string(round));
      EXPECT_EQ(readByIterator(rules[round]->declarations()), expected);
      EXPECT_EQ(readByForEach(rules[round]->declarations()), expected);
    }
  }
}

}  // namespace
}  // namespace cssfilter::css
