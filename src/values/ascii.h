// ASCII character tests and lower-casing for value texts.
//
// Values are 8-bit text in the ANSI code page; only the ASCII letters change
// case and bytes 128 to 255 belong to no class, as in the classic locale.
// The host may have set any C locale, so nothing here calls <cctype>.
#ifndef CSSFILTER_VALUES_ASCII_H_
#define CSSFILTER_VALUES_ASCII_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace cssfilter::values {

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool isAsciiHexDigit(char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Tab, line feed, vertical tab, form feed, carriage return and space.
constexpr bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// text without the white space at its end.
constexpr std::string_view trimEnd(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && isAsciiSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

// text without the white space at its start.
constexpr std::string_view trimStart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isAsciiSpace(text[i])) ++i;
  return text.substr(i);
}

// The bytes are compared directly rather than through a string_view
// comparison: with a literal prefix that is a compare of a known length,
// which the compiler turns into a load or two, whatever it decides about
// inlining the general comparison.
constexpr bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::char_traits<char>::compare(text.data(), prefix.data(), prefix.size()) == 0;
}

// Equality of text, lower-cased, with a lower-case word; no copy.
constexpr bool equalsLower(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (asciiLower(text[i]) != lowerWord[i]) return false;
  }
  return true;
}

inline std::string toLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// Lower-cases short texts into a buffer on the stack.  Texts longer than N
// stay unconverted and report fits() == false: callers use this only to
// compare against words no longer than N, which a longer text cannot equal.
template <size_t N>
class LowerBuffer {
 public:
  explicit LowerBuffer(std::string_view text) : size_(text.size()) {
    if (size_ > N) return;
    for (size_t i = 0; i < size_; ++i) buffer_[i] = asciiLower(text[i]);
  }
  bool fits() const { return size_ <= N; }
  std::string_view view() const { return fits() ? std::string_view(buffer_, size_) : std::string_view(); }

 private:
  size_t size_;
  char buffer_[N > 0 ? N : 1];
};

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_ASCII_H_
