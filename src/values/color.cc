#include "values/color.h"

#include <climits>

#include "values/ascii.h"
#include "values/color_names.h"
#include "values/length.h"

namespace cssfilter::values {
namespace {

// The value of up to six hexadecimal characters read the way strtol with
// base 16 reads them: leading white space, an optional sign and an optional
// "0x" are accepted, and reading stops at the first other character.
long readHex(std::string_view digits) {
  size_t i = 0;
  while (i < digits.size() && isAsciiSpace(digits[i])) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
    negative = digits[i] == '-';
    ++i;
  }
  if (i + 2 < digits.size() && digits[i] == '0' &&
      (digits[i + 1] == 'x' || digits[i + 1] == 'X') && isAsciiHexDigit(digits[i + 2])) {
    i += 2;
  }
  long value = 0;
  for (; i < digits.size() && isAsciiHexDigit(digits[i]); ++i) {
    char c = asciiLower(digits[i]);
    value = value * 16 + (isAsciiDigit(c) ? c - '0' : c - 'a' + 10);
  }
  return negative ? -value : value;
}

// The COLORREF of "#rrggbb": the number's high byte is red, its low byte blue.
int32_t hexColor(std::string_view sixDigits) {
  auto bits = static_cast<unsigned long>(readHex(sixDigits));
  uint32_t red = (bits >> 16) & 0xffu;
  uint32_t green = (bits >> 8) & 0xffu;
  uint32_t blue = bits & 0xffu;
  return static_cast<int32_t>(red + green * 256 + blue * 65536);
}

// A "#" colour of any length; only "#rgb" and "#rrggbb" have a value.
int32_t hashColor(std::string_view text) {
  if (text.size() == 7) return hexColor(text.substr(1));
  if (text.size() == 4) {
    char doubled[6] = {text[1], text[1], text[2], text[2], text[3], text[3]};
    return hexColor(std::string_view(doubled, 6));
  }
  return kNoColor;
}

// Only the "rgb" prefix minds the letter case: hexadecimal digits and
// colour names are read in any case.
template <bool kAnyCase>
bool isColorOf(std::string_view text) {
  text = trimEnd(text);
  size_t n = text.size();
  if (n <= 2) return false;
  if (kAnyCase ? equalsLower(text.substr(0, 3), "rgb") : startsWith(text, "rgb")) return true;
  if (text.front() == '#') {
    if (n != 4 && n != 7) return false;
    for (size_t i = 1; i < n; ++i) {
      if (!isAsciiHexDigit(text[i])) return false;
    }
    return true;
  }
  return findColorName(text) != nullptr;
}

}  // namespace

bool isColor(std::string_view text) { return isColorOf<false>(text); }
bool isColorAnyCase(std::string_view text) { return isColorOf<true>(text); }

int32_t parseColor(std::string_view text, std::string& alpha) {
  alpha.clear();
  if (text.empty()) return kNoColor;
  text = trimEnd(text);
  size_t n = text.size();
  if (n == 0) return kNoColor;
  if (text.front() == '#') return hashColor(text);

  // The function forms, told first: a colour name has no parenthesis, so
  // they are never one.  Lower-casing the prefix and the alpha text alone
  // gives what lower-casing the whole text would: the components must be
  // digits anyway.
  bool isRgba = n >= 5 && equalsLower(text.substr(0, 5), "rgba(");
  bool isRgb = !isRgba && n >= 4 && equalsLower(text.substr(0, 4), "rgb(");
  if (!isRgba && !isRgb) {
    const std::string* hex = findColorName(text);
    return hex != nullptr ? hashColor(*hex) : kNoColor;
  }

  size_t open = text.find('(');
  size_t close = text.rfind(')');
  std::string_view inside = text.substr(open + 1);
  if (close != std::string_view::npos && close > open) inside = text.substr(open + 1, close - open - 1);

  // The components, counted past the four kept: a colour with more has
  // no value.
  std::string_view tokens[4];
  size_t count = 0;
  forEachToken(inside, ", ", [&](std::string_view token) {
    if (count < 4) tokens[count] = token;
    ++count;
  });
  if (count != (isRgba ? 4u : 3u)) return kNoColor;
  uint32_t channels[3];
  for (size_t i = 0; i < 3; ++i) {
    std::optional<uint8_t> channel = parseColorComponent(tokens[i]);
    if (!channel) return kNoColor;
    channels[i] = *channel;
  }
  if (isRgba) alpha = toLowerCopy(tokens[3]);
  return static_cast<int32_t>(channels[0] + channels[1] * 256 + channels[2] * 65536);
}

std::optional<uint8_t> parseColorComponent(std::string_view text) {
  bool percent = !text.empty() && text.back() == '%';
  std::string_view digits = percent ? text.substr(0, text.size() - 1) : text;
  if (!isDigits(digits)) return std::nullopt;
  int number = 0;
  for (char c : digits) {
    int digit = c - '0';
    if (number > (INT_MAX - digit) / 10) {
      number = INT_MAX;
      break;
    }
    number = number * 10 + digit;
  }
  if (percent) {
    if (number > 100) number = 100;
    return static_cast<uint8_t>(roundHalfAway(2.55 * number));
  }
  if (number > 255) number = 255;
  return static_cast<uint8_t>(number);
}

std::vector<std::string_view> splitTokens(std::string_view text, std::string_view delimiters) {
  std::vector<std::string_view> tokens;
  forEachToken(text, delimiters, [&](std::string_view token) { tokens.push_back(token); });
  return tokens;
}

}  // namespace cssfilter::values
