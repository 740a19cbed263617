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

// FNV-1a over the bytes, optionally with ASCII letters lower-cased first.
template <bool kFoldCase>
constexpr uint32_t keywordHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    h ^= kFoldCase ? asciiLower(b) : b;
    h *= 16777619u;
  }
  return h ^ (h >> 15);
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
