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
  cacheByNumber_.clear();
  cacheByText_.clear();
}

void Stylesheet::reserve(size_t rules) {
  rules_.reserve(rules);
  rulesByName_.reserve(rules);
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
  // A name resolved before any rule carried it keeps that (empty) style.
  if (!cacheByText_.empty()) {
    if (auto it = cacheByText_.find(name); it != cacheByText_.end()) return *it->second;
  }
  const uint32_t number = rulesByName_.numberOf(name);
  if (number != RuleIndex::kNone) {
    if (cacheByNumber_.size() <= number) cacheByNumber_.resize(rulesByName_.size());
    if (!cacheByNumber_[number]) cacheByNumber_[number] = resolve(name, number);
    return *cacheByNumber_[number];
  }
  auto style = resolve(name, RuleIndex::kNone);
  const ResolvedStyle& result = *style;
  cacheByText_.emplace(std::string_view(result.name()), std::move(style));
  return result;
}

std::unique_ptr<ResolvedStyle> Stylesheet::resolve(std::string_view name, uint32_t number) {
  auto style = std::make_unique<ResolvedStyle>(std::string(name));
  if (number == RuleIndex::kNone) return style;

  // Last declaration of each property wins, in rule then declaration order.
  std::array<const std::string*, kPropertyCount> winner{};
  size_t count = 0;
  rulesByName_.forEachRule(number, [&](uint32_t index) {
    for (const auto& decl : rules_[index]->declarations()) {
      if (decl && decl->id() >= 0 && decl->id() < kPropertyCount) {
        const std::string*& slot = winner[static_cast<size_t>(decl->id())];
        count += slot == nullptr;
        slot = &decl->value();
      }
    }
  });
  if (count != 0) {
    std::vector<ResolvedStyle::Entry> entries;
    entries.reserve(count);
    for (int id = 0; id < kPropertyCount; ++id) {
      if (const std::string* value = winner[static_cast<size_t>(id)])
        entries.emplace_back(static_cast<PropertyId>(id), value);
    }
    style->assign(std::move(entries));
  }
  return style;
}

std::vector<const Declaration*> Stylesheet::declarationsFor(std::string_view name) const {
  std::vector<const Declaration*> result;
  rulesByName_.forEachRule(name, [&](uint32_t index) {
    for (const auto& decl : rules_[index]->declarations()) result.push_back(decl.get());
  });
  return result;
}

}  // namespace cssfilter::css
