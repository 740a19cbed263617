// A rule: its selectors and its declarations, both owned and in order.
//
// A rule and its lists are one piece of memory: the rule, then the
// selectors, then the packed declarations, so a style sheet of tens of
// thousands of rules asks for one allocation per rule rather than three; a
// rule in the arena of its declaration list takes the list's chunks
// instead, where they are (see declaration_list.h), and a long selector
// list built there stays where it is.  Rules are made
// only by Rule::create (StyleFactory::createRule), in an arena or on the
// heap (see model_memory.h); their lists do not change after that.
#ifndef CSSFILTER_CSS_RULE_H_
#define CSSFILTER_CSS_RULE_H_

#include <cstddef>
#include <memory_resource>
#include <span>

#include "css/declaration.h"
#include "css/model_memory.h"
#include "css/selector.h"

namespace cssfilter::css {

class Rule {
 public:
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;
  ~Rule();

  // A rule that takes over the elements of both lists, which are left
  // empty with their capacity; a selector list of kSelectorsHandedOver or
  // more in memory, an arena, gives the rule its storage and is left
  // without capacity.  It is built in memory (null: the heap)
  // when every selector was built in an arena, else on the heap: a rule in
  // an arena is never destroyed one by one, so it must own nothing that
  // needs it (see kNothingToDestroyInArena).  Either list may be null (no
  // elements).
  static Owned<Rule> create(std::pmr::memory_resource* memory, SelectorList* selectors,
                            DeclarationList* declarations);

  static constexpr size_t kSelectorsHandedOver = 64;

  std::span<const Owned<Selector>> selectors() const { return {selectors_, selectorCount_}; }
  DeclarationRange declarations() const { return declarations_; }

  // True when one of the rule's selectors matches; null entries are skipped.
  bool appliesTo(const Selector* selector) const {
    for (const auto& s : selectors()) {
      if (s && s->matches(selector)) return true;
    }
    return false;
  }

  // An arena rule holds only arena selectors (see create), which have
  // nothing to destroy there when their class says so; its declarations
  // are bytes.
  static constexpr bool kNothingToDestroyInArena = NothingToDestroyInArena<Selector>;

  // The rule and its lists are one block from ::operator new on the heap.
  static void operator delete(void* block) { ::operator delete(block); }

 private:
  Rule(Owned<Selector>* selectors, size_t selectorCount, DeclarationRange declarations)
      : selectors_(selectors), selectorCount_(selectorCount), declarations_(declarations) {}

  Owned<Selector>* selectors_;
  size_t selectorCount_;
  DeclarationRange declarations_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_RULE_H_
