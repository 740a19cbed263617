// NameIndex: the set of record names created so far, for the duplicate test.
//
// Names are byte strings (UTF-16LE with terminator) compared exactly.  The
// index keeps its own copy of every name in one growing arena and finds
// names through an open-addressing table, so that a lookup costs one hash
// and, nearly always, one comparison, and no name costs an allocation of
// its own.  A sheet that needs the index holds a name per selector, so a
// slot takes 16 bytes (the name's place, its length and 32 bits of its
// hash) and the table is kept at most three quarters full.  Not
// thread-safe.
#ifndef CSSFILTER_IMPORT_NAME_INDEX_H_
#define CSSFILTER_IMPORT_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter::import {

class NameIndex {
 public:
  // Prepares room for about count names without regrowing.
  void reserve(size_t count);

  bool contains(std::string_view name) const;
  // Adds name; a name already present is left as it is.  A name is at
  // most kLongestName bytes long; throws std::length_error past that.
  void insert(std::string_view name);
  static constexpr size_t kLongestName = UINT32_MAX;

  size_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t offset = 0;  // into arena_
    uint32_t length = 0;  // 0: empty slot (no name is empty)
    uint32_t hash = 0;    // the low bits of hashOf(), which place it too
  };
  static_assert(sizeof(Slot) == 16);

  // Whether slots slots hold count names within the load that keeps the
  // probes short.
  static constexpr bool hasRoom(size_t slots, size_t count) { return count * 4 <= slots * 3; }

  static uint64_t hashOf(std::string_view name);
  // The slot holding name, or the empty slot where it would go.
  size_t probe(std::string_view name, uint32_t hash) const;
  // Makes the table at least large enough for count names.
  void grow(size_t count);

  std::vector<Slot> slots_;  // size a power of two, at most 3/4 full
  std::string arena_;
  size_t count_ = 0;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_NAME_INDEX_H_
