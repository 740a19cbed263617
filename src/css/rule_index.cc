#include "css/rule_index.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "css/byte_gather.h"

namespace cssfilter::css {

size_t RuleIndex::probe(std::string_view name, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.name == kNone || (slot.hash == hash && names_[slot.name].text() == name)) return i;
  }
}

uint32_t RuleIndex::find(std::string_view name, uint32_t hash) const {
  if (slots_.empty()) return kNone;
  return slots_[probe(name, hash)].name;
}

void RuleIndex::grow() {
  std::pmr::vector<Slot> old(std::move(slots_), slots_.get_allocator());
  slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{0, kNone});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.name == kNone) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].name != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void RuleIndex::reserveEntries(size_t names) {
  // Repeated calls for a few more names each must not copy the arrays
  // every time: growth stays geometric.
  if (names > names_.capacity()) names_.reserve(std::max(names, 2 * names_.capacity()));
  if (names > links_.capacity()) links_.reserve(std::max(names, 2 * links_.capacity()));
}

void RuleIndex::reserve(size_t names) {
  reserveEntries(names);
  size_t slots = slots_.empty() ? 256 : slots_.size();
  while (!hasRoom(slots, names)) slots *= 2;
  if (slots == slots_.size()) return;
  // grow() doubles; start one step below so that it lands on slots.
  if (slots_.empty()) {
    slots_.assign(slots, Slot{0, kNone});
    return;
  }
  while (slots_.size() < slots) grow();
}

uint32_t RuleIndex::add(std::string_view name, uint32_t hash, uint32_t rule) {
  if (name.size() > kLongestName || rule >= kMostRules) throw std::length_error("RuleIndex");
  if (!hasRoom(slots_.size(), names_.size() + 1)) grow();
  Slot& slot = slots_[probe(name, hash)];
  if (slot.name == kNone) {
    slot = Slot{hash, static_cast<uint32_t>(names_.size())};
    names_.push_back(Name{name.data(), static_cast<uint32_t>(name.size()), rule | kOneRule});
    return slot.name;
  }
  Name& entry = names_[slot.name];
  const auto link = static_cast<uint32_t>(links_.size());
  if ((entry.rules & kOneRule) != 0) {
    // The second rule: a ring of two links, the first rule's and this one.
    const uint32_t first = entry.rules & ~kOneRule;
    if (first == rule) return slot.name;
    links_.push_back(Link{first, link + 1});
    links_.push_back(Link{rule, link});
    entry.rules = link + 1;
    return slot.name;
  }
  const Link last = links_[entry.rules];
  if (last.rule == rule) return slot.name;
  // The new link goes between the last and the first.
  links_.push_back(Link{rule, last.next});
  links_[entry.rules].next = link;
  entry.rules = link;
  return slot.name;
}

void RuleIndex::clear() {
  slots_.clear();
  names_.clear();
  links_.clear();
}

}  // namespace cssfilter::css
