#include "export/number_forms.h"

#include <charconv>

#include "format/style_record_layout.h"

namespace cssfilter::exporter {

namespace rec = format::style_record;

namespace {
constexpr double kTwipsPerPoint = 20.0;
}  // namespace

std::string decimalForm(double value) {
  // to_chars in general form with a precision is %g in the C locale, which
  // keeps the output independent of the host's locale.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

std::string pointsForm(int32_t twips) {
  // A twentieth of a whole number has at most two decimals, hundredths
  // that are multiples of five; below 10000 points that is at most six
  // significant digits, which decimalForm prints exactly: written here
  // digit by digit instead of through the general conversion.
  constexpr int32_t kExactBelow = 10000 * 20;
  if (twips <= -kExactBelow || twips >= kExactBelow) return decimalForm(twips / kTwipsPerPoint);
  char text[16];
  char* out = text;
  if (twips < 0) *out++ = '-';
  const int32_t magnitude = twips < 0 ? -twips : twips;
  out = std::to_chars(out, text + sizeof text, magnitude / 20).ptr;
  const int32_t hundredths = magnitude % 20 * 5;
  if (hundredths != 0) {
    *out++ = '.';
    *out++ = static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) *out++ = static_cast<char>('0' + hundredths % 10);
  }
  return std::string(text, out);
}

std::string integerForm(int32_t value) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string colorForm(uint32_t colorref) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift = 0; shift <= 16; shift += 8) {  // red, green, blue
    uint32_t component = (colorref >> shift) & 0xFF;
    text.push_back(kHex[component >> 4]);
    text.push_back(kHex[component & 0xF]);
  }
  return text;
}

std::string sidePattern(uint16_t sides, std::string_view amount, std::string_view unit) {
  sides &= rec::kBorderSidesMask;
  auto side = [&](bool set) {
    std::string value(set ? amount : std::string_view("0"));
    value += unit;
    return value;
  };
  const bool left = sides & rec::kBorderLeft;
  const bool right = sides & rec::kBorderRight;
  const bool top = sides & rec::kBorderTop;
  const bool bottom = sides & rec::kBorderBottom;
  constexpr uint16_t kTopBottom = rec::kBorderTop | rec::kBorderBottom;
  constexpr uint16_t kLeftRight = rec::kBorderLeft | rec::kBorderRight;

  if (sides == rec::kBorderSidesMask) return side(true);
  if (sides == kTopBottom) return side(true) + " " + side(false);
  if (sides == kLeftRight) return side(false) + " " + side(true);
  if (left == right) return side(top) + " " + side(left) + " " + side(bottom);
  return side(top) + " " + side(right) + " " + side(bottom) + " " + side(left);
}

}  // namespace cssfilter::exporter
