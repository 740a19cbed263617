// The BoxFrame of tables, rows, cells and framed blocks, and the paragraph
// border summary of every other style.
//
// BoxFrame (84 bytes, the payload of a tag-1 entry of size 100):
//   0  2  4  6   i16  border width left, top, right, bottom (twips, -1 undecided)
//   8 10 12 14   i16  padding left, top, right, bottom (defaults 30, 0, 30, 0)
//  16            u32  background colour (0x50000000 when not given)
//  20            u8   vertical alignment 0 top, 1 middle, 2 bottom
//  32 36 40 44   u32  border colour left, top, right, bottom
//  80            u32  flags: sides named by their own declaration, paddings,
//                     border colours, background, vertical alignment
#include <array>

#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/byte_io.h"
#include "format/style_record_layout.h"
#include "import/border_resolution.h"
#include "import/converters.h"
#include "values/color.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace frame = format::box_frame;
namespace prop = css::prop;
namespace val = css::val;

namespace {

// Only the border properties up to "border-top-width" take part; a style
// without any of them resolves to no border without reading declarations.
constexpr PropertySet kBorderGroup = PropertySet::range(prop::kBorder, prop::kBorderTopWidth);
constexpr PropertySet kPaddingGroup = PropertySet::range(prop::kPadding, prop::kPaddingTop);

BorderResolution bordersOf(StyleConversion& conv) {
  if (!conv.hasAnyOf(kBorderGroup)) return BorderResolution{};
  return resolveBorders(conv.declaredSides().borders);
}

std::array<int32_t, kSideCount> paddingOf(StyleConversion& conv) {
  if (!conv.hasAnyOf(kPaddingGroup)) return {-1, -1, -1, -1};
  return conv.declaredSides().padding.sides;
}

}  // namespace

void convertFrame(StyleConversion& conv) {
  std::array<uint8_t, frame::kSize> bytes{};
  format::ByteWriter box(bytes.data(), bytes.size());
  uint32_t flags = 0;
  for (size_t side = 0; side < kSideCount; ++side)
    box.putI16(frame::kPaddingAt[side], frame::kDefaultPadding[side]);
  box.putU32(frame::kBackgroundColor, rec::kBackgroundNotGiven);

  const BorderResolution borders = bordersOf(conv);
  if (borders.anyDecided) {
    flags |= borders.namedSides;
    for (size_t side = 0; side < kSideCount; ++side) {
      const int32_t width = borders.decided[side] ? borders.widths[side] : -1;
      box.putI16(frame::kBorderWidthAt[side], static_cast<int16_t>(width));
      if (borders.colorMask & frame::kFlagBorderColorAt[side]) {
        box.putU32(frame::kBorderColorAt[side], static_cast<uint32_t>(borders.colors[side]));
        flags |= frame::kFlagBorderColorAt[side];
      }
    }
  }

  if (const std::string_view text = conv.propertyText(prop::kBackgroundColor); !text.empty()) {
    std::string alpha;
    const int32_t color = values::parseColor(text, alpha);
    if (color != values::kNoColor) {
      box.putU32(frame::kBackgroundColor, static_cast<uint32_t>(color));
      flags |= frame::kFlagBackground;
    }
  }

  bool aligned = true;
  switch (conv.propertyKeyword(prop::kVerticalAlign)) {
    case val::kTop: box.putU8(frame::kVerticalAlign, frame::kVerticalAlignTop); break;
    case val::kMiddle: box.putU8(frame::kVerticalAlign, frame::kVerticalAlignMiddle); break;
    case val::kBottom: box.putU8(frame::kVerticalAlign, frame::kVerticalAlignBottom); break;
    default: aligned = false; break;
  }
  if (aligned) flags |= frame::kFlagVerticalAlign;

  const std::array<int32_t, kSideCount> padding = paddingOf(conv);
  for (size_t side = 0; side < kSideCount; ++side) {
    if (padding[side] < 0) continue;
    box.putI16(frame::kPaddingAt[side], static_cast<int16_t>(padding[side]));
    flags |= frame::kFlagPaddingAt[side];
  }

  box.putU32(frame::kFlags, flags);
  conv.appendToRecord(bytes.data(), bytes.size());
  convertBoxAttributes(conv);
}

void convertParagraphBorder(StyleConversion& conv) {
  const BorderResolution borders = bordersOf(conv);
  if (!borders.anyDecided) return;
  auto fixed = conv.fixedPart();
  fixed.putU16(rec::kBorderWidth, static_cast<uint16_t>(borders.commonWidth));
  conv.markParagraph(rec::kParaBorderWidth);
  if (borders.commonWidth != 0) {
    fixed.putU16(rec::kBorderSides, borders.lineFlags);
    conv.markParagraph(rec::kParaBorderSides);
  }
}

}  // namespace cssfilter::import
