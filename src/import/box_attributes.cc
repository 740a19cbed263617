// The box model as StyleAttribute entries: margins (also as paragraph
// indents and spacing), width, height, positioning, offsets, float, page
// breaks, stacking order, opacity and direction.
#include <array>
#include <optional>

#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/style_record_layout.h"
#include "import/attribute_writer.h"
#include "import/converters.h"
#include "import/number_text.h"
#include "values/length.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace attr = format::style_attribute;
namespace prop = css::prop;
namespace val = css::val;

namespace {

enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

// Where one margin goes: the tag of its entry, the offset of its 16-bit field in the fixed part,
// and the bit that marks that paragraph field as set.
struct MarginSide {
  uint32_t tag;
  size_t fixedOffset;
  uint32_t maskBit;
};

// The order is left, top, right, bottom and has to match declaredSides().margins.sides, because
// convertMargins uses one index for both.
constexpr std::array<MarginSide, 4> kMarginSides = {{
    {attr::kTagMarginLeft, rec::kLeftIndent, rec::kParaLeftIndent},
    {attr::kTagMarginTop, rec::kSpaceBefore, rec::kParaSpaceBefore},
    {attr::kTagMarginRight, rec::kRightIndent, rec::kParaRightIndent},
    {attr::kTagMarginBottom, rec::kSpaceAfter, rec::kParaSpaceAfter},
}};

// The value code of a "float" or page break keyword, 0 for none.
uint32_t placementCode(css::ValueId keyword, bool breaks) {
  // Left and right have the same codes for floats and page breaks, while the other three keywords
  // count only for breaks. With breaks false, "auto" therefore gives 0, and the callers write no
  // entry for 0.
  switch (keyword) {
    case val::kRight: return attr::kPlacementRight;
    case val::kLeft: return attr::kPlacementLeft;
    case val::kAlways: return breaks ? attr::kBreakAlways : 0;
    case val::kAvoid: return breaks ? attr::kBreakAvoid : 0;
    case val::kAuto: return breaks ? attr::kBreakAuto : 0;
    default: return 0;
  }
}

// A text that measureLength refuses, such as "auto", adds nothing to the record, so the property
// looks the same there as one never declared.
void appendMeasured(StyleConversion& conv, std::string_view text, uint32_t tag) {
  if (const auto length = measureLength(text)) {
    appendInt32Attribute(conv, tag, length->unit, length->value);
  }
}

// Six properties go through here for every style with a box attribute,
// and most are absent: their presence bit, tested inline, settles those
// without a call.
inline void convertMeasured(StyleConversion& conv, css::PropertyId id, uint32_t tag) {
  if (!conv.hasProperty(id)) return;
  const std::string_view text = conv.propertyText(id);
  if (!text.empty()) appendMeasured(conv, text, tag);
}

}  // namespace

// Gives the value in the unit the record uses for it: absolute lengths become twips, em becomes
// hundredths and percent stays percent. So "1.25em" gives 125 and "150%" gives 150, each with its
// unit code. Other units give nullopt.
std::optional<MeasuredLength> measureLength(std::string_view text) {
  const values::LengthValue length = values::parseLength(text);
  MeasuredLength result{};
  if (isAbsoluteUnit(length.unit)) {
    result = {attr::kUnitTwips, values::toTwips(length.number, length.unit)};
  } else if (length.unit == values::Unit::kEm) {
    result = {attr::kUnitEmHundredths, truncateToInt32(length.number * 100)};
  } else if (length.unit == values::Unit::kPercent) {
    result = {attr::kUnitPercent, truncateToInt32(length.number)};
  } else {
    return std::nullopt;
  }
  // The sign is tested after conversion and for all three units, so a negative width, height or
  // offset gets no entry. Margins do not pass through here and are not bound by this test.
  if (result.value < 0) return std::nullopt;
  return result;
}

// Writes each margin twice, as an attribute entry and as a paragraph field in the fixed part, and
// marks the field's bit so that the two forms go together.
void convertMargins(StyleConversion& conv) {
  // Source order, not the merged style: "margin" and the side properties
  // override each other declaration by declaration.
  static constexpr PropertySet kMarginGroup = PropertySet::range(prop::kMargin, prop::kMarginTop);
  // The set is a range of ids from kMargin to kMarginTop, so it covers the side properties only
  // while their ids lie between those two.
  if (!conv.hasAnyOf(kMarginGroup)) return;
  const auto& sides = conv.declaredSides().margins.sides;
  for (size_t side = 0; side < sides.size(); ++side) {
    // Only absolute units are carried over. A side in em or percent gets neither an entry nor a
    // paragraph field, and its mask bit is left as it was.
    if (!isAbsoluteUnit(sides[side].unit)) continue;
    const int32_t twips = values::toTwips(sides[side].number, sides[side].unit);
    const MarginSide& target = kMarginSides[side];
    appendInt32Attribute(conv, target.tag, attr::kUnitTwips, twips);
    // The entry above keeps the full 32-bit value; this field has room for 16 bits.
    conv.fixedPart().putI16(target.fixedOffset, static_cast<int16_t>(twips));
    conv.markParagraph(target.maskBit);
  }
}

void convertWidth(StyleConversion& conv) { convertMeasured(conv, prop::kWidth, attr::kTagWidth); }

void convertHeight(StyleConversion& conv) {
  convertMeasured(conv, prop::kHeight, attr::kTagHeight);
}

// Any keyword outside the four returns before code is read, so code has a value whenever the entry
// is appended.
void convertPosition(StyleConversion& conv) {
  uint32_t code;
  switch (conv.propertyKeyword(prop::kPosition)) {
    case val::kStatic: code = attr::kPositionStatic; break;
    case val::kRelative: code = attr::kPositionRelative; break;
    case val::kAbsolute: code = attr::kPositionAbsolute; break;
    case val::kFixed: code = attr::kPositionFixed; break;
    default: return;
  }
  appendCodeAttribute(conv, attr::kTagPosition, code);
}

// Entries go into the record in the order of these calls: top, right, bottom, left, unlike the
// margins, which start at the left. Each offset is measured by itself, whether or not a position
// was declared.
void convertOffsets(StyleConversion& conv) {
  convertMeasured(conv, prop::kTop, attr::kTagOffsetTop);
  convertMeasured(conv, prop::kRight, attr::kTagOffsetRight);
  convertMeasured(conv, prop::kBottom, attr::kTagOffsetBottom);
  convertMeasured(conv, prop::kLeft, attr::kTagOffsetLeft);
}

// Code 0 stands for no entry, so "none" and an absent property both leave the record unchanged.
void convertFloat(StyleConversion& conv) {
  const uint32_t code = placementCode(conv.propertyKeyword(prop::kFloat), false);
  if (code != 0) appendCodeAttribute(conv, attr::kTagFloat, code);
}

void convertBoxAttributes(StyleConversion& conv) {
  // Each of the six writes nothing unless one of these is given.
  static constexpr PropertySet kRead = {
      prop::kMargin, prop::kMarginBottom, prop::kMarginLeft, prop::kMarginRight,
      prop::kMarginTop, prop::kWidth, prop::kHeight, prop::kPosition,
      prop::kTop, prop::kRight, prop::kBottom, prop::kLeft,
      prop::kFloat};
  // The set has to hold every property that the six converters read. One that is missing would be
  // lost in a style that declares it and nothing else from the set, because this test returns
  // first.
  if (!conv.hasAnyOf(kRead)) return;
  // The order of the calls is the order of the entries in the record, as each converter appends
  // behind the one before.
  convertMargins(conv);
  convertWidth(conv);
  convertHeight(conv);
  convertPosition(conv);
  convertOffsets(conv);
  convertFloat(conv);
}

// Not called from convertBoxAttributes, whose set does not list these two properties. Unlike a
// float, a break of "auto" is written, with a code of its own.
void convertPageBreaks(StyleConversion& conv) {
  const uint32_t before = placementCode(conv.propertyKeyword(prop::kPageBreakBefore), true);
  if (before != 0) appendCodeAttribute(conv, attr::kTagPageBreakBefore, before);
  const uint32_t after = placementCode(conv.propertyKeyword(prop::kPageBreakAfter), true);
  if (after != 0) appendCodeAttribute(conv, attr::kTagPageBreakAfter, after);
}

// The integer is stored as it is read, without a unit conversion or the sign test that
// measureLength applies.
void convertStacking(StyleConversion& conv) {
  const std::string_view text = conv.propertyText(prop::kZIndex);
  if (text.empty()) return;
  // "auto" and other texts without a leading integer stack at 0.
  appendInt32Attribute(conv, attr::kTagStackingOrder, attr::kUnitPlain, leadingInteger(text));
}

// An absent opacity writes no entry, which keeps it distinct from a declared opacity of 0. The
// number goes through opacityByte because this entry's payload is a single byte.
void convertOpacity(StyleConversion& conv) {
  const std::string_view text = conv.propertyText(prop::kOpacity);
  if (text.empty()) return;
  appendByteAttribute(conv, attr::kTagOpacity, opacityByte(leadingNumber(text)));
}

void convertDirection(StyleConversion& conv) {
  const css::ValueId keyword = conv.propertyKeyword(prop::kDirection);
  // Without a keyword there is no entry; any keyword other than ltr and rtl still gets one, with
  // the code for other directions.
  if (keyword == 0) return;
  uint32_t code = attr::kDirectionOther;
  if (keyword == val::kLtr) code = attr::kDirectionLtr;
  if (keyword == val::kRtl) code = attr::kDirectionRtl;
  appendCodeAttribute(conv, attr::kTagDirection, code);
}

}  // namespace cssfilter::import
