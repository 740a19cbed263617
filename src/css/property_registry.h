// The fixed registry of CSS property names.
//
// Every property the filter knows has a PropertyId from 0 to 102, assigned in
// alphabetical order of its name ("background" is 0, "z-index" is 102).
// Declarations carry the id, never the name.  The table is static data:
// nothing is built at load time and any thread may read it.
#ifndef CSSFILTER_CSS_PROPERTY_REGISTRY_H_
#define CSSFILTER_CSS_PROPERTY_REGISTRY_H_

#include <cstdint>
#include <string_view>

namespace cssfilter::css {

using PropertyId = int16_t;

inline constexpr int kPropertyCount = 103;

struct PropertyEntry {
  const char* name;          // lower case
  PropertyId id;
  const char* initialValue;  // "" where CSS gives none; carried, not read
  bool inherited;            // carried, not read: resolution does not inherit
};

// Gives the id of a property name, ignoring ASCII letter case.  No white
// space is trimmed.  A null or unknown name gives 0, which is also the id of
// "background": use isPropertyName() to tell the two apart.
PropertyId propertyIdOf(const char* name);
PropertyId propertyIdOf(std::string_view name);

// True when the name, ASCII letters lower-cased, is one of the 103 names.
bool isPropertyName(std::string_view name);

// Looks the name up like propertyIdOf; gives -1 when it is not a property.
PropertyId findPropertyId(std::string_view name);

// The registry name of an id, or null when no entry has that id.
const char* propertyNameOf(PropertyId id);

// The registry entry of an id, or null.
const PropertyEntry* propertyEntry(PropertyId id);

namespace prop {
inline constexpr PropertyId kBackground = 0;
inline constexpr PropertyId kBackgroundAttachment = 1;
inline constexpr PropertyId kBackgroundColor = 2;
inline constexpr PropertyId kBackgroundImage = 3;
inline constexpr PropertyId kBackgroundPosition = 4;
inline constexpr PropertyId kBackgroundRepeat = 5;
inline constexpr PropertyId kBorder = 6;
inline constexpr PropertyId kBorderBottom = 7;
inline constexpr PropertyId kBorderBottomColor = 8;
inline constexpr PropertyId kBorderBottomStyle = 9;
inline constexpr PropertyId kBorderBottomWidth = 10;
inline constexpr PropertyId kBorderCollapse = 11;
inline constexpr PropertyId kBorderColor = 12;
inline constexpr PropertyId kBorderLeft = 13;
inline constexpr PropertyId kBorderLeftColor = 14;
inline constexpr PropertyId kBorderLeftStyle = 15;
inline constexpr PropertyId kBorderLeftWidth = 16;
inline constexpr PropertyId kBorderRight = 17;
inline constexpr PropertyId kBorderRightColor = 18;
inline constexpr PropertyId kBorderRightStyle = 19;
inline constexpr PropertyId kBorderRightWidth = 20;
inline constexpr PropertyId kBorderSpacing = 21;
inline constexpr PropertyId kBorderStyle = 22;
inline constexpr PropertyId kBorderTop = 23;
inline constexpr PropertyId kBorderTopColor = 24;
inline constexpr PropertyId kBorderTopStyle = 25;
inline constexpr PropertyId kBorderTopWidth = 26;
inline constexpr PropertyId kBorderWidth = 27;
inline constexpr PropertyId kBottom = 28;
inline constexpr PropertyId kCaptionSide = 29;
inline constexpr PropertyId kClear = 30;
inline constexpr PropertyId kClip = 31;
inline constexpr PropertyId kColor = 32;
inline constexpr PropertyId kContent = 33;
inline constexpr PropertyId kCounterIncrement = 34;
inline constexpr PropertyId kCounterReset = 35;
inline constexpr PropertyId kCursor = 36;
inline constexpr PropertyId kDirection = 37;
inline constexpr PropertyId kDisplay = 38;
inline constexpr PropertyId kEmptyCells = 39;
inline constexpr PropertyId kFloat = 40;
inline constexpr PropertyId kFont = 41;
inline constexpr PropertyId kFontFamily = 42;
inline constexpr PropertyId kFontSize = 43;
inline constexpr PropertyId kFontSizeAdjust = 44;
inline constexpr PropertyId kFontStretch = 45;
inline constexpr PropertyId kFontStyle = 46;
inline constexpr PropertyId kFontVariant = 47;
inline constexpr PropertyId kFontWeight = 48;
inline constexpr PropertyId kHeight = 49;
inline constexpr PropertyId kLeft = 50;
inline constexpr PropertyId kLetterSpacing = 51;
inline constexpr PropertyId kLineHeight = 52;
inline constexpr PropertyId kListStyle = 53;
inline constexpr PropertyId kListStyleImage = 54;
inline constexpr PropertyId kListStylePosition = 55;
inline constexpr PropertyId kListStyleType = 56;
inline constexpr PropertyId kMargin = 57;
inline constexpr PropertyId kMarginBottom = 58;
inline constexpr PropertyId kMarginLeft = 59;
inline constexpr PropertyId kMarginRight = 60;
inline constexpr PropertyId kMarginTop = 61;
inline constexpr PropertyId kMarkerOffset = 62;
inline constexpr PropertyId kMaxHeight = 63;
inline constexpr PropertyId kMaxWidth = 64;
inline constexpr PropertyId kMinHeight = 65;
inline constexpr PropertyId kMinWidth = 66;
inline constexpr PropertyId kOpacity = 67;
inline constexpr PropertyId kOrphans = 68;
inline constexpr PropertyId kOutline = 69;
inline constexpr PropertyId kOutlineColor = 70;
inline constexpr PropertyId kOutlineStyle = 71;
inline constexpr PropertyId kOutlineWidth = 72;
inline constexpr PropertyId kOverflow = 73;
inline constexpr PropertyId kPadding = 74;
inline constexpr PropertyId kPaddingBottom = 75;
inline constexpr PropertyId kPaddingLeft = 76;
inline constexpr PropertyId kPaddingRight = 77;
inline constexpr PropertyId kPaddingTop = 78;
inline constexpr PropertyId kPage = 79;
inline constexpr PropertyId kPageBreakAfter = 80;
inline constexpr PropertyId kPageBreakBefore = 81;
inline constexpr PropertyId kPageBreakInside = 82;
inline constexpr PropertyId kPosition = 83;
inline constexpr PropertyId kQuotes = 84;
inline constexpr PropertyId kRight = 85;
inline constexpr PropertyId kSize = 86;
inline constexpr PropertyId kTableLayout = 87;
inline constexpr PropertyId kTextAlign = 88;
inline constexpr PropertyId kTextDecoration = 89;
inline constexpr PropertyId kTextDecorationColor = 90;
inline constexpr PropertyId kTextIndent = 91;
inline constexpr PropertyId kTextShadow = 92;
inline constexpr PropertyId kTextTransform = 93;
inline constexpr PropertyId kTop = 94;
inline constexpr PropertyId kUnicodeBidi = 95;
inline constexpr PropertyId kVerticalAlign = 96;
inline constexpr PropertyId kVisibility = 97;
inline constexpr PropertyId kWhiteSpace = 98;
inline constexpr PropertyId kWidows = 99;
inline constexpr PropertyId kWidth = 100;
inline constexpr PropertyId kWordSpacing = 101;
inline constexpr PropertyId kZIndex = 102;}  // namespace prop

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_PROPERTY_REGISTRY_H_
