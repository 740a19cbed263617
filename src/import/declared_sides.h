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

// What a run of declarations leaves for the four sides of a box from a
// shorthand and its four side properties ("margin", "margin-left", ...):
// a value per side, the initial one where never given.
template <typename T>
struct DeclaredSideValues {
  std::array<T, kSideCount> sides;
  uint32_t given = 0;  // bit side

  // side is a side, or -1 for all four.
  void set(int side, const T& value) {
    if (side < 0) {
      sides.fill(value);
      given = (1u << kSideCount) - 1;
    } else {
      sides[static_cast<size_t>(side)] = value;
      given |= 1u << side;
    }
  }
  // Takes what later declarations left: each side they set replaces this one.
  void applyLater(const DeclaredSideValues& later) {
    for (size_t side = 0; side < kSideCount; ++side) {
      if (later.given & (1u << side)) sides[side] = later.sides[side];
    }
    given |= later.given;
  }
};

// A margin as the length parse gives it; unit none where never given.
struct MarginLength {
  double number = 0;
  values::Unit unit = values::Unit::kNone;
};

// Margins, and paddings in twips (-1: not usable, also where never given).
using DeclaredMargins = DeclaredSideValues<MarginLength>;
using DeclaredPadding = DeclaredSideValues<int32_t>;

struct DeclaredSides {
  DeclaredBorders borders;
  DeclaredPadding padding{{-1, -1, -1, -1}};
  DeclaredMargins margins{};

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
