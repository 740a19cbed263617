// A rule: its selectors and its declarations, both owned and in order.
#ifndef CSSFILTER_CSS_RULE_H_
#define CSSFILTER_CSS_RULE_H_

#include "css/declaration.h"
#include "css/selector.h"

namespace cssfilter::css {

class Rule {
 public:
  Rule() = default;
  Rule(SelectorList selectors, DeclarationList declarations)
      : selectors_(std::move(selectors)), declarations_(std::move(declarations)) {}
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;
  // Declarations go before selectors.
  ~Rule() {
    declarations_.clear();
    selectors_.clear();
  }

  const SelectorList& selectors() const { return selectors_; }
  const DeclarationList& declarations() const { return declarations_; }

  // True when one of the rule's selectors matches; null entries are skipped.
  bool appliesTo(const Selector* selector) const {
    for (const auto& s : selectors_) {
      if (s && s->matches(selector)) return true;
    }
    return false;
  }

 private:
  SelectorList selectors_;
  DeclarationList declarations_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_RULE_H_
