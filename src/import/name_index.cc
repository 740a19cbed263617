/*
 * Keeps a set of distinct byte strings: their bytes lie end to end in arena_, and slots_ finds
 * them by hash with linear probing. Insert and lookup both go through hashOf and then probe, which
 * gives the matching slot or the free one where the name belongs. The table grows before a new
 * name is placed, because probe needs a free slot to stop at.
 */
#include "import/name_index.h"

#include <cstring>
#include <stdexcept>

namespace cssfilter::import {

namespace {

constexpr size_t kMinimumSlots = 64;

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

uint64_t NameIndex::hashOf(std::string_view name) {
  // Eight bytes a step: names are whole UTF-16 strings, so a byte-wise hash
  // would spend half its work on zero bytes.
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ name.size();
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    h = mix(h ^ word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, name.data() + i, name.size() - i);
  return mix(h ^ tail ^ (uint64_t{name.size() - i} << 56));
}

size_t NameIndex::probe(std::string_view name, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.length == 0) return i;
    if (slot.hash == hash && slot.length == name.size() &&
        std::memcmp(arena_.data() + slot.offset, name.data(), name.size()) == 0)
      return i;
  }
}

void NameIndex::reserve(size_t count) { grow(count); }

bool NameIndex::contains(std::string_view name) const {
  // The table may still have no slots here, and probe's mask would then wrap around.
  if (count_ == 0) return false;
  return slots_[probe(name, static_cast<uint32_t>(hashOf(name)))].length != 0;
}

void NameIndex::insert(std::string_view name) {
  if (name.empty()) return;
  if (name.size() > kLongestName) throw std::length_error("NameIndex");
  if (!hasRoom(slots_.size(), count_ + 1)) grow(count_ + 1);
  const auto hash = static_cast<uint32_t>(hashOf(name));
  Slot& slot = slots_[probe(name, hash)];
  if (slot.length != 0) return;
  // The copy first: if it cannot be made, the table is left as it was.
  const size_t offset = arena_.size();
  arena_.append(name);
  slot = Slot{offset, static_cast<uint32_t>(name.size()), hash};
  ++count_;
}

void NameIndex::grow(size_t count) {
  // 64 slots take 48 names (192 <= 192); a 49th makes 196 and doubles the table to 128.
  size_t size = kMinimumSlots;
  while (!hasRoom(size, count)) size *= 2;
  if (size <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  const size_t mask = size - 1;
  for (const Slot& s : old) {
    if (s.length == 0) continue;
    // The stored hash places a name again without reading arena_, and names are distinct, so the
    // first free slot will do.
    size_t i = s.hash & mask;
    while (slots_[i].length != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

}  // namespace cssfilter::import
