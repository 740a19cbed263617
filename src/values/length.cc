#include "values/length.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "values/ascii.h"

namespace cssfilter::values {
namespace {

constexpr bool isDigitOrDot(char c) { return isAsciiDigit(c) || c == '.'; }

// Absolute font-size keywords, smallest first: the index minus 3 is the step.
constexpr std::array<std::string_view, 7> kFontSizeKeywords = {
    "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"};
constexpr size_t kLongestFontSizeKeyword = 8;

struct UnitText {
  std::string_view text;
  Unit unit;
};
constexpr std::array<UnitText, 8> kUnitTexts = {{
    {"pt", Unit::kPt},
    {"px", Unit::kPx},
    {"em", Unit::kEm},
    {"cm", Unit::kCm},
    {"mm", Unit::kMm},
    {"pc", Unit::kPc},
    {"in", Unit::kIn},
    {"%", Unit::kPercent},
}};

// Position of text among the font-size keywords, or -1.
int fontSizeIndex(std::string_view text) {
  LowerBuffer<kLongestFontSizeKeyword> lower(text);
  if (!lower.fits()) return -1;
  for (size_t i = 0; i < kFontSizeKeywords.size(); ++i) {
    if (kFontSizeKeywords[i] == lower.view()) return static_cast<int>(i);
  }
  return -1;
}

// A double truncated toward zero into the 32-bit range; values beyond it
// saturate and NaN gives 0, where a plain cast would be undefined.
int32_t truncateToInt32(double x) {
  if (std::isnan(x)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  if (x >= kMax) return std::numeric_limits<int32_t>::max();
  if (x <= kMin) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// The leading decimal number of text, as atof reads it ("1.2.3" gives 1.2,
// "." gives 0), independent of the C locale the host may have set.
// The number of the plain form "[-]digits[.digits]" with at most 15 digits,
// into value; false for any other text.  Such a number is an integer below
// 2^53 divided by a power of ten below 10^23, both exact doubles, so the one
// division rounds the exact quotient once, as from_chars rounds the decimal
// text: the two give the same double.  Most lengths ("12px", "0.5em") are
// of this form and need no general conversion.
bool plainDecimal(std::string_view text, double& value) {
  constexpr size_t kMostDigits = 15;
  constexpr std::array<double, kMostDigits + 1> kPowersOfTen = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  uint64_t digits = 0;
  size_t count = 0;
  size_t fraction = 0;
  bool dot = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isAsciiDigit(c)) {
      if (++count > kMostDigits) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (dot) ++fraction;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

double leadingNumber(std::string_view text) {
  double value = 0;
  if (plainDecimal(text, value)) return value;
  const std::errc ec =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec;
  if (ec == std::errc::result_out_of_range) {
    // Only very long digit runs get here.  atof gives infinity when the
    // first significant digit stands before the dot and 0 when it stands
    // after it; the twips conversion then saturates.
    size_t firstSignificant = text.find_first_of("123456789");
    size_t dot = text.find('.');
    bool underflow = firstSignificant == std::string_view::npos ||
                     (dot != std::string_view::npos && dot < firstSignificant);
    double magnitude = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    return !text.empty() && text.front() == '-' ? -magnitude : magnitude;
  }
  return ec == std::errc() ? value : 0.0;
}

template <bool kAnyCase>
bool isLengthOf(std::string_view text) {
  if (text.empty()) return false;
  char first = text.front();
  if (!isDigitOrDot(first) && first != '-') return false;
  size_t i = first == '-' ? 1 : 0;
  while (i < text.size() && isDigitOrDot(text[i])) ++i;
  if (i == text.size()) return false;
  if (text[i] == '%') return true;
  char a = text[i++];
  if (i == text.size()) return false;
  char b = text[i];
  if (kAnyCase) {
    a = asciiLower(a);
    b = asciiLower(b);
  }
  switch (a) {
    case 'c':
    case 'e':
    case 'm':
      return b == 'm';
    case 'i':
      return b == 'n';
    case 'p':
      return b == 't' || b == 'x' || b == 'c';
    default:
      return false;
  }
}

}  // namespace

bool isLength(std::string_view text) { return isLengthOf<false>(text); }
bool isLengthAnyCase(std::string_view text) { return isLengthOf<true>(text); }

bool isDigits(std::string_view text) {
  for (char c : text) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

bool isInteger(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && isDigits(text);
}

bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  size_t i = text.front() == '-' ? 1 : 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  bool seenDot = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (seenDot) return false;
      seenDot = true;
    } else if (!isAsciiDigit(c)) {
      return false;
    }
  }
  return true;
}

LengthValue parseLength(std::string_view text) {
  LengthValue result;
  size_t start = 0;
  while (start < text.size() && !isDigitOrDot(text[start])) ++start;
  if (start == text.size()) {
    if (fontSizeIndex(text) >= 0) {
      result.unit = Unit::kFontSizeKeyword;
      result.keywordText = text;
    }
    return result;
  }
  size_t end = start;
  while (end < text.size() && isDigitOrDot(text[end])) ++end;
  if (end == text.size()) return result;  // a bare number carries no unit

  if (start > 0 && text[start - 1] == '-') --start;
  result.number = leadingNumber(text.substr(start, end - start));

  std::string_view unitText = text.substr(end);
  LowerBuffer<2> lower(unitText);
  if (lower.fits()) {
    for (const UnitText& u : kUnitTexts) {
      if (u.text == lower.view()) {
        result.unit = u.unit;
        break;
      }
    }
  }
  return result;
}

int fontSizeStep(std::string_view text) {
  int index = fontSizeIndex(text);
  return index < 0 ? 0 : index - 3;
}

int borderWidthKeyword(std::string_view text) {
  if (equalsLower(text, "thin")) return 2;
  if (equalsLower(text, "medium")) return 4;
  if (equalsLower(text, "thick")) return 6;
  return 0;
}

int32_t roundHalfAway(double x) {
  return truncateToInt32(x > 0 ? x + 0.5 : x - 0.5);
}

int32_t twipsToPixels(int32_t twips, int32_t dpi) {
  return roundHalfAway(static_cast<double>(twips) * dpi / 1440);
}

int32_t toTwips(double x, Unit unit) {
  double twips = 0;
  switch (unit) {
    case Unit::kPt:
      twips = 20 * x;
      break;
    case Unit::kPx:
      twips = x * 1440 / 96;
      break;
    case Unit::kCm:
      twips = x * 144000 / 254;
      break;
    case Unit::kMm:
      twips = x * 14400 / 254;
      break;
    case Unit::kPc:
      twips = 240 * x;
      break;
    case Unit::kIn:
      twips = x * 365760 / 254;
      break;
    case Unit::kFontSizeKeyword:
      twips = -220 * std::pow(1.2, x);
      break;
    case Unit::kNone:
    case Unit::kEm:
    case Unit::kPercent:
      return 0;
  }
  return truncateToInt32(twips);
}

}  // namespace cssfilter::values
