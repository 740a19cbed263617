// KeywordTable: an exact-match lookup from a short text to a row number,
// built at compile time as an open-addressing hash table over a fixed list of
// keywords.  A lookup hashes the text once and compares it with the few
// keywords of its probe sequence; nothing is built at load time and any
// thread may read the table.
#ifndef CSSFILTER_CSS_KEYWORD_TABLE_H_
#define CSSFILTER_CSS_KEYWORD_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "css/char_class.h"

namespace cssfilter::css {

// A hash of the length and five sampled bytes (the first two, the middle one
// and the last two), optionally with ASCII letters lower-cased first.  The
// keywords of each table nearly always differ there, and one multiply
// replaces a multiply per byte: every declaration of a parse looks up its
// property name, and many their values.  Texts that share the samples only
// lengthen the probe sequence, which compares whole texts.
template <bool kFoldCase>
constexpr uint32_t keywordHash(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) return 0;
  auto at = [text](size_t i) -> uint64_t {
    const auto b = static_cast<unsigned char>(text[i]);
    return kFoldCase ? asciiLower(b) : b;
  };
  const uint64_t samples = (uint64_t{n} & 0xFF) | at(0) << 8 | at(n > 1 ? 1 : 0) << 16 |
                           at(n / 2) << 24 | at(n > 1 ? n - 2 : 0) << 32 | at(n - 1) << 40;
  return static_cast<uint32_t>((samples * 0x9E3779B97F4A7C15ull) >> 32);
}

// Keywords must be distinct (after folding, when kFoldCase is set, the
// keywords themselves are lower case); kSlots is a power of two larger
// than the number of keywords.
template <size_t kCount, size_t kSlots, bool kFoldCase>
class KeywordTable {
  static_assert((kSlots & (kSlots - 1)) == 0 && kSlots > kCount);

 public:
  static constexpr int16_t kMissing = -1;

  constexpr explicit KeywordTable(const std::array<std::string_view, kCount>& keywords)
      : keywords_(keywords) {
    for (auto& s : slots_) s = kMissing;
    for (size_t i = 0; i < kCount; ++i) {
      size_t slot = keywordHash<kFoldCase>(keywords[i]) & (kSlots - 1);
      while (slots_[slot] != kMissing) slot = (slot + 1) & (kSlots - 1);
      slots_[slot] = static_cast<int16_t>(i);
    }
  }

  // The row of text, or kMissing.
  constexpr int16_t find(std::string_view text) const {
    for (size_t slot = keywordHash<kFoldCase>(text) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
      const int16_t row = slots_[slot];
      if (row == kMissing) return kMissing;
      if (equal(keywords_[static_cast<size_t>(row)], text)) return row;
    }
  }

 private:
  static constexpr bool equal(std::string_view keyword, std::string_view text) {
    if (keyword.size() != text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (static_cast<unsigned char>(keyword[i]) != (kFoldCase ? asciiLower(b) : b)) return false;
    }
    return true;
  }

  std::array<std::string_view, kCount> keywords_;
  std::array<int16_t, kSlots> slots_{};
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_KEYWORD_TABLE_H_
