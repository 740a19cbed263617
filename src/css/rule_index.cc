#include "css/rule_index.h"

namespace cssfilter::css {

uint32_t RuleIndex::hashOf(std::string_view name) {
  // FNV-1a: selector texts are short, and this beats a block hash on them.
  uint64_t h = 14695981039346656037ull;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

size_t RuleIndex::probe(std::string_view name, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.name == kNone || (slot.hash == hash && names_[slot.name].text == name)) return i;
  }
}

uint32_t RuleIndex::find(std::string_view name, uint32_t hash) const {
  if (slots_.empty()) return kNone;
  return slots_[probe(name, hash)].name;
}

void RuleIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{0, kNone});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.name == kNone) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].name != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void RuleIndex::add(std::string_view name, uint32_t rule) {
  if ((names_.size() + 1) * 2 > slots_.size()) grow();
  const uint32_t hash = hashOf(name);
  Slot& slot = slots_[probe(name, hash)];
  const auto link = static_cast<uint32_t>(links_.size());
  if (slot.name == kNone) {
    slot = Slot{hash, static_cast<uint32_t>(names_.size())};
    names_.push_back(Name{name, link, link});
    links_.push_back(Link{rule, kNone});
    return;
  }
  Name& entry = names_[slot.name];
  if (links_[entry.last].rule == rule) return;
  links_[entry.last].next = link;
  entry.last = link;
  links_.push_back(Link{rule, kNone});
}

void RuleIndex::clear() {
  slots_.clear();
  names_.clear();
  links_.clear();
}

}  // namespace cssfilter::css
