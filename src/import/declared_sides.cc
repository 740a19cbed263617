#include "import/declared_sides.h"


namespace cssfilter::import {

namespace prop = css::prop;

void DeclaredMargins::apply(css::PropertyId id, std::string_view text) {
  int side;
  switch (id) {
    case prop::kMargin: side = -1; break;
    case prop::kMarginLeft: side = 0; break;
    case prop::kMarginTop: side = 1; break;
    case prop::kMarginRight: side = 2; break;
    case prop::kMarginBottom: side = 3; break;
    default: return;
  }
  const values::LengthValue length = values::parseLength(text);
  const Side value{length.number, length.unit};
  if (side < 0) {
    sides.fill(value);
    given = (1u << kSideCount) - 1;
  } else {
    sides[static_cast<size_t>(side)] = value;
    given |= 1u << side;
  }
}

void DeclaredMargins::applyLater(const DeclaredMargins& later) {
  for (size_t side = 0; side < kSideCount; ++side) {
    if (later.given & (1u << side)) sides[side] = later.sides[side];
  }
  given |= later.given;
}

namespace {

// Byte for byte; for the few bytes of a border part, faster than a call.
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Folds declarations into a DeclaredSides.  A block of repeated shorthands
// repeats a few texts many times: a border text that the same property had
// last time is not parsed again.
class Folder {
 public:
  explicit Folder(DeclaredSides& sides) : sides_(sides) {}

  void add(css::PropertyId id, std::string_view text) {
    // The three groups are ranges of ids; most declarations are in none.
    if (id >= prop::kBorder && id <= prop::kBorderTopWidth) {
      Memo& memo = borders_[static_cast<size_t>(id - prop::kBorder)];
      if (!memo.known || !sameText(memo.text, text)) {
        memo.isPart = parseBorderDeclaration(id, text, memo.parsed);
        memo.text = text;
        memo.known = true;
      }
      if (memo.isPart) sides_.borders.apply(memo.parsed);
    } else if (id >= prop::kMargin && id <= prop::kMarginTop) {
      sides_.margins.apply(id, text);
    } else if (id >= prop::kPadding && id <= prop::kPaddingTop) {
      sides_.padding.apply(id, text);
    }
  }

  void addAll(const css::Rule& rule) {
    rule.declarations().forEach(
        [this](css::PropertyId id, std::string_view value) { add(id, value); });
  }

 private:
  struct Memo {
    std::string_view text;  // views the declaration's text, which outlives the fold
    BorderDeclaration parsed{};
    bool isPart = false;
    bool known = false;
  };
  DeclaredSides& sides_;
  std::array<Memo, prop::kBorderTopWidth - prop::kBorder + 1> borders_{};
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
