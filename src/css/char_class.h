// Byte classes of the classic ("C") locale, as the reader and the parser use
// them.  Bytes 128 to 255 belong to no class.  Table lookups keep the hot
// loops free of locale calls and branches.
#ifndef CSSFILTER_CSS_CHAR_CLASS_H_
#define CSSFILTER_CSS_CHAR_CLASS_H_

#include <array>
#include <cstdint>

namespace cssfilter::css {

// Tab, line feed, vertical tab, form feed, carriage return and space.
constexpr bool isCssSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// 0 to 31 and 127: tab, line feed and carriage return are control
// characters, space is not.
constexpr bool isCssControl(unsigned char c) { return c < 32 || c == 127; }

constexpr bool isAsciiAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr unsigned char asciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// asciiLower applied to each of the eight bytes of a word at once: a byte
// gains bit 5 when it lies in "A".."Z" (tested on its low seven bits, so no
// carry passes between bytes, and never for bytes 128 to 255).
constexpr uint64_t asciiLowerWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low7 = w & ~kHigh;
  const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
  const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t capital = atLeastA & ~aboveZ & ~w & kHigh;
  return w | (capital >> 2);
}

// A 256-entry table built from a predicate at compile time.
template <typename Pred>
constexpr std::array<uint8_t, 256> byteTable(Pred pred) {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = pred(static_cast<unsigned char>(c));
  return table;
}

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_CHAR_CLASS_H_
