#include "css/stylesheet.h"

#include <algorithm>
#include <array>
#include <memory>

namespace cssfilter::css {

std::string_view ResolvedStyle::value(PropertyId id) const {
  if (id < 0 || id >= kPropertyCount) return std::string_view();
  const uint8_t slot = slotOf_[static_cast<size_t>(id)];
  return slot == kNoSlot ? std::string_view() : entries_[slot].second;
}

bool ResolvedStyle::has(PropertyId id) const {
  return id >= 0 && id < kPropertyCount && slotOf_[static_cast<size_t>(id)] != kNoSlot;
}

void ResolvedStyle::assign(std::span<const Entry> entries) {
  entries_.assign(entries.begin(), entries.end());
  slotOf_.fill(kNoSlot);
  presence_.fill(0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const PropertyId id = entries_[i].first;
    if (id >= 0 && id < kPropertyCount) {
      slotOf_[static_cast<size_t>(id)] = static_cast<uint8_t>(i);
      markPresent(id);
    }
  }
}

void ResolvedStyle::reset(std::string_view name) {
  name_ = name;
  entries_.clear();
  slotOf_.fill(kNoSlot);
  presence_.fill(0);
}

void ResolvedStyle::finishMerge() {
  // The order is looked at here, once, rather than kept track of by every
  // put(): most merges are never finished.
  const auto byId = [](const Entry& a, const Entry& b) { return a.first < b.first; };
  if (std::is_sorted(entries_.begin(), entries_.end(), byId)) return;
  std::sort(entries_.begin(), entries_.end(), byId);
  // Only registry ids were put, and each once: the same slots, renumbered.
  for (size_t i = 0; i < entries_.size(); ++i)
    slotOf_[static_cast<size_t>(entries_[i].first)] = static_cast<uint8_t>(i);
}

Stylesheet::~Stylesheet() {
  rulesByName_.clear();
  // Rules go last first, then the cached styles.
  while (!rules_.empty()) rules_.pop_back();
  cacheByNumber_.clear();
  cacheByText_.clear();
}

void Stylesheet::reserve(size_t rules, size_t names, size_t likelyNames) {
  rules_.reserve(rules);
  if (names == 0) {
    newSelectors_.reserve(newSelectors_.size() + rules);
    return;
  }
  // The index is sized once rather than grown, and the batch never needs
  // more than its bound.  Room for the entries of names beyond the likely
  // ones costs no more than its address range until used; the slot table
  // is cleared at once, so it is sized for the likely names alone.
  fileInBatches_ = true;
  rulesByName_.reserve(rulesByName_.size() + std::max(rules, std::min(likelyNames, names)));
  rulesByName_.reserveEntries(rulesByName_.size() + names);
  selectorNumbers_.reserve(selectorNumbers_.size() + names);
  newSelectors_.reserve(std::min(std::max(rules, names), kSelectorBatch));
}

void Stylesheet::addRule(Owned<Rule> rule) {
  if (!rule) return;
  const auto index = static_cast<uint32_t>(rules_.size());
  // The texts are hashed now, while the parser has just written them.  A
  // full batch is filed at once, within a rule too, so that the batch takes
  // a bounded room however many selectors the sheet or one rule has; the
  // index takes only the rule's number, which is known before the rule is
  // in the list.
  for (const auto& selector : rule->selectors()) {
    if (!selector) continue;
    if (fileInBatches_ && newSelectors_.size() >= kSelectorBatch) fileNewSelectors();
    const std::string_view text = selector->selectorText();
    newSelectors_.push_back(NewSelector{text, RuleIndex::hashOf(text), index});
  }
  rules_.push_back(std::move(rule));
}

void Stylesheet::fileNewSelectors() const {
  if (newSelectors_.empty()) return;
  // Room first: the slot table must not move while slots are fetched
  // ahead.  The batch may repeat names, so this may reserve a little more
  // than it needs.
  rulesByName_.reserve(rulesByName_.size() + newSelectors_.size());
  // Growth stays geometric, however many batches there are.
  if (const size_t needed = selectorNumbers_.size() + newSelectors_.size();
      needed > selectorNumbers_.capacity())
    selectorNumbers_.reserve(std::max(needed, 2 * selectorNumbers_.capacity()));
  // Far enough ahead for a fetch from memory to land before its add().
  constexpr ptrdiff_t kAhead = 8;
  const NewSelector* const first = newSelectors_.data();
  const NewSelector* const end = first + newSelectors_.size();
  for (const NewSelector* s = first; s != end && s - first < kAhead; ++s)
    rulesByName_.prefetch(s->hash);
  for (const NewSelector* s = first; s != end; ++s) {
    if (end - s > kAhead) rulesByName_.prefetch(s[kAhead].hash);
    selectorNumbers_.push_back(rulesByName_.add(s->text, s->hash, s->rule));
  }
  // The batch lives in the sheet's arena, which keeps its chunks for the
  // next import; emptied, its room serves the next batch.
  newSelectors_.clear();
}

const ResolvedStyle& Stylesheet::styleFor(std::string_view name) {
  // A name resolved before any rule carried it keeps that (empty) style.
  if (!cacheByText_.empty()) {
    if (auto it = cacheByText_.find(name); it != cacheByText_.end()) return *it->second;
  }
  const uint32_t number = nameIndex().numberOf(name);
  if (number != RuleIndex::kNone) {
    if (cacheByNumber_.size() <= number) cacheByNumber_.resize(rulesByName_.size());
    if (!cacheByNumber_[number]) cacheByNumber_[number] = resolve(name, number);
    return *cacheByNumber_[number];
  }
  auto style = resolve(name, RuleIndex::kNone);
  const ResolvedStyle& result = *style;
  cacheByText_.emplace(result.name(), std::move(style));
  return result;
}

const ResolvedStyle& Stylesheet::transientStyleFor(uint32_t number) {
  const std::string_view name = nameIndex().textOf(number);
  // A style already cached stays the one every request for the name sees.
  if (!cacheByText_.empty()) {
    if (auto it = cacheByText_.find(name); it != cacheByText_.end()) return *it->second;
  }
  if (number < cacheByNumber_.size() && cacheByNumber_[number]) return *cacheByNumber_[number];
  transient_.reset(name);
  mergeInto(number, transient_);
  return transient_;
}

Owned<ResolvedStyle> Stylesheet::resolve(std::string_view name, uint32_t number) {
  auto style = makeOwned<ResolvedStyle>(&arena_, name, &arena_);
  if (number == RuleIndex::kNone) return style;
  // The style gets an exact copy of the merge, so the arena holds no spare
  // room and no copies left behind by growth.
  scratchStyle_.reset(std::string_view());
  mergeInto(number, scratchStyle_);
  // A cached style is kept ordered by id, as its readers may expect.
  scratchStyle_.finishMerge();
  if (scratchStyle_.propertyCount() != 0) style->assign(scratchStyle_.entries());
  return style;
}

namespace {

// Puts every declaration of rule into style, in order.
void putDeclarations(ResolvedStyle& style, const Rule& rule) {
  rule.declarations().forEach(
      [&style](PropertyId id, std::string_view value) { style.put(id, value); });
}

}  // namespace

std::span<const ResolvedStyle::Entry> Stylesheet::entriesOfSharedRule(uint32_t index) {
  if (sharedRuleMerged_.size() <= index) {
    sharedRuleMerged_.resize(rules_.size(), false);
    sharedRuleEntries_.resize(rules_.size());
  }
  if (!sharedRuleMerged_[index]) {
    ruleScratch_.reset(std::string_view());
    // Left unordered: the entries are only ever put into other styles.
    putDeclarations(ruleScratch_, *rules_[index]);
    const auto& entries = ruleScratch_.entries();
    // An exact copy in the arena: at most one entry per property.
    auto* const copy = static_cast<ResolvedStyle::Entry*>(arena_.allocate(
        entries.size() * sizeof(ResolvedStyle::Entry), alignof(ResolvedStyle::Entry)));
    std::uninitialized_copy(entries.begin(), entries.end(), copy);
    sharedRuleEntries_[index] = {copy, entries.size()};
    sharedRuleMerged_[index] = true;
  }
  return sharedRuleEntries_[index];
}

void Stylesheet::mergeInto(uint32_t number, ResolvedStyle& style) {
  // Last declaration of each property wins, in rule then declaration order.
  // A shared rule gives its own merge instead of its declarations: the
  // later of two declarations of one property wins within the rule either
  // way, and the result is the same.
  rulesByName_.forEachRule(number, [&](uint32_t index) {
    const Rule& rule = *rules_[index];
    if (!isShared(rule)) {
      putDeclarations(style, rule);
      return;
    }
    for (const ResolvedStyle::Entry& e : entriesOfSharedRule(index)) style.put(e.first, e.second);
  });
}

void Stylesheet::declarationsFor(uint32_t number, std::vector<DeclarationRef>& out) const {
  out.clear();
  nameIndex().forEachRule(number, [&](uint32_t index) {
    for (const DeclarationRef decl : rules_[index]->declarations()) out.push_back(decl);
  });
}

std::vector<DeclarationRef> Stylesheet::declarationsFor(std::string_view name) const {
  std::vector<DeclarationRef> result;
  if (const uint32_t number = nameNumber(name); number != kNoName) declarationsFor(number, result);
  return result;
}

}  // namespace cssfilter::css
