#include "css/stylesheet.h"

#include <algorithm>
#include <array>

namespace cssfilter::css {

namespace {
const std::string kEmpty;
}  // namespace

const std::string& ResolvedStyle::value(PropertyId id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& e, PropertyId k) { return e.first < k; });
  return (it != entries_.end() && it->first == id) ? *it->second : kEmpty;
}

bool ResolvedStyle::has(PropertyId id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& e, PropertyId k) { return e.first < k; });
  return it != entries_.end() && it->first == id;
}

Stylesheet::~Stylesheet() {
  rulesByName_.clear();
  // Rules go last first, then the cached styles.
  while (!rules_.empty()) rules_.pop_back();
  cache_.clear();
}

void Stylesheet::addRule(std::unique_ptr<Rule> rule) {
  if (!rule) return;
  const auto index = static_cast<uint32_t>(rules_.size());
  for (const auto& selector : rule->selectors()) {
    if (selector) rulesByName_.add(selector->selectorText(), index);
  }
  rules_.push_back(std::move(rule));
}

const ResolvedStyle& Stylesheet::styleFor(std::string_view name) {
  if (auto it = cache_.find(name); it != cache_.end()) return *it->second;

  // Last declaration of each property wins, in rule then declaration order.
  std::array<const std::string*, kPropertyCount> winner{};
  bool any = false;
  rulesByName_.forEachRule(name, [&](uint32_t index) {
    for (const auto& decl : rules_[index]->declarations()) {
      if (decl && decl->id() >= 0 && decl->id() < kPropertyCount) {
        winner[static_cast<size_t>(decl->id())] = &decl->value();
        any = true;
      }
    }
  });
  auto style = std::make_unique<ResolvedStyle>(std::string(name));
  if (any) {
    size_t count = 0;
    for (const std::string* value : winner) count += value != nullptr;
    std::vector<ResolvedStyle::Entry> entries;
    entries.reserve(count);
    for (int id = 0; id < kPropertyCount; ++id) {
      if (const std::string* value = winner[static_cast<size_t>(id)])
        entries.emplace_back(static_cast<PropertyId>(id), value);
    }
    style->assign(std::move(entries));
  }
  const ResolvedStyle& result = *style;
  const std::string_view key = result.name();
  cache_.emplace(key, std::move(style));
  return result;
}

std::vector<const Declaration*> Stylesheet::declarationsFor(std::string_view name) const {
  std::vector<const Declaration*> result;
  rulesByName_.forEachRule(name, [&](uint32_t index) {
    for (const auto& decl : rules_[index]->declarations()) result.push_back(decl.get());
  });
  return result;
}

}  // namespace cssfilter::css
