#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "css/char_class.h"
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
  }
  constexpr bool empty() const { return (bits_[0] | bits_[1] | bits_[2]) == 0; }
  constexpr bool contains(ValueId id) const {
    return id > 0 && id <= css::kValueCount &&
           ((bits_[static_cast<size_t>(id) / 64] >> (id % 64)) & 1) != 0;
  }

 private:
  uint64_t bits_[3] = {0, 0, 0};
};
static_assert(css::kValueCount < 3 * 64);

// Grammar tests a value may pass instead of a keyword.
enum Test : uint8_t {
  kNever = 0,
  kAnyValue = 1 << 0,  // accepted as it stands, even empty
  kNonEmpty = 1 << 1,
  kLength = 1 << 2,
  kColor = 1 << 3,
  kDigits = 1 << 4,
  kInteger = 1 << 5,
  kNumber = 1 << 6,
};

struct Validity {
  PropertyId id;
  uint8_t tests;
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
// form is one of the row's keywords or passes one of the row's tests.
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

// A lower-cased copy of a value, on the stack when it is short (as almost
// every value is) and on the heap otherwise.  Eight bytes a step: values
// run to twenty bytes and more ("rgba(...)", font lists, lengths with
// several parts).
class LowerCopy {
 public:
  explicit LowerCopy(std::string_view text) {
    char* out = inline_;
    if (text.size() > sizeof inline_) {
      heap_.reset(new char[text.size()]);  // written in full below
      out = heap_.get();
    }
    const char* in = text.data();
    const size_t n = text.size();
    // The last piece overlaps the one before it instead of ending in a
    // byte loop: its bytes are lowered the same either time.
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8) lower<8>(in + i, out + i);
      lower<8>(in + n - 8, out + n - 8);
    } else if (n >= 4) {
      lower<4>(in, out);
      lower<4>(in + n - 4, out + n - 4);
    } else {
      for (size_t i = 0; i < n; ++i) out[i] = asciiLower(in[i]);
    }
    view_ = std::string_view(out, n);
  }
  std::string_view view() const { return view_; }

 private:
  template <size_t kSize>
  static void lower(const char* in, char* out) {
    uint64_t word = 0;
    std::memcpy(&word, in, kSize);
    word = css::asciiLowerWord(word);
    std::memcpy(out, &word, kSize);
  }

  // Room for all but the longest values (long font lists and transitions
  // run past 64 bytes often enough to matter).
  char inline_[256];
  // A unique_ptr rather than a string: nearly every call leaves it empty,
  // and an empty one costs nothing to make and to drop.
  std::unique_ptr<char[]> heap_;
  std::string_view view_;
};

}  // namespace

bool isValidValue(css::PropertyId id, std::string_view value) {
  if (id < 0 || id >= css::kPropertyCount) return false;
  const Validity& rule = kValidity[static_cast<size_t>(id)];
  if (rule.tests & kAnyValue) return true;
  if (rule.tests & kNonEmpty) return !value.empty();
  if (rule.tests == kNever && rule.keywords.empty()) return false;

  // Each test takes the value as if lower-cased; only the colour test
  // needs the copy.  Keywords and unit letters are compared without regard
  // to case, and the number tests accept no letter in either case.  A value
  // is valid when any test passes, so the cheap scans of the grammar go
  // before the keyword lookup, which hashes the text, and the colour test,
  // which copies it: "width: 50%" ends at the first.
  if ((rule.tests & kLength) && isLengthAnyCase(value)) return true;
  if ((rule.tests & kDigits) && isDigits(value)) return true;
  if ((rule.tests & kInteger) && isInteger(value)) return true;
  if ((rule.tests & kNumber) && isNumber(value)) return true;
  if (!rule.keywords.empty() && rule.keywords.contains(css::valueIdOfAnyCase(value))) return true;
  if ((rule.tests & kColor) && isColor(LowerCopy(value).view())) return true;
  return false;
}

}  // namespace cssfilter::values
