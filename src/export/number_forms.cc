#include "export/number_forms.h"

#include <charconv>
#include <initializer_list>

#include "format/style_record_layout.h"

namespace cssfilter::exporter {

namespace rec = format::style_record;

namespace {
constexpr double kTwipsPerPoint = 20.0;
// Long enough for any double in the six-digit general form.
constexpr size_t kDecimalFormMax = 32;
}  // namespace

void appendDecimal(ValueText& out, double value) {
  // to_chars in general form with a precision is %g in the C locale, which
  // keeps the output independent of the host's locale.
  char text[kDecimalFormMax];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  out << std::string_view(text, static_cast<size_t>(result.ptr - text));
}

void appendPoints(ValueText& out, int32_t twips) {
  // A twentieth of a whole number has at most two decimals, hundredths
  // that are multiples of five; below 10000 points that is at most six
  // significant digits, which the decimal form prints exactly: written
  // here digit by digit instead of through the general conversion.
  constexpr int32_t kExactBelow = 10000 * 20;
  if (twips <= -kExactBelow || twips >= kExactBelow) {
    appendDecimal(out, twips / kTwipsPerPoint);
    return;
  }
  // A sign, four digits, the point and two decimals.
  constexpr size_t kExactFormMax = 8;
  char* const start = out.reserve(kExactFormMax);
  char* at = start;
  if (twips < 0) *at++ = '-';
  const int32_t magnitude = twips < 0 ? -twips : twips;
  at = std::to_chars(at, start + kExactFormMax, magnitude / 20).ptr;
  const int32_t hundredths = magnitude % 20 * 5;
  if (hundredths != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) *at++ = static_cast<char>('0' + hundredths % 10);
  }
  out.commit(at);
}

void appendInteger(ValueText& out, int32_t value) {
  // A sign and ten digits.
  constexpr size_t kIntegerFormMax = 11;
  char* const start = out.reserve(kIntegerFormMax);
  out.commit(std::to_chars(start, start + kIntegerFormMax, value).ptr);
}

void appendColor(ValueText& out, uint32_t colorref) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out << '#';
  for (int shift = 0; shift <= 16; shift += 8) {  // red, green, blue
    uint32_t component = (colorref >> shift) & 0xFF;
    out << kHex[component >> 4] << kHex[component & 0xF];
  }
}

void appendSidePattern(ValueText& out, uint16_t sides, std::string_view amount,
                       std::string_view unit) {
  sides &= rec::kBorderSidesMask;
  auto write = [&](std::initializer_list<bool> set) {
    const char* separator = "";
    for (bool side : set) {
      out << separator << (side ? amount : std::string_view("0")) << unit;
      separator = " ";
    }
  };
  const bool left = sides & rec::kBorderLeft;
  const bool right = sides & rec::kBorderRight;
  const bool top = sides & rec::kBorderTop;
  const bool bottom = sides & rec::kBorderBottom;
  constexpr uint16_t kTopBottom = rec::kBorderTop | rec::kBorderBottom;
  constexpr uint16_t kLeftRight = rec::kBorderLeft | rec::kBorderRight;

  if (sides == rec::kBorderSidesMask) return write({true});
  if (sides == kTopBottom) return write({true, false});
  if (sides == kLeftRight) return write({false, true});
  if (left == right) return write({top, left, bottom});
  write({top, right, bottom, left});
}

}  // namespace cssfilter::exporter
