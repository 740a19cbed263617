// NameIndex: the set of record names created so far, for the duplicate test.
//
// Names are byte strings (UTF-16LE with terminator) compared exactly.  The
// index keeps its own copy of every name in one growing arena and finds
// names through an open-addressing table, so that a lookup costs one hash
// and, nearly always, one comparison, and no name costs an allocation of
// its own.  Not thread-safe.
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
  // Adds name; a name already present is left as it is.
  void insert(std::string_view name);

  size_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t hash = 0;
    size_t offset = 0;  // into arena_
    size_t length = 0;  // 0: empty slot (no name is empty)
  };

  static uint64_t hashOf(std::string_view name);
  // The slot holding name, or the empty slot where it would go.
  size_t probe(std::string_view name, uint64_t hash) const;
  void grow(size_t minimumSlots);

  std::vector<Slot> slots_;  // size a power of two, at most half full
  std::string arena_;
  size_t count_ = 0;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_NAME_INDEX_H_
