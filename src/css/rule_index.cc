#include "css/rule_index.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "css/byte_gather.h"

namespace cssfilter::css {
namespace {

// Out of line and cold: the limits are far beyond any sheet, and the
// callers are on every selector's path.
[[noreturn, gnu::cold, gnu::noinline]] void tooLarge() { throw std::length_error("RuleIndex"); }

}  // namespace

uint32_t RuleIndex::find(std::string_view name, uint32_t hash) const {
  if (slots_.empty()) return kNone;
  const Slot slot = slots_[probe(name, hash)];
  return slot == kFree ? kNone : slot & mask_;
}

void RuleIndex::rebuildSlots(size_t slots) {
  if (slots > kMostSlots) tooLarge();
  // A slot keeps only the hash bits above its mask, and a larger table
  // takes one more bit for the position: the names are hashed again.
  slots_.assign(slots, kFree);
  const uint32_t mask = maskOf(slots);
  mask_ = mask;
  namesBeforeGrowth_ = capacityOf(slots) - names_.size();
  for (uint32_t number = 0; number < names_.size(); ++number) {
    const uint32_t hash = hashOf(names_[number].text());
    size_t i = hash & mask;
    while (slots_[i] != kFree) i = (i + 1) & mask;
    slots_[i] = (hash & ~mask) | number;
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
  size_t slots = slots_.empty() ? kFirstSlots : slots_.size();
  while (!hasRoom(slots, names)) slots *= 2;
  if (slots != slots_.size()) rebuildSlots(slots);
}

uint32_t RuleIndex::add(std::string_view name, uint32_t hash, uint32_t rule) {
  if (name.size() > kLongestName || rule >= kMostRules) tooLarge();
  if (namesBeforeGrowth_ == 0) grow();
  Slot& slot = slots_[probe(name, hash)];
  const uint32_t mask = mask_;
  if (slot == kFree) {
    --namesBeforeGrowth_;
    const auto number = static_cast<uint32_t>(names_.size());
    names_.push_back(Name{name.data(), static_cast<uint32_t>(name.size()), rule | kOneRule});
    slot = (hash & ~mask) | number;
    return number;
  }
  const uint32_t number = slot & mask;
  Name& entry = names_[number];
  const auto link = static_cast<uint32_t>(links_.size());
  if ((entry.rules & kOneRule) != 0) {
    // The second rule: a ring of two links, the first rule's and this one.
    const uint32_t first = entry.rules & ~kOneRule;
    if (first == rule) return number;
    links_.push_back(Link{first, link + 1});
    links_.push_back(Link{rule, link});
    entry.rules = link + 1;
    return number;
  }
  const Link last = links_[entry.rules];
  if (last.rule == rule) return number;
  // The new link goes between the last and the first.
  links_.push_back(Link{rule, last.next});
  links_[entry.rules].next = link;
  entry.rules = link;
  return number;
}

void RuleIndex::clear() {
  slots_.clear();
  names_.clear();
  links_.clear();
  mask_ = 0;
  namesBeforeGrowth_ = 0;
}

}  // namespace cssfilter::css
