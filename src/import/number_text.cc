#include "import/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "values/length.h"

namespace cssfilter::import {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

int32_t leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate as a negative number so that INT32_MIN is reachable.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 - (text[i] - '0');
    if (value < kMin) value = kMin - 1;  // saturated; keeps the loop bounded
  }
  if (negative) return static_cast<int32_t>(value < kMin ? kMin : value);
  return static_cast<int32_t>(-value > kMax ? kMax : -value);
}

double leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars takes a "-" of its own, strtod takes one sign only.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  double value = 0;
  std::from_chars_result read{};
  char exponentMark = 'e';
  // A hexadecimal number needs at least one digit after "0x"; otherwise the
  // "0" alone is the number, as with strtod.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
      (isHexDigit(first[2]) || (first[2] == '.' && last - first > 3 && isHexDigit(first[3])))) {
    first += 2;
    exponentMark = 'p';
    read = std::from_chars(first, last, value, std::chars_format::hex);
  } else {
    read = std::from_chars(first, last, value, std::chars_format::general);
  }
  if (read.ec == std::errc::result_out_of_range) {
    // strtod gives HUGE_VAL on overflow and 0 (or a denormal) on underflow;
    // a negative exponent is what makes a number too small.
    bool tiny = false;
    for (const char* p = first; p + 1 < read.ptr; ++p) {
      if ((*p | 0x20) == exponentMark) tiny = p[1] == '-';
    }
    value = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

int32_t truncateToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

uint8_t opacityByte(double x) {
  if (!(x > 0)) x = 0;  // NaN counts as 0
  if (x > 1) x = 1;
  return static_cast<uint8_t>(values::roundHalfAway(x * 255));
}

}  // namespace cssfilter::import
