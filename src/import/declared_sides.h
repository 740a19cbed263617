// DeclaredSides: the per-side borders, paddings and margins that a style's
// declarations give when read in source order.
//
// A later declaration for a side overrides an earlier one part by part, so
// these three cannot be read from the merged style; they are folded over the
// declarations instead.  A fold over one rule's declarations is a state of
// its own, and the states of a style's rules, applied in rule order, equal
// the fold over all their declarations (every declaration sets the parts it
// has, whatever they held).  So a rule that names many styles is folded
// once (SharedRuleSides), and each of its styles applies the result.
#ifndef CSSFILTER_IMPORT_DECLARED_SIDES_H_
#define CSSFILTER_IMPORT_DECLARED_SIDES_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "css/property_registry.h"
#include "css/rule.h"
#include "css/stylesheet.h"
#include "import/border_resolution.h"
#include "values/length.h"

namespace cssfilter::import {

// The margins that a run of declarations leaves: a length per side as the
// length parse gives it, unit none where never given.
struct DeclaredMargins {
  struct Side {
    double number = 0;
    values::Unit unit = values::Unit::kNone;
  };
  std::array<Side, kSideCount> sides{};
  uint32_t given = 0;  // bit side

  void apply(css::PropertyId id, std::string_view text);
  void applyLater(const DeclaredMargins& later);
};

struct DeclaredSides {
  DeclaredBorders borders;
  DeclaredPadding padding;
  DeclaredMargins margins;

  void applyLater(const DeclaredSides& later);
  // The fold over the declarations of rule.
  static DeclaredSides of(const css::Rule& rule);
};

// The folds of the shared rules of one style sheet (Stylesheet::isShared),
// each made on first use and kept for the rule's other styles.
class SharedRuleSides {
 public:
  explicit SharedRuleSides(const css::Stylesheet& sheet) : sheet_(sheet) {}
  const DeclaredSides& of(uint32_t rule);

 private:
  const css::Stylesheet& sheet_;
  std::vector<std::unique_ptr<DeclaredSides>> byRule_;
};

// The fold over every declaration of every rule of the text with that
// number in sheet (kNoName: none), in rule order; shared rules come from
// shared.
DeclaredSides declaredSidesOf(const css::Stylesheet& sheet, uint32_t number,
                              SharedRuleSides& shared);

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_DECLARED_SIDES_H_
