// Colour values: recognition while parsing, conversion while importing.
//
// A colour value is a COLORREF, red + 256 * green + 65536 * blue; -1 means
// "not a colour".
#ifndef CSSFILTER_VALUES_COLOR_H_
#define CSSFILTER_VALUES_COLOR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter::values {

inline constexpr int32_t kNoColor = -1;

// Quick test whether text may stand as a colour value (not always parseable).
bool isColor(std::string_view text);
// The same with ASCII letters in any case: what isColor gives the
// lower-cased text.
bool isColorAnyCase(std::string_view text);

// The colour value of text, or kNoColor.  Empties alpha first; for an
// "rgba(" colour, sets it to the fourth component's text.
int32_t parseColor(std::string_view text, std::string& alpha);

// One rgb()/rgba() component ("255", "50%") as a byte, or nothing.
std::optional<uint8_t> parseColorComponent(std::string_view text);

// Every maximal run of characters not in delimiters, in order.
std::vector<std::string_view> splitTokens(std::string_view text, std::string_view delimiters);

// The same runs handed to f one by one, for callers that look at each run
// once and need no list of them.
template <typename F>
void forEachToken(std::string_view text, std::string_view delimiters, F&& f) {
  // The sets are a character or two: comparing with each is cheaper than a
  // library search of the set for every character of the text.
  const auto isDelimiter = [delimiters](char c) {
    for (const char d : delimiters) {
      if (c == d) return true;
    }
    return false;
  };
  const size_t n = text.size();
  size_t i = 0;
  for (;;) {
    while (i < n && isDelimiter(text[i])) ++i;
    if (i == n) return;
    size_t end = i + 1;
    while (end < n && !isDelimiter(text[end])) ++end;
    f(text.substr(i, end - i));
    i = end;
  }
}

// The "#rrggbb" text of a lower-case colour name (147 keywords and 26 system
// colours read when the library loaded), or null.
const std::string* colorNameText(std::string_view lowerCaseName);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_COLOR_H_
