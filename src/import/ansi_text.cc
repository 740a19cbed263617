#include "import/ansi_text.h"

#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "css/byte_gather.h"
#include "platform/platform.h"

namespace cssfilter::import {

namespace {

// A byte of 128 or more has its top bit set.
constexpr uint64_t kTopBits = 0x8080808080808080ull;

template <typename Word>
Word loadWord(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

#if defined(__SSE2__) || defined(_M_X64)
// widenAsciiInto() for sizeof(Word) <= n <= 2 * sizeof(Word) bytes: the
// first and the last sizeof(Word) of them, which may overlap, are tested
// and widened as two words.
template <typename Word>
bool widenEnds(const char* narrow, size_t n, char* wide) {
  constexpr size_t kBytes = sizeof(Word);
  const auto first = loadWord<Word>(narrow);
  const auto last = loadWord<Word>(narrow + n - kBytes);
  if (((first | last) & static_cast<Word>(kTopBits)) != 0) return false;
  const auto store = [](char* at, Word word) {
    const __m128i widened = _mm_unpacklo_epi8(
        _mm_set_epi64x(0, static_cast<long long>(word)), _mm_setzero_si128());
    if constexpr (kBytes == 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), widened);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at), widened);
    }
  };
  store(wide, first);
  store(wide + 2 * (n - kBytes), last);
  return true;
}
#endif

}  // namespace

bool isAscii(std::string_view text) {
  // Eight bytes a step, and the last eight bytes in one more step that may
  // overlap the one before: a byte loop over the last few would take a
  // branch the processor mispredicts for names of every length.
  // A whole style sheet is tested too, and ends at its first high byte.
  const char* const p = text.data();
  const size_t n = text.size();
  if (n < 8) return (css::gatherBytes(p, n) & kTopBits) == 0;
  size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  constexpr size_t kLongStep = 64;
  for (; i + kLongStep <= n; i += kLongStep) {
    const auto load = [p, i](size_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + at));
    };
    const __m128i seen =
        _mm_or_si128(_mm_or_si128(load(0), load(16)), _mm_or_si128(load(32), load(48)));
    if (_mm_movemask_epi8(seen) != 0) return false;
  }
#endif
  uint64_t seen = loadWord<uint64_t>(p + n - 8);
  for (; i + 8 <= n; i += 8) seen |= loadWord<uint64_t>(p + i);
  return (seen & kTopBits) == 0;
}

bool widenAsciiInto(std::string_view text, char* wide) {
  // The test and the widening go together, 16 bytes a step where the
  // target has vectors: every record name passes through here.  The
  // steps may overlap: the last one ends at the text's end and tests and
  // writes some bytes a second time, with the same result, instead of
  // leaving them to a byte loop.  Nothing outside the text and the
  // 2 * (n + 1) bytes of wide is read or written.
  const size_t n = text.size();
  const char* const narrow = text.data();
  size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i zero = _mm_setzero_si128();
  if (n >= 16) {
    for (;;) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(narrow + i));
      if (_mm_movemask_epi8(v) != 0) return false;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 2 * i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 2 * i + 16), _mm_unpackhi_epi8(v, zero));
      if (i + 16 == n) break;
      i = i + 32 <= n ? i + 16 : n - 16;
    }
    i = n;
  } else if (n >= 8) {
    // Most names are this short.
    if (!widenEnds<uint64_t>(narrow, n, wide)) return false;
    i = n;
  } else if (n >= 4) {
    if (!widenEnds<uint32_t>(narrow, n, wide)) return false;
    i = n;
  }
#endif
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(narrow[i]) >= 0x80) return false;
    wide[2 * i] = narrow[i];
    wide[2 * i + 1] = '\0';
  }
  wide[2 * n] = '\0';
  wide[2 * n + 1] = '\0';
  return true;
}

namespace {

// Writes the UTF-16LE bytes of an ASCII text and its terminator into out
// (empty on entry) and gives true; gives false, with out empty, for a text
// with a byte of 128 or more.
bool widenAsciiToUtf16Le(std::string_view text, std::string& out) {
  out.resize(2 * (text.size() + 1));
  if (widenAsciiInto(text, out.data())) return true;
  out.clear();
  return false;
}

}  // namespace

bool ansiToUtf16LeBytes(std::string_view text, std::string& out) {
  bool ascii;
  return ansiToUtf16LeBytes(text, out, ascii);
}

bool ansiToUtf16LeBytes(std::string_view text, std::string& out, bool& ascii) {
  out.clear();
  ascii = widenAsciiToUtf16Le(text, out);
  if (ascii) return true;
  // Only a text with a byte of 128 or more comes here: the copy is rare.
  std::u16string wide;
  if (!widenAnsi(std::string(text), wide)) return false;
  out.resize(2 * wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    out[2 * i] = static_cast<char>(wide[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
  return true;
}

bool widenAnsi(const std::string& text, std::u16string& out) {
  out.clear();
  if (isAscii(text)) {
    out.reserve(text.size() + 1);
    for (char c : text) out.push_back(static_cast<char16_t>(c));
    out.push_back(u'\0');
    return true;
  }
  if (text.size() >= static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(text.size()) + 1;  // with the terminator
  const int needed = platform::ansiToWide(text.c_str(), length, nullptr, 0);
  if (needed <= 0) return false;
  out.resize(static_cast<size_t>(needed));
  const int written = platform::ansiToWide(text.c_str(), length, out.data(), needed);
  if (written <= 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(written));
  return true;
}

}  // namespace cssfilter::import
