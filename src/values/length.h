// Lengths, numbers and units of the CSS side, and the rounding and pixel
// conversion of the export side.
#ifndef CSSFILTER_VALUES_LENGTH_H_
#define CSSFILTER_VALUES_LENGTH_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace cssfilter::values {

// Unit codes of a parsed length.
enum class Unit : int {
  kNone = 0,     // no unit, not a length, or a bare number
  kPt = 1,
  kPx = 2,
  kEm = 3,
  kCm = 4,
  kMm = 5,
  kPc = 6,
  kIn = 7,
  kPercent = 8,
  kFontSizeKeyword = 9,  // xx-small .. xx-large; number 0, keyword in keywordText
};

struct LengthValue {
  double number = 0;
  Unit unit = Unit::kNone;
  // Only for kFontSizeKeyword: the text passed, which it views (a view
  // rather than a copy, so that a length costs no string to make and drop).
  std::string_view keywordText;
};

// A number followed by a unit the validation knows ("12pt", "-1.5em", "50%";
// "12pxx" too, since only two unit letters are looked at).  Case sensitive.
bool isLength(std::string_view text);
// The same with the unit letters in any case: what isLength gives the
// lower-cased text.
bool isLengthAnyCase(std::string_view text);
// Every character a decimal digit; the empty text counts.
bool isDigits(std::string_view text);
// Optional "-" then one or more digits.
bool isInteger(std::string_view text);
// Optional "-", spaces, then digits and at most one "." (".", "5." count).
bool isNumber(std::string_view text);

LengthValue parseLength(std::string_view text);

// Step of an absolute font-size keyword (-3 .. 3, any letter case); 0 else.
int fontSizeStep(std::string_view text);
// 2, 4 or 6 pixels for "thin", "medium", "thick" (any letter case); 0 else.
int borderWidthKeyword(std::string_view text);

// Nearest integer, halves away from zero.
int32_t roundHalfAway(double x);
// roundHalfAway(twips * dpi / 1440) in double precision.
int32_t twipsToPixels(int32_t twips, int32_t dpi);

// Number and unit to twips, truncated toward zero: pt 20x, px 15x, cm, mm,
// pc 240x, in 1440x, font-size keyword -220 * 1.2^x; em, % and none give 0.
int32_t toTwips(double number, Unit unit);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_LENGTH_H_
