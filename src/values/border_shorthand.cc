/*
 * Splits border values into words, sorts each word into width, style or colour, and emits the
 * matching longhand declarations. The all-sides handler collects the words of each class first and
 * leaves their spread over the sides to emitBoxSides, while the one-side handler looks up its row
 * of property ids and emits each word as it is read. Words of no class are skipped.
 */
#include <array>

#include "css/value_registry.h"
#include "values/ascii.h"
#include "values/color.h"
#include "values/dispatch.h"
#include "values/length.h"
#include "values/shorthands.h"
#include "values/words.h"

namespace cssfilter::values {
namespace {

// No border style keyword is longer ("dashed", "groove", "outset").
constexpr size_t kLongestStyleKeyword = 6;

bool isBorderStyleWord(std::string_view word) {
  LowerBuffer<kLongestStyleKeyword> lower(word);
  if (!lower.fits()) return false;
  // The range test needs the ids of the border styles to stay consecutive from kNone to kOutset.
  css::ValueId id = css::valueIdOf(lower.view());
  return id >= css::val::kNone && id <= css::val::kOutset;
}

// The pixel length that stands for a width keyword, or an empty text.
std::string_view widthKeywordPixels(std::string_view word) {
  // The views returned point to literals, so they may be stored beyond this call.
  switch (borderWidthKeyword(word)) {
    case 2:
      return "2px";
    case 4:
      return "4px";
    case 6:
      return "6px";
    default:
      return {};
  }
}

struct SideRow {
  std::string_view side;
  css::PropertyId width;
  css::PropertyId style;
  css::PropertyId color;
};
constexpr std::array<SideRow, 4> kSideRows = {{
    {"top", css::prop::kBorderTopWidth, css::prop::kBorderTopStyle, css::prop::kBorderTopColor},
    {"right", css::prop::kBorderRightWidth, css::prop::kBorderRightStyle,
     css::prop::kBorderRightColor},
    {"bottom", css::prop::kBorderBottomWidth, css::prop::kBorderBottomStyle,
     css::prop::kBorderBottomColor},
    {"left", css::prop::kBorderLeftWidth, css::prop::kBorderLeftStyle,
     css::prop::kBorderLeftColor},
}};

}  // namespace

void handleBorder(css::DeclarationList& list, std::string_view value) {
  // A class with more than four entries emits nothing, so four slots and a
  // count are all each class needs.
  BoundedWords<4> widths;
  BoundedWords<4> styles;
  BoundedWords<4> colors;
  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  while (reader.next(word)) {
    // The first test that matches takes the word. "1px solid red" gives one entry in each class,
    // and each entry then goes to all four sides.
    if (isLength(word)) {
      widths.add(word);
    } else if (isBorderStyleWord(word)) {
      styles.add(word);
    } else if (isColor(word)) {
      colors.add(word);
    } else if (std::string_view pixels = widthKeywordPixels(word); !pixels.empty()) {
      widths.add(pixels);
    }
  }
  // Output is grouped by class, whatever the order in the text; a class without words emits
  // nothing.
  emitBoxSides(list, widths.data(), widths.count(), kBorderWidthSides);
  emitBoxSides(list, styles.data(), styles.count(), kBorderStyleSides);
  emitBoxSides(list, colors.data(), colors.count(), kBorderColorSides);
}

void handleBorderSide(css::DeclarationList& list, std::string_view side, std::string_view value) {
  const SideRow* row = nullptr;
  for (const SideRow& candidate : kSideRows) {
    // Compares exactly, so side must be in lower case; an unknown side emits nothing.
    if (candidate.side == side) row = &candidate;
  }
  if (row == nullptr) return;

  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  // There is no limit per class: two colours give two declarations in text order, and the later
  // one wins in style resolution.
  while (reader.next(word)) {
    if (isLength(word)) {
      addDeclaration(list, row->width, word);
    } else if (std::string_view pixels = widthKeywordPixels(word); !pixels.empty()) {
      addDeclaration(list, row->width, pixels);
    } else if (isBorderStyleWord(word)) {
      addDeclaration(list, row->style, word);
    } else if (isColor(word)) {
      addDeclaration(list, row->color, word);
    }
  }
}

}  // namespace cssfilter::values
