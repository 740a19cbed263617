// Character fields of the fixed part: face name, size, weight, italic,
// decorations, text and background colour; and the relative font size and
// colour opacity attributes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/style_record_layout.h"
#include "import/ansi_text.h"
#include "import/attribute_writer.h"
#include "import/converters.h"
#include "import/number_text.h"
#include "values/color.h"
#include "values/font.h"
#include "values/length.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace attr = format::style_attribute;
namespace prop = css::prop;
namespace val = css::val;

namespace {

// Absolute font-size keywords scale a "medium" of 11 points by 1.2 a step.
constexpr double kMediumFontTwips = 220;
constexpr double kFontSizeStepFactor = 1.2;

// The first comma-separated piece of a family list, untrimmed; empty pieces
// do not count.
std::string_view firstFamily(std::string_view list) {
  size_t start = 0;
  while (start < list.size()) {
    const size_t comma = list.find(',', start);
    const size_t end = comma == std::string_view::npos ? list.size() : comma;
    if (end > start) return list.substr(start, end - start);
    start = end + 1;
  }
  return {};
}

void convertFaceName(StyleConversion& conv) {
  const std::string_view families = conv.propertyText(prop::kFontFamily);
  if (families.empty()) return;
  const std::string_view family = firstFamily(families);
  // A list of commas alone names no face.
  if (family.empty()) return;
  writeFaceName(conv, std::string(values::mapGenericFamily(family)));
}

void convertFontSize(StyleConversion& conv) {
  const std::string_view text = conv.propertyText(prop::kFontSize);
  if (text.empty()) return;
  const values::LengthValue length = values::parseLength(text);
  int32_t size = 0;
  if (isAbsoluteUnit(length.unit)) {
    size = static_cast<int32_t>(-static_cast<int64_t>(values::toTwips(length.number, length.unit)));
  } else if (length.unit == values::Unit::kFontSizeKeyword) {
    const int step = values::fontSizeStep(length.keywordText);
    size = truncateToInt32(-kMediumFontTwips * std::pow(kFontSizeStepFactor, step));
  } else if (length.unit == values::Unit::kEm) {
    if (length.number != 0) {
      appendInt32Attribute(conv, attr::kTagRelativeFontSize, attr::kUnitEmHundredths,
                           truncateToInt32(length.number * 100));
    }
  } else if (length.unit == values::Unit::kPercent) {
    if (length.number != 0) {
      appendInt32Attribute(conv, attr::kTagRelativeFontSize, attr::kUnitPercent,
                           truncateToInt32(length.number));
    }
  }
  if (size != 0) {
    conv.fixedPart().putI16(rec::kFontSize, static_cast<int16_t>(size));
    conv.markCharacter(rec::kCharFontSize);
  }
}

void convertWeight(StyleConversion& conv) {
  int16_t weight;
  switch (conv.propertyKeyword(prop::kFontWeight)) {
    case val::kBold:
    case val::kBolder:
    case val::k600:
    case val::k700:
    case val::k800:
    case val::k900:
      weight = rec::kFontWeightBold;
      break;
    case val::kNormal:
    case val::kLighter:
    case val::kLight:
    case val::k100:
    case val::k200:
    case val::k300:
    case val::k400:
    case val::k500:
      weight = rec::kFontWeightNormal;
      break;
    default:
      return;
  }
  conv.fixedPart().putI16(rec::kFontWeight, weight);
  conv.markCharacter(rec::kCharFontWeight);
}

void convertItalic(StyleConversion& conv) {
  uint8_t italic;
  switch (conv.propertyKeyword(prop::kFontStyle)) {
    case val::kItalic: italic = 1; break;
    case val::kNormal: italic = 0; break;
    default: return;  // "oblique" has no host form
  }
  conv.fixedPart().putU8(rec::kItalic, italic);
  conv.markCharacter(rec::kCharItalic);
}

void convertDecoration(StyleConversion& conv) {
  const std::string_view text = conv.propertyText(prop::kTextDecoration);
  if (text.empty()) return;
  auto fixed = conv.fixedPart();
  // Pieces apply in order, so a later one overrides an earlier one.
  values::forEachToken(text, " ", [&](std::string_view piece) {
    switch (css::valueIdOf(piece)) {
      case val::kUnderline:
        fixed.putU8(rec::kUnderline, 1);
        conv.markCharacter(rec::kCharUnderline);
        break;
      case val::kLineThrough:
        fixed.putU8(rec::kLineThrough, 1);
        conv.markCharacter(rec::kCharLineThrough);
        break;
      case val::kNone:
        fixed.putU8(rec::kUnderline, 0);
        fixed.putU8(rec::kLineThrough, 0);
        conv.markCharacter(rec::kCharUnderline | rec::kCharLineThrough);
        break;
      default:
        break;  // "overline" and "blink" have no host form
    }
  });
}

// Parses the colour of id into alpha (emptied first) and stores it at
// offset with its mask bit.
void convertColor(StyleConversion& conv, css::PropertyId id, size_t offset, uint32_t maskBit,
                  std::string& alpha) {
  const std::string_view text = conv.propertyText(id);
  if (text.empty()) return;
  const int32_t color = values::parseColor(text, alpha);
  if (color == values::kNoColor) return;
  conv.fixedPart().putU32(offset, static_cast<uint32_t>(color));
  conv.markCharacter(maskBit);
}

}  // namespace

void writeFaceName(StyleConversion& conv, const std::string& name) {
  auto fixed = conv.fixedPart();
  // A name of 32 bytes or more fills the field without a terminator.
  fixed.fill(rec::kFaceNameAnsi, rec::kFaceNameAnsiSize, 0);
  fixed.putBytes(rec::kFaceNameAnsi, name.data(), std::min(name.size(), rec::kFaceNameAnsiSize));

  fixed.fill(rec::kFaceNameWide, rec::kFaceNameWideSize, 0);
  std::u16string wide;
  if (widenAnsi(name, wide)) {
    const size_t units = std::min(wide.size(), rec::kFaceNameWideUnits);
    for (size_t i = 0; i < units; ++i) fixed.putU16(rec::kFaceNameWide + 2 * i, wide[i]);
  }
  conv.markCharacter(rec::kCharFaceName);
}

void convertCharacter(StyleConversion& conv) {
  // Each part writes nothing, and the opacity entry needs a colour, unless
  // one of these is given.
  static constexpr PropertySet kRead = {
      prop::kFontFamily,     prop::kFontSize, prop::kFontWeight,      prop::kFontStyle,
      prop::kTextDecoration, prop::kColor,    prop::kBackgroundColor};
  if (!conv.hasAnyOf(kRead)) return;
  convertFaceName(conv);
  convertFontSize(conv);
  convertWeight(conv);
  convertItalic(conv);
  convertDecoration(conv);

  // One alpha text serves both colours: the background parse empties it, so
  // a given background decides the colour opacity, even without an alpha.
  std::string alpha;
  convertColor(conv, prop::kColor, rec::kTextColor, rec::kCharTextColor, alpha);
  convertColor(conv, prop::kBackgroundColor, rec::kBackgroundColor, rec::kCharBackgroundColor,
               alpha);
  if (!alpha.empty()) {
    appendByteAttribute(conv, attr::kTagColorOpacity, opacityByte(leadingNumber(alpha)));
  }
}

}  // namespace cssfilter::import
