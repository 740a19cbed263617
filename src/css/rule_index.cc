#include "css/rule_index.h"

namespace cssfilter::css {

uint64_t RuleIndex::hashOf(std::string_view name) {
  // FNV-1a: selector texts are short, and this beats a block hash on them.
  uint64_t h = 14695981039346656037ull;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

const RuleIndex::Slot* RuleIndex::find(std::string_view name, uint64_t hash) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.first == kNone || (slot.hash == hash && slot.name == name)) return &slot;
  }
}

void RuleIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.first == kNone) continue;
    size_t i = static_cast<size_t>(slot.hash) & mask;
    while (slots_[i].first != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void RuleIndex::add(std::string_view name, uint32_t rule) {
  // At most half full, so probe sequences stay short and always end.
  if ((names_ + 1) * 2 > slots_.size()) grow();
  const uint64_t hash = hashOf(name);
  auto* slot = const_cast<Slot*>(find(name, hash));
  if (slot->first == kNone) {
    slot->name = name;
    slot->hash = hash;
    slot->first = slot->last = static_cast<uint32_t>(links_.size());
    links_.push_back({rule, kNone});
    ++names_;
    return;
  }
  if (links_[slot->last].rule == rule) return;
  links_[slot->last].next = static_cast<uint32_t>(links_.size());
  slot->last = static_cast<uint32_t>(links_.size());
  links_.push_back({rule, kNone});
}

void RuleIndex::clear() {
  slots_.clear();
  links_.clear();
  names_ = 0;
}

}  // namespace cssfilter::css
