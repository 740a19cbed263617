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
  return (it != entries_.end() && it->first == id) ? it->second : kEmpty;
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
    if (!selector) continue;
    auto& indices = rulesByName_[std::string_view(selector->selectorText())];
    // A rule that lists the same name twice applies once.
    if (indices.empty() || indices.back() != index) indices.push_back(index);
  }
  rules_.push_back(std::move(rule));
}

const std::vector<uint32_t>* Stylesheet::rulesNamed(std::string_view name) const {
  auto it = rulesByName_.find(name);
  return it == rulesByName_.end() ? nullptr : &it->second;
}

const ResolvedStyle& Stylesheet::styleFor(std::string_view name) {
  if (auto it = cache_.find(std::string(name)); it != cache_.end()) return *it->second;

  auto style = std::make_unique<ResolvedStyle>(std::string(name));
  if (const auto* indices = rulesNamed(name)) {
    // Last declaration of each property wins, in rule then declaration order.
    std::array<const std::string*, kPropertyCount> winner{};
    for (uint32_t index : *indices) {
      for (const auto& decl : rules_[index]->declarations()) {
        if (decl && decl->id() >= 0 && decl->id() < kPropertyCount)
          winner[static_cast<size_t>(decl->id())] = &decl->value();
      }
    }
    std::vector<std::pair<PropertyId, std::string>> entries;
    for (int id = 0; id < kPropertyCount; ++id) {
      if (winner[static_cast<size_t>(id)] != nullptr)
        entries.emplace_back(static_cast<PropertyId>(id), *winner[static_cast<size_t>(id)]);
    }
    style->assign(std::move(entries));
  }
  const ResolvedStyle& result = *style;
  cache_.emplace(std::string(name), std::move(style));
  return result;
}

std::vector<const Declaration*> Stylesheet::declarationsFor(std::string_view name) const {
  std::vector<const Declaration*> result;
  if (const auto* indices = rulesNamed(name)) {
    for (uint32_t index : *indices) {
      for (const auto& decl : rules_[index]->declarations()) result.push_back(decl.get());
    }
  }
  return result;
}

}  // namespace cssfilter::css
