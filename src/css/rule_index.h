// RuleIndex: from a selector text to the rules that carry it, in rule order.
//
// An open-addressing hash table of names, each with a chain of rule indices
// kept in two flat arrays, so adding a (name, rule) pair allocates only when
// an array grows and a lookup costs one probe sequence plus the chain.  The
// table views the names; they must outlive the index (the style sheet's
// selectors do).  Not thread-safe for writing.
#ifndef CSSFILTER_CSS_RULE_INDEX_H_
#define CSSFILTER_CSS_RULE_INDEX_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace cssfilter::css {

class RuleIndex {
 public:
  // Records that rule carries name.  Rules are added in ascending order; a
  // rule that carries the same name twice is recorded once.
  void add(std::string_view name, uint32_t rule);

  // Calls f(rule) for every rule that carries name, in ascending order.
  template <typename F>
  void forEachRule(std::string_view name, F&& f) const {
    const Slot* slot = find(name, hashOf(name));
    if (slot == nullptr || slot->first == kNone) return;
    for (uint32_t link = slot->first; link != kNone; link = links_[link].next) f(links_[link].rule);
  }

  void clear();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Slot {
    std::string_view name;
    uint64_t hash = 0;
    uint32_t first = kNone;  // kNone: the slot is free
    uint32_t last = kNone;
  };
  struct Link {
    uint32_t rule;
    uint32_t next;
  };

  static uint64_t hashOf(std::string_view name);
  // The slot holding name, or the free slot where it would go; null only
  // while the table has no slots.
  const Slot* find(std::string_view name, uint64_t hash) const;
  void grow();

  std::vector<Slot> slots_;  // size is zero or a power of two
  std::vector<Link> links_;
  size_t names_ = 0;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_RULE_INDEX_H_
