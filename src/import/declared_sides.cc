#include "import/declared_sides.h"

#include "import/converters.h"


namespace cssfilter::import {

namespace prop = css::prop;

namespace {

// A shorthand and its four side properties.
struct SideGroup {
  css::PropertyId all, left, top, right, bottom;
};
constexpr SideGroup kMargins = {prop::kMargin, prop::kMarginLeft, prop::kMarginTop,
                                prop::kMarginRight, prop::kMarginBottom};
constexpr SideGroup kPaddings = {prop::kPadding, prop::kPaddingLeft, prop::kPaddingTop,
                                 prop::kPaddingRight, prop::kPaddingBottom};

// The side id names in group, -1 for the shorthand.  Precondition: id is
// one of the group's.
int sideOf(css::PropertyId id, const SideGroup& group) {
  if (id == group.left) return 0;
  if (id == group.top) return 1;
  if (id == group.right) return 2;
  if (id == group.bottom) return 3;
  return -1;
}

// Folds declarations into a DeclaredSides.
class Folder {
 public:
  explicit Folder(DeclaredSides& sides) : sides_(sides) {}

  void add(css::PropertyId id, std::string_view text) {
    // The three groups are ranges of ids; most declarations are in none.
    // The margin and padding ranges hold exactly a shorthand and its sides.
    if (id >= prop::kBorder && id <= prop::kBorderTopWidth) {
      if (const BorderDeclaration* parsed = borders_.parse(id, text)) sides_.borders.apply(*parsed);
    } else if (id >= prop::kMargin && id <= prop::kMarginTop) {
      const values::LengthValue length = values::parseLength(text);
      sides_.margins.set(sideOf(id, kMargins), MarginLength{length.number, length.unit});
    } else if (id >= prop::kPadding && id <= prop::kPaddingTop) {
      const int side = sideOf(id, kPaddings);
      const values::LengthValue length = values::parseLength(text);
      // An unusable padding resets the side: a later declaration always wins.
      sides_.padding.set(side, isAbsoluteUnit(length.unit)
                                   ? values::toTwips(length.number, length.unit)
                                   : -1);
    }
  }

  void addAll(const css::Rule& rule) {
    rule.declarations().forEach(
        [this](css::PropertyId id, std::string_view value) { add(id, value); });
  }

 private:
  DeclaredSides& sides_;
  BorderParser borders_;  // the declarations' texts outlive the fold
};

}  // namespace

void DeclaredSides::applyLater(const DeclaredSides& later) {
  borders.applyLater(later.borders);
  padding.applyLater(later.padding);
  margins.applyLater(later.margins);
}

DeclaredSides DeclaredSides::of(const css::Rule& rule) {
  DeclaredSides sides;
  Folder(sides).addAll(rule);
  return sides;
}

const DeclaredSides& SharedRuleSides::of(uint32_t rule) {
  if (byRule_.size() <= rule) byRule_.resize(sheet_.rules().size());
  if (!byRule_[rule])
    byRule_[rule] = std::make_unique<DeclaredSides>(DeclaredSides::of(*sheet_.rules()[rule]));
  return *byRule_[rule];
}

DeclaredSides declaredSidesOf(const css::Stylesheet& sheet, uint32_t number,
                              SharedRuleSides& shared) {
  DeclaredSides sides;
  if (number == css::Stylesheet::kNoName) return sides;
  Folder folder(sides);
  sheet.forEachRuleOf(number, [&](uint32_t index) {
    const css::Rule& rule = *sheet.rules()[index];
    if (!css::Stylesheet::isShared(rule)) {
      folder.addAll(rule);
    } else {
      sides.applyLater(shared.of(index));
    }
  });
  return sides;
}

}  // namespace cssfilter::import
