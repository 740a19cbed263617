#include <array>
#include <cstdint>
#include <initializer_list>

#include "css/value_registry.h"
#include "values/ascii.h"
#include "values/color.h"
#include "values/dispatch.h"
#include "values/length.h"

namespace cssfilter::values {
namespace {

using css::PropertyId;
using css::ValueId;
namespace prop = css::prop;
namespace val = css::val;

// A set of keyword ids, one bit per ValueId.
class KeywordSet {
 public:
  constexpr KeywordSet() = default;
  constexpr KeywordSet(std::initializer_list<ValueId> ids) {
    for (ValueId id : ids) bits_[static_cast<size_t>(id) / 64] |= uint64_t{1} << (id % 64);
    empty_ = ids.size() == 0;
  }
  // Kept apart from the bits, so that a rule without keywords is told by
  // one load.
  constexpr bool empty() const { return empty_; }
  constexpr bool contains(ValueId id) const {
    return id > 0 && id <= css::kValueCount &&
           ((bits_[static_cast<size_t>(id) / 64] >> (id % 64)) & 1) != 0;
  }

 private:
  uint64_t bits_[3] = {0, 0, 0};
  bool empty_ = true;
};
static_assert(css::kValueCount < 3 * 64);

// The grammar a value may match instead of a keyword; no property takes
// more than one.
enum Grammar : uint8_t {
  kNever,
  kAnyValue,  // accepted as it stands, even empty
  kNonEmpty,
  kLength,
  kColor,
  kDigits,
  kInteger,
  kNumber,
};

struct Validity {
  PropertyId id;
  Grammar grammar;
  KeywordSet keywords;
};

constexpr KeywordSet kBorderStyles = {val::kNone,   val::kHidden, val::kDotted, val::kDashed,
                                      val::kSolid,  val::kDouble, val::kGroove, val::kRidge,
                                      val::kInset,  val::kOutset};
constexpr KeywordSet kBorderWidths = {val::kMedium, val::kThick, val::kThin};
constexpr KeywordSet kAuto = {val::kAuto};
constexpr KeywordSet kNormal = {val::kNormal};
constexpr KeywordSet kPageBreaks = {val::kLeft, val::kRight, val::kAuto, val::kAlways,
                                    val::kAvoid};

// One row per property, in id order.  A value is valid when its lower-cased
// form is one of the row's keywords or matches the row's grammar.
constexpr std::array<Validity, css::kPropertyCount> kValidity = {{
    {prop::kBackground, kNever, {}},  // shorthand: its handler emits longhands
    {prop::kBackgroundAttachment, kNever, {val::kFixed, val::kScroll}},
    {prop::kBackgroundColor, kColor, {}},
    {prop::kBackgroundImage, kNever, {}},
    {prop::kBackgroundPosition, kNever, {}},
    {prop::kBackgroundRepeat, kNever, {}},
    {prop::kBorder, kNever, {}},
    {prop::kBorderBottom, kNever, {}},
    {prop::kBorderBottomColor, kColor, {}},
    {prop::kBorderBottomStyle, kNever, kBorderStyles},
    {prop::kBorderBottomWidth, kLength, kBorderWidths},
    {prop::kBorderCollapse, kNever, {val::kCollapse, val::kSeparate}},
    {prop::kBorderColor, kNever, {}},
    {prop::kBorderLeft, kNever, {}},
    {prop::kBorderLeftColor, kColor, {}},
    {prop::kBorderLeftStyle, kNever, kBorderStyles},
    {prop::kBorderLeftWidth, kLength, kBorderWidths},
    {prop::kBorderRight, kNever, {}},
    {prop::kBorderRightColor, kColor, {}},
    {prop::kBorderRightStyle, kNever, kBorderStyles},
    {prop::kBorderRightWidth, kLength, kBorderWidths},
    {prop::kBorderSpacing, kLength, {}},
    {prop::kBorderStyle, kNever, {}},
    {prop::kBorderTop, kNever, {}},
    {prop::kBorderTopColor, kColor, {}},
    {prop::kBorderTopStyle, kNever, kBorderStyles},
    {prop::kBorderTopWidth, kLength, kBorderWidths},
    {prop::kBorderWidth, kNever, {}},
    {prop::kBottom, kLength, kAuto},
    {prop::kCaptionSide, kNever, {val::kTop, val::kBottom}},
    {prop::kClear, kNever, {val::kNone, val::kLeft, val::kRight, val::kBoth}},
    {prop::kClip, kNever, {}},
    {prop::kColor, kColor, {}},
    {prop::kContent, kNever, {}},
    {prop::kCounterIncrement, kNever, {}},
    {prop::kCounterReset, kNever, {}},
    {prop::kCursor, kNever, {}},
    {prop::kDirection, kNever, {val::kLtr, val::kRtl}},
    // "compact" and "marker" have no host form.
    {prop::kDisplay, kNever,
     {val::kNone, val::kInline, val::kBlock, val::kListItem, val::kRunIn, val::kTable,
      val::kInlineTable, val::kTableRowGroup, val::kTableHeaderGroup, val::kTableFooterGroup,
      val::kTableRow, val::kTableColumnGroup, val::kTableColumn, val::kTableCell,
      val::kTableCaption}},
    {prop::kEmptyCells, kNever, {val::kShow, val::kHide}},
    {prop::kFloat, kNever, {val::kNone, val::kLeft, val::kRight}},
    {prop::kFont, kNever, {}},
    {prop::kFontFamily, kAnyValue, {}},
    {prop::kFontSize, kAnyValue, {}},
    {prop::kFontSizeAdjust, kNever, {}},
    {prop::kFontStretch, kNever, {}},
    {prop::kFontStyle, kNever, {val::kItalic, val::kOblique, val::kNormal}},
    {prop::kFontVariant, kNever, {val::kNormal, val::kSmallCaps}},
    {prop::kFontWeight, kNever,
     {val::kNormal, val::kBold, val::kBolder, val::kLighter, val::kLight, val::k100, val::k200,
      val::k300, val::k400, val::k500, val::k600, val::k700, val::k800, val::k900}},
    {prop::kHeight, kLength, kAuto},
    {prop::kLeft, kLength, kAuto},
    {prop::kLetterSpacing, kLength, kNormal},
    {prop::kLineHeight, kLength, kNormal},
    {prop::kListStyle, kNever, {}},
    {prop::kListStyleImage, kNever, {}},
    {prop::kListStylePosition, kNever, {val::kInside, val::kOutside}},
    // hebrew and the East Asian styles have no host numbering.
    {prop::kListStyleType, kNever,
     {val::kNone, val::kDisc, val::kCircle, val::kSquare, val::kDecimal, val::kDecimalLeadingZero,
      val::kLowerRoman, val::kUpperRoman, val::kLowerGreek, val::kLowerAlpha, val::kLowerLatin,
      val::kUpperAlpha, val::kUpperLatin, val::kArmenian, val::kGeorgian}},
    {prop::kMargin, kNever, {}},
    {prop::kMarginBottom, kLength, {}},
    {prop::kMarginLeft, kLength, {}},
    {prop::kMarginRight, kLength, {}},
    {prop::kMarginTop, kLength, {}},
    {prop::kMarkerOffset, kNever, {}},
    {prop::kMaxHeight, kLength, {}},
    {prop::kMaxWidth, kLength, {}},
    {prop::kMinHeight, kLength, {}},
    {prop::kMinWidth, kLength, {}},
    {prop::kOpacity, kNumber, {}},
    {prop::kOrphans, kDigits, {}},
    {prop::kOutline, kNever, {}},  // a shorthand without a handler
    {prop::kOutlineColor, kColor, {val::kInvert}},
    {prop::kOutlineStyle, kNever, kBorderStyles},
    {prop::kOutlineWidth, kLength, kBorderWidths},
    {prop::kOverflow, kNever, {val::kHidden, val::kAuto, val::kVisible, val::kScroll}},
    {prop::kPadding, kNever, {}},
    {prop::kPaddingBottom, kLength, {}},
    {prop::kPaddingLeft, kLength, {}},
    {prop::kPaddingRight, kLength, {}},
    {prop::kPaddingTop, kLength, {}},
    {prop::kPage, kNever, {}},
    {prop::kPageBreakAfter, kNever, kPageBreaks},
    {prop::kPageBreakBefore, kNever, kPageBreaks},
    {prop::kPageBreakInside, kNever, {val::kAuto, val::kAvoid}},
    {prop::kPosition, kNever, {val::kAbsolute, val::kFixed, val::kRelative, val::kStatic}},
    {prop::kQuotes, kNonEmpty, {}},
    {prop::kRight, kLength, kAuto},
    {prop::kSize, kNever, {}},
    {prop::kTableLayout, kNever, {val::kAuto, val::kFixed}},
    {prop::kTextAlign, kNever, {val::kLeft, val::kRight, val::kCenter, val::kJustify}},
    {prop::kTextDecoration, kAnyValue, {}},
    {prop::kTextDecorationColor, kColor, {}},
    {prop::kTextIndent, kLength, {}},
    {prop::kTextShadow, kNever, {}},
    {prop::kTextTransform, kNever,
     {val::kNone, val::kCapitalize, val::kUppercase, val::kLowercase}},
    {prop::kTop, kLength, kAuto},
    {prop::kUnicodeBidi, kNever, {val::kNormal, val::kEmbed, val::kBidiOverride}},
    {prop::kVerticalAlign, kNever,
     {val::kBaseline, val::kSub, val::kSuper, val::kTop, val::kTextTop, val::kMiddle,
      val::kBottom, val::kTextBottom}},
    {prop::kVisibility, kNever, {val::kHidden, val::kVisible, val::kCollapse}},
    {prop::kWhiteSpace, kNever, {val::kNormal, val::kNowrap, val::kPre}},
    {prop::kWidows, kDigits, {}},
    {prop::kWidth, kLength, {}},
    {prop::kWordSpacing, kLength, kNormal},
    {prop::kZIndex, kInteger, kAuto},
}};

constexpr bool rowsInIdOrder() {
  for (size_t i = 0; i < kValidity.size(); ++i) {
    if (kValidity[i].id != static_cast<PropertyId>(i)) return false;
  }
  return true;
}
static_assert(rowsInIdOrder(), "one validity row per property, in id order");

}  // namespace

bool isValidValue(css::PropertyId id, std::string_view value) {
  if (id < 0 || id >= css::kPropertyCount) return false;
  const Validity& rule = kValidity[static_cast<size_t>(id)];

  // Each test takes the value as if lower-cased, without a lowered copy:
  // keywords, unit letters, colour names and the "rgb" prefix are compared
  // without regard to case, and the number tests accept no letter in either
  // case.  A value is valid when any test passes, so the scan of the
  // property's grammar goes before the keyword lookup, which hashes the
  // text, and the colour test, which may look a name up too: "width: 50%"
  // ends at the first.
  switch (rule.grammar) {
    case kAnyValue:
      return true;
    case kNonEmpty:
      return !value.empty();
    case kLength:
      if (isLengthAnyCase(value)) return true;
      break;
    case kDigits:
      if (isDigits(value)) return true;
      break;
    case kInteger:
      if (isInteger(value)) return true;
      break;
    case kNumber:
      if (isNumber(value)) return true;
      break;
    case kColor:
    case kNever:
      break;
  }
  if (!rule.keywords.empty() && rule.keywords.contains(css::valueIdOfAnyCase(value))) return true;
  return rule.grammar == kColor && isColorAnyCase(value);
}

}  // namespace cssfilter::values
