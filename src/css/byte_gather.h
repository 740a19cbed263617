// Reading the last few bytes of a text as one little-endian word.
//
// Hashes and vector scans take texts eight or sixteen bytes a step; the
// bytes left at the end must be read without touching memory past the
// text.  Copying them to a zeroed stack word and loading that makes the
// processor wait for the copy (a failed store-to-load forward) on nearly
// every short text, so the bytes are gathered in registers from two
// overlapping loads instead.
#ifndef CSSFILTER_CSS_BYTE_GATHER_H_
#define CSSFILTER_CSS_BYTE_GATHER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cssfilter::css {

// The n <= 8 bytes at p as a little-endian word, byte i in bits 8i..8i+7,
// zeros above: the value memcpy(&word, p, n) gives a zeroed word on a
// little-endian machine.  Reads only p[0] .. p[n-1].
inline uint64_t gatherBytes(const char* p, size_t n) {
  if (n == 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  }
  if (n >= 4) {
    uint32_t first;
    uint32_t last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    // Where the two overlap they hold the same bytes.
    return first | (uint64_t{last} << (8 * (n - 4)));
  }
  if (n == 0) return 0;
  const auto at = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
  return at(0) | at(n / 2) | at(n - 1);
}

// The same for the last n < 8 bytes of a text of size >= 8 ending at end:
// one load of the text's last eight bytes, shifted down.
inline uint64_t gatherLastBytes(const char* end, size_t n) {
  if (n == 0) return 0;
  uint64_t word;
  std::memcpy(&word, end - 8, 8);
  return word >> (8 * (8 - n));
}

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_BYTE_GATHER_H_
