// Border and padding resolution: the per-side borders and paddings of a
// style, read from its declarations in source order so that a later
// declaration for a side overrides an earlier one part by part.
//
// Sides are indexed 0 left, 1 top, 2 right, 3 bottom.
#ifndef CSSFILTER_IMPORT_BORDER_RESOLUTION_H_
#define CSSFILTER_IMPORT_BORDER_RESOLUTION_H_

#include <array>
#include <cstdint>
#include <vector>

#include "css/declaration.h"

namespace cssfilter::import {

inline constexpr int kSideCount = 4;

struct BorderResolution {
  // Twips; -1 for a side that no declaration decided.
  std::array<int32_t, kSideCount> widths{-1, -1, -1, -1};
  // COLORREF values, -1 where the colour text was no colour.
  std::array<int32_t, kSideCount> colors{};
  std::array<bool, kSideCount> decided{};
  int32_t commonWidth = 0;   // smallest width among the sides with a line
  uint16_t lineFlags = 0;    // sides with a line, single or double (offset 164 form)
  uint32_t namedSides = 0;   // BoxFrame side flags set by a side's own declaration
  uint32_t colorMask = 0;    // BoxFrame colour flags of the sides that got a colour
  bool anyDecided = false;
};

BorderResolution resolveBorders(const std::vector<const css::Declaration*>& declarations);

// Paddings in twips, -1 for a side without a usable padding.
std::array<int32_t, kSideCount> resolvePadding(
    const std::vector<const css::Declaration*>& declarations);

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_BORDER_RESOLUTION_H_
