// KeywordTable: an exact-match lookup from a short text to a row number,
// built at compile time as an open-addressing hash table over a fixed list of
// keywords.  A lookup reads the text as at most three 64-bit words, hashes
// them once and compares them with the few keywords of its probe sequence,
// a word at a time; nothing is built at load time and any thread may read
// the table.
#ifndef CSSFILTER_CSS_KEYWORD_TABLE_H_
#define CSSFILTER_CSS_KEYWORD_TABLE_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "css/char_class.h"

namespace cssfilter::css {

// The words below are read with the byte order of the machine and built at
// compile time as little-endian numbers; both targets are little-endian.
static_assert(std::endian::native == std::endian::little);

// Texts of up to kLongestKeyword bytes, each held as three words that cover
// all its bytes: for 8 bytes or more the first eight, the last eight and,
// beyond 16 bytes, the eight from the eighth on (the words overlap where the
// text is shorter than 24 bytes); from 4 to 7 bytes the first four and the
// last four; below 4 bytes the bytes themselves in the first word.  Two
// texts of one length are equal exactly when their words are, so a
// comparison takes three compares and no loop.
struct KeywordWords {
  uint64_t first = 0;
  uint64_t last = 0;
  uint64_t middle = 0;

  static constexpr size_t kLongestKeyword = 24;

  // The 4 or 8 bytes from p as a little-endian number.
  static constexpr uint64_t piece(const char* p, size_t size) {
    if (std::is_constant_evaluated()) {
      uint64_t w = 0;
      for (size_t i = 0; i < size; ++i) w |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
      return w;
    }
    // Constant sizes, so each copy is one load.
    if (size == 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      return w;
    }
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  }

  // text must not be longer than kLongestKeyword.
  template <bool kFoldCase>
  static constexpr KeywordWords of(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    KeywordWords w;
    if (n >= 8) {
      w.first = piece(p, 8);
      w.last = piece(p + n - 8, 8);
      if (n > 16) w.middle = piece(p + 8, 8);
    } else if (n >= 4) {
      w.first = piece(p, 4);
      w.last = piece(p + n - 4, 4);
    } else if (n >= 1) {
      const auto at = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
      w.first = at(0) | at(n - 1) << 8 | (n == 3 ? at(1) << 16 : 0);
    }
    if (kFoldCase) {
      w.first = asciiLowerWord(w.first);
      w.last = asciiLowerWord(w.last);
      w.middle = asciiLowerWord(w.middle);
    }
    return w;
  }

  constexpr bool operator==(const KeywordWords&) const = default;

  // One multiply over the words and the length.
  constexpr uint32_t hash(size_t n) const {
    const uint64_t mixed = first ^ std::rotl(last, 23) ^ std::rotl(middle, 41) ^ n;
    return static_cast<uint32_t>((mixed * 0x9E3779B97F4A7C15ull) >> 32);
  }
};

// Keywords must be distinct, no longer than KeywordWords::kLongestKeyword
// and, when kFoldCase is set, in lower case (the lookup then ignores the
// case of ASCII letters in the text); kSlots is a power of two larger than
// the number of keywords.
template <size_t kCount, size_t kSlots, bool kFoldCase>
class KeywordTable {
  static_assert((kSlots & (kSlots - 1)) == 0 && kSlots > kCount);

 public:
  static constexpr int16_t kMissing = -1;

  constexpr explicit KeywordTable(const std::array<std::string_view, kCount>& keywords) {
    for (auto& s : slots_) s = kMissing;
    for (size_t i = 0; i < kCount; ++i) {
      // Tables are built at compile time, where this fails the build.
      if (keywords[i].empty() || keywords[i].size() > KeywordWords::kLongestKeyword)
        throw "a keyword is empty or longer than a KeywordTable holds";
      words_[i] = KeywordWords::of<false>(keywords[i]);
      sizes_[i] = static_cast<uint8_t>(keywords[i].size());
      size_t slot = words_[i].hash(keywords[i].size()) & (kSlots - 1);
      while (slots_[slot] != kMissing) slot = (slot + 1) & (kSlots - 1);
      slots_[slot] = static_cast<int16_t>(i);
    }
  }

  // The row of text, or kMissing.
  constexpr int16_t find(std::string_view text) const {
    const size_t n = text.size();
    if (n == 0 || n > KeywordWords::kLongestKeyword) return kMissing;
    const KeywordWords words = KeywordWords::of<kFoldCase>(text);
    for (size_t slot = words.hash(n) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
      const int16_t row = slots_[slot];
      if (row == kMissing) return kMissing;
      const auto r = static_cast<size_t>(row);
      if (sizes_[r] == n && words_[r] == words) return row;
    }
  }

 private:
  std::array<KeywordWords, kCount> words_{};
  std::array<uint8_t, kCount> sizes_{};
  std::array<int16_t, kSlots> slots_{};
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_KEYWORD_TABLE_H_
