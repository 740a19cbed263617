// RuleIndex: from a selector text to the rules that carry it, in rule order.
//
// An open-addressing hash table of 4-byte slots over flat per-name and
// per-link arrays, so adding a
// (name, rule) pair allocates only when an array grows, and a lookup costs
// one short probe sequence plus the name's chain of rules.  The index views
// the names; they must outlive it (the style sheet's selectors do).  Not
// thread-safe for writing.
//
// A sheet holds about one name per selector, so a name's entry is kept to
// 16 bytes: the text's address and 32-bit length, and one word that is the
// rule itself while the name has one rule (most names do, and then take no
// link at all), else the last of its links, which form a ring: the last
// link leads back to the first, so a rule is appended and the rules walked
// in order from the one word.
//
// A slot holds a name's number in its low bits, as many as the table's
// position takes (numbers stay below the table size, the load being under
// three quarters), and the rest of the name's hash above them: the bits its
// position does not already give, so that a probe compares texts only where
// the whole hash agrees.  The table thus takes 4 bytes a slot; to grow, it
// hashes the names again, in number order.
#ifndef CSSFILTER_CSS_RULE_INDEX_H_
#define CSSFILTER_CSS_RULE_INDEX_H_

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "css/byte_gather.h"
#include "css/prefetch.h"

namespace cssfilter::css {

class RuleIndex {
 public:
  RuleIndex() = default;
  // An index whose arrays take their memory from memory, which must
  // outlive it.
  explicit RuleIndex(std::pmr::memory_resource* memory)
      : slots_(memory), names_(memory), links_(memory) {}

  // Records that rule carries name and gives the name's number.  Rules are
  // added in ascending order; a rule that carries the same name twice is
  // recorded once.  Names are at most kLongestName bytes long and rules
  // numbered below kMostRules; throws std::length_error past either.
  uint32_t add(std::string_view name, uint32_t rule) { return add(name, hashOf(name), rule); }
  // The same with the name's hashOf() already known.
  uint32_t add(std::string_view name, uint32_t hash, uint32_t rule);

  // The hash the index files name under.  Inline: the style sheet hashes
  // every selector of every rule it is given.
  static uint32_t hashOf(std::string_view name);

  // Asks the processor to fetch the slot where a name of that hash starts
  // its probe, so that an add() a few names later finds it in the cache.
  // Only a hint; the slot table must not grow in between for it to help.
  void prefetch(uint32_t hash) const { prefetchForRead(slots_.data() + (hash & mask_)); }

  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr size_t kLongestName = UINT32_MAX;
  static constexpr uint32_t kMostRules = uint32_t{1} << 31;

  // The number of name: names are numbered 0, 1, ... in the order they were
  // first added.  kNone when no rule carries it.
  uint32_t numberOf(std::string_view name) const { return find(name, hashOf(name)); }

  // The text of the name with that number (< size()).
  std::string_view textOf(uint32_t number) const { return names_[number].text(); }

  // Calls f(rule) for every rule that carries the name with that number, in
  // ascending order.
  template <typename F>
  void forEachRule(uint32_t number, F&& f) const {
    // One call of f, so that a large f is inlined once, if at all.
    const uint32_t rules = names_[number].rules;
    const bool one = (rules & kOneRule) != 0;
    // Else rules is the last link; the ring goes on from it to the first.
    uint32_t link = one ? rules : links_[rules].next;
    for (;;) {
      f(one ? rules & ~kOneRule : links_[link].rule);
      if (link == rules) return;
      link = links_[link].next;
    }
  }

  // Makes room for about names distinct names and links without growing.
  void reserve(size_t names);
  // The same for the per-name and per-link arrays alone: their room is
  // written only as names are added, where the slot table is cleared at
  // once.
  void reserveEntries(size_t names);

  // Number of distinct names.
  size_t size() const { return names_.size(); }

  void clear();

 private:
  // A slot: (hash & ~mask) | number, where mask is the table size - 1.
  using Slot = uint32_t;
  // A free slot: its number bits all set, which no number has.
  static constexpr Slot kFree = UINT32_MAX;
  // The table holds at most this many slots, so that mask fits a slot.
  static constexpr size_t kMostSlots = size_t{1} << 32;
  static constexpr uint32_t maskOf(size_t slots) { return static_cast<uint32_t>(slots - 1); }
  // Marks Name::rules as the name's one rule rather than a link.
  static constexpr uint32_t kOneRule = kMostRules;
  struct Name {
    const char* data;
    uint32_t size;
    // The rule | kOneRule while the name has one rule; else the link of
    // its last rule.
    uint32_t rules;
    std::string_view text() const { return std::string_view(data, size); }
  };
  static_assert(sizeof(Name) <= 16, "a name entry per selector: keep it small");
  struct Link {
    uint32_t rule;
    uint32_t next;  // the link of the next rule; the last leads to the first
  };

  // The slot position for name: where it is, or the free slot where it
  // would go.  Needs at least one slot.  Inline: it is most of the work of
  // filing a selector.
  size_t probe(std::string_view name, uint32_t hash) const;
  // The number of name, or kNone.
  uint32_t find(std::string_view name, uint32_t hash) const;
  // Makes the slot table slots slots (a power of two, more than now) and
  // files every name in it again.
  void rebuildSlots(size_t slots);
  void grow() { rebuildSlots(slots_.empty() ? kFirstSlots : slots_.size() * 2); }
  static constexpr size_t kFirstSlots = 256;

  // How many names slots slots hold within the load the probes are fast
  // at: three quarters, a short probe sequence still, in a table half the
  // size of one kept half empty (a sheet holds a name per rule).
  static constexpr size_t capacityOf(size_t slots) { return slots / 4 * 3; }
  static constexpr bool hasRoom(size_t slots, size_t names) { return names <= capacityOf(slots); }

  std::pmr::vector<Slot> slots_;  // size is zero or a power of two, at most 3/4 full
  // Kept beside the table, so that filing a name reads neither the table's
  // size nor the number of names: the table size - 1 (0 without a table),
  // and how many more names it takes before it must grow.
  uint32_t mask_ = 0;
  size_t namesBeforeGrowth_ = 0;
  std::pmr::vector<Name> names_;
  std::pmr::vector<Link> links_;
};

namespace rule_index_detail {

// The 128-bit product of a and b, its halves folded into one word: a full
// multiply mixes every bit of both inputs into the middle of the result,
// and the fold brings those bits down to where a slot takes them.
__extension__ using Product = unsigned __int128;  // GCC and Clang, 64-bit targets
inline uint64_t foldedProduct(uint64_t a, uint64_t b) {
  // The low half as a multiply of its own, beside the wide one: taken
  // from the wide product, the compiler keeps that product in memory
  // inside a loop, which puts a store and a load on the hash's chain.
  const auto high = static_cast<uint64_t>((static_cast<Product>(a) * b) >> 64);
  return (a * b) ^ high;
}

inline uint64_t load8(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

}  // namespace rule_index_detail

inline uint32_t RuleIndex::hashOf(std::string_view name) {
  // Sixteen bytes per multiply, and the last sixteen (or all, for a short
  // text) in one: selector texts run to a few dozen bytes, and a chain of
  // one multiply per eight bytes took most of the time of filing a name.
  using rule_index_detail::foldedProduct;
  using rule_index_detail::load8;
  // Dense constants (hex digits of pi) in every factor, so that the
  // zero-padded word of a short text is neither a small nor a sparse one.
  constexpr uint64_t kFirst = 0x243F6A8885A308D3ull;
  constexpr uint64_t kSecond = 0x13198A2E03707345ull;
  constexpr uint64_t kLength = 0xA4093822299F31D1ull;
  const char* p = name.data();
  size_t n = name.size();
  uint64_t seed = kLength ^ n;
  uint64_t first;
  uint64_t second;
  if (n <= 16) {
    first = gatherBytes(p, n < 8 ? n : 8);
    second = n > 8 ? load8(p + n - 8) : 0;
  } else {
    // Whole steps while more than sixteen bytes are left; the last step
    // takes the text's last sixteen, which may overlap the step before.
    const char* const last = p + n - 16;
    for (; p < last; p += 16) seed = foldedProduct(load8(p) ^ kFirst, load8(p + 8) ^ seed);
    first = load8(last);
    second = load8(last + 8);
  }
  const uint64_t h = foldedProduct(first ^ kFirst, second ^ kSecond ^ seed);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

inline size_t RuleIndex::probe(std::string_view name, uint32_t hash) const {
  const uint32_t mask = mask_;
  const uint32_t high = hash & ~mask;
  const Slot* const slots = slots_.data();
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = slots[i];
    if (slot == kFree || ((slot & ~mask) == high && names_[slot & mask].text() == name)) return i;
  }
}

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_RULE_INDEX_H_
