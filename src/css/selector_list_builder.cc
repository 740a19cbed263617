#include "css/selector_list_builder.h"

#include "css/byte_simd.h"
#include "css/char_class.h"

namespace cssfilter::css {
namespace {

bool containsControl(std::string_view text) {
  size_t i = 0;
#if defined(CSSFILTER_CSS_SSE2)
  for (; i + 16 <= text.size(); i += 16) {
    if (simd::mask(simd::control(simd::load(text.data() + i))) != 0) return true;
  }
#endif
  for (; i < text.size(); ++i) {
    if (isCssControl(static_cast<unsigned char>(text[i]))) return true;
  }
  return false;
}

bool isMark(char c) { return c == ',' || c == '.' || c == '#' || c == ' '; }

// The position of the first ",", ".", "#" or space at or after i, or n.
size_t nextMark(const char* b, size_t i, size_t n) {
#if defined(CSSFILTER_CSS_SSE2)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = simd::load(b + i);
    const __m128i marks = _mm_or_si128(_mm_or_si128(simd::eq(v, ','), simd::eq(v, '.')),
                                       _mm_or_si128(simd::eq(v, '#'), simd::eq(v, ' ')));
    if (const unsigned m = simd::mask(marks); m != 0)
      return i + static_cast<size_t>(std::countr_zero(m));
  }
#endif
  while (i < n && !isMark(b[i])) ++i;
  return i;
}

}  // namespace

std::string_view SelectorListBuilder::normalise(std::string_view piece) {
  if (piece.size() < 2) return piece;
  // Without control characters the only white space is the space itself.
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && piece[first] == ' ') ++first;
  while (last > first && piece[last - 1] == ' ') --last;
  const std::string_view trimmed = piece.substr(first, last - first);

  // Without inner spaces there is nothing to collapse and no space around a
  // combinator: the trimmed piece is the answer.
  if (trimmed.find(' ') == std::string_view::npos) return trimmed;

  // One pass does the run collapsing and the combinator rule together: the
  // output so far is exactly the text in front of the byte being looked at,
  // so "the byte before" is its last byte, and a run continuation is a
  // space whose predecessor in the input was a space.
  if (normalised_.size() < trimmed.size()) normalised_.resize(trimmed.size());
  char* const begin = normalised_.data();
  char* out = begin;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == ' ') {
      if (i > 0 && trimmed[i - 1] == ' ') continue;
      *out++ = c;
    } else if (c == '>' || c == '+') {
      if (out != begin && out[-1] == ' ') --out;
      *out++ = c;
      if (i + 1 < trimmed.size() && trimmed[i + 1] == ' ') ++i;
    } else {
      *out++ = c;
    }
  }
  return std::string_view(begin, static_cast<size_t>(out - begin));
}

bool SelectorListBuilder::build(std::string_view prelude, SelectorList& list) {
  if (prelude.empty()) return false;
  // The lexer leaves no control characters; any other caller's are dropped
  // first, and the pieces are then plain views into the text.
  if (containsControl(prelude)) {
    filtered_.clear();
    for (const char c : prelude) {
      if (!isCssControl(static_cast<unsigned char>(c))) filtered_.push_back(c);
    }
    prelude = filtered_;
  }
  // One pass finds the commas and, for each piece, whether it has a space
  // to normalise and where its first "." and "#" stand.  Only those four
  // bytes matter, so the scan jumps over everything else.
  constexpr size_t kNone = std::string_view::npos;
  const char* const b = prelude.data();
  const size_t n = prelude.size();
  size_t start = 0;
  size_t dot = kNone;
  size_t hash = kNone;
  bool space = false;
  size_t i = 0;
  for (;;) {
    i = nextMark(b, i, n);
    const char c = i < n ? b[i] : ',';
    if (c != ',') {
      if (c == '.' && dot == kNone) dot = i - start;
      if (c == '#' && hash == kNone) hash = i - start;
      space |= c == ' ';
      ++i;
      continue;
    }
    const std::string_view piece = prelude.substr(start, i - start);
    if (!piece.empty()) {
      std::pmr::memory_resource* const memory = list.get_allocator().resource();
      if (space) {
        list.push_back(selectorFromPiece(normalise(piece), memory));
      } else {
        list.push_back(selectorFromPiece(piece, dot, hash, memory));
      }
    }
    if (i >= n) break;
    start = ++i;
    dot = hash = kNone;
    space = false;
  }
  return true;
}

}  // namespace cssfilter::css
