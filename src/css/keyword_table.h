// KeywordTable: an exact-match lookup from a short text to a row number,
// built at compile time as a perfect hash table over a fixed list of
// keywords.  A lookup reads the text as at most three 64-bit words, hashes
// them once and compares them with the one keyword of their slot, a word
// at a time; nothing is built at load time and any thread may read the
// table.
#ifndef CSSFILTER_CSS_KEYWORD_TABLE_H_
#define CSSFILTER_CSS_KEYWORD_TABLE_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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
    return w;
  }

  // The words with bit 5 set in every byte.  An ASCII letter and its
  // other case differ only in that bit, so texts that are equal without
  // regard to letter case have equal folded words.  (Other bytes meet too,
  // "\r" and "-" for one.)
  constexpr KeywordWords folded() const {
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    return {first | kCaseBits, last | kCaseBits, middle | kCaseBits};
  }

  // Bit 5 of each byte that has bit 6 set: of a keyword's words, the bit
  // that lowers a letter, in the bytes that hold letters.
  constexpr KeywordWords letters() const {
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    return {(first >> 1) & kCaseBits, (last >> 1) & kCaseBits, (middle >> 1) & kCaseBits};
  }

  // The same words with the bits of mask set.
  constexpr KeywordWords withBits(const KeywordWords& mask) const {
    return {first | mask.first, last | mask.last, middle | mask.middle};
  }

  constexpr bool operator==(const KeywordWords&) const = default;

  // One multiply over the words and the length; the top bits are the
  // best mixed.
  constexpr uint64_t hash(size_t n, uint64_t multiplier) const {
    const uint64_t mixed = first ^ std::rotl(last, 23) ^ std::rotl(middle, 41) ^ n;
    return mixed * multiplier;
  }
};

// Keywords must be distinct, made of lower-case ASCII letters, digits and
// "-" only, and no longer than KeywordWords::kLongestKeyword; kSlots is a
// power of two larger than the number of keywords.
//
// The table is a perfect hash: when it is built, multipliers are tried
// until one gives every keyword a slot of its own, so a lookup reads one
// slot and compares with at most one keyword, whether the text is found
// or not.  The slots are many times as many as the keywords, which is what
// makes such a multiplier quick to find; they are bytes, so that the table
// stays a few kilobytes.
//
// The slot is found from the words with bit 5 set in every byte, so a text
// finds its keyword's slot in any letter case.  find() then asks for the
// keyword with the letters of the text lowered: setting bit 5 of each byte
// where the keyword has a letter turns "A".."Z" into "a".."z" and leaves a
// lower-case letter as it is, which is all tolower does in the C locale,
// and where the keyword has no letter the text must hold its very byte.
// In the keywords' alphabet the letters are the bytes with bit 6 set, so
// that mask comes from the keyword's own words with a shift, and the table
// keeps it.  So a lookup lower-cases nothing: one OR a word for the hash,
// one more for the comparison.
template <size_t kCount, size_t kSlots>
class KeywordTable {
  static_assert((kSlots & (kSlots - 1)) == 0 && kSlots > kCount && kSlots > 1);
  static_assert(kCount < 255, "a slot holds a row in a byte");

 public:
  static constexpr int16_t kMissing = -1;

  constexpr explicit KeywordTable(const std::array<std::string_view, kCount>& keywords) {
    for (size_t i = 0; i < kCount; ++i) {
      // Tables are built at compile time, where these fail the build.
      if (keywords[i].empty() || keywords[i].size() > KeywordWords::kLongestKeyword)
        throw "a keyword is empty or longer than a KeywordTable holds";
      if (!inAlphabet(keywords[i]))
        throw "a keyword holds a byte other than a-z, 0-9 and -";
      words_[i] = KeywordWords::of(keywords[i]);
      sizes_[i] = static_cast<uint8_t>(keywords[i].size());
      letters_[i] = words_[i].letters();
    }
    for (uint64_t attempt = 0; attempt < kMostAttempts; ++attempt) {
      // Odd multipliers, spread by the golden ratio's.
      multiplier_ = (0x9E3779B97F4A7C15ull + 2 * attempt * 0x632BE59BD9B4E019ull) | 1;
      if (placeAll()) return;
    }
    throw "no multiplier gives every keyword a slot of its own: give the table more slots";
  }

  // The row of text, ignoring the case of ASCII letters, or kMissing.
  constexpr int16_t find(std::string_view text) const {
    const size_t n = text.size();
    if (n == 0 || n > KeywordWords::kLongestKeyword) return kMissing;
    const KeywordWords words = KeywordWords::of(text);
    const size_t row = candidate(words, n);
    if (row == kEmpty || words.withBits(letters_[row]) != words_[row]) return kMissing;
    return static_cast<int16_t>(row);
  }

  // The row of text, byte for byte, or kMissing.
  constexpr int16_t findExact(std::string_view text) const {
    const size_t n = text.size();
    if (n == 0 || n > KeywordWords::kLongestKeyword) return kMissing;
    const KeywordWords words = KeywordWords::of(text);
    const size_t row = candidate(words, n);
    if (row == kEmpty || words != words_[row]) return kMissing;
    return static_cast<int16_t>(row);
  }

 private:
  static constexpr uint8_t kEmpty = 0xFF;
  // The tables of the filter find their multiplier within a hundred
  // attempts; a bound this low keeps a hopeless search within what the
  // compiler evaluates, so that it ends with the message below.
  static constexpr uint64_t kMostAttempts = 1000;
  static constexpr int kSlotBits = std::countr_zero(kSlots);

  // The one row whose keyword a text of n bytes may be, or kEmpty.
  constexpr size_t candidate(const KeywordWords& words, size_t n) const {
    const uint8_t row = slots_[slotOf(words, n)];
    return row != kEmpty && sizes_[row] == n ? row : kEmpty;
  }

  constexpr size_t slotOf(const KeywordWords& words, size_t n) const {
    return static_cast<size_t>(words.folded().hash(n, multiplier_) >> (64 - kSlotBits));
  }

  // Fills the slots with the current multiplier: false at the first two
  // keywords that meet.
  constexpr bool placeAll() {
    for (auto& s : slots_) s = kEmpty;
    for (size_t i = 0; i < kCount; ++i) {
      uint8_t& slot = slots_[slotOf(words_[i], sizes_[i])];
      if (slot != kEmpty) return false;
      slot = static_cast<uint8_t>(i);
    }
    return true;
  }

  static constexpr bool inAlphabet(std::string_view keyword) {
    for (const char c : keyword) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
  }

  std::array<KeywordWords, kCount> words_{};
  // letters() of each keyword's words, kept rather than worked out on
  // every lookup.
  std::array<KeywordWords, kCount> letters_{};
  std::array<uint8_t, kCount> sizes_{};
  uint64_t multiplier_ = 0;
  std::array<uint8_t, kSlots> slots_{};
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_KEYWORD_TABLE_H_
