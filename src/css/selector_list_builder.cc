#include "css/selector_list_builder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "css/byte_gather.h"
#include "css/byte_simd.h"
#include "css/char_class.h"

namespace cssfilter::css {
namespace {

// The bytes of one block of up to 64 bytes of prelude that the builder
// looks at, one bit per byte (bit i: byte i).  Most preludes fit in one
// block, so the bit work of a block (the pairs of spaces, the walk from
// comma to comma) is done once per prelude rather than once per 16 bytes.
struct BlockMarks {
  uint64_t commas;
  uint64_t dots;
  uint64_t hashes;
  uint64_t spaces;
  uint64_t combinators;  // ">" and "+"
  uint64_t controls;
};

constexpr size_t kBlock = 64;

#if defined(CSSFILTER_CSS_SSE2)
// The n < 16 bytes at p in the low lanes, zeros above, read without
// touching a byte past p + n (most preludes are this short).
__m128i loadShort(const char* p, size_t n) {
  const uint64_t lo = gatherBytes(p, std::min<size_t>(n, 8));
  const uint64_t hi = n > 8 ? gatherLastBytes(p + n, n - 8) : 0;
  return _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
}

// Adds the marks of the 16 bytes in v, of which the lanes in valid count,
// as the bits from at up.  Inlined at each step, where at and valid are
// often constants.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline void addMarks(BlockMarks& m, __m128i v, uint64_t valid, size_t at) {
  const auto lanes = [&](__m128i hits) {
    return (static_cast<uint64_t>(simd::mask(hits)) & valid) << at;
  };
  m.commas |= lanes(simd::eq(v, ','));
  m.dots |= lanes(simd::eq(v, '.'));
  m.hashes |= lanes(simd::eq(v, '#'));
  m.spaces |= lanes(simd::eq(v, ' '));
  m.combinators |= lanes(_mm_or_si128(simd::eq(v, '>'), simd::eq(v, '+')));
  m.controls |= lanes(simd::control(v));
}
#endif

BlockMarks marksOf(const char* p, size_t n) {
  BlockMarks m{};
#if defined(CSSFILTER_CSS_SSE2)
  // Sixteen bytes a step.  A block shorter than that is loaded without
  // reading past it, its zero lanes past n masked off; most preludes are
  // one such step, taken on its own.
  if (n < 16) {
    addMarks(m, loadShort(p, n), (uint64_t{1} << n) - 1, 0);
    return m;
  }
  size_t at = 0;
  for (; at + 16 <= n; at += 16) addMarks(m, simd::load(p + at), 0xFFFFu, at);
  // The rest as the sixteen bytes that end the block: the lanes it shares
  // with the step before set the bits that step set already.
  if (at < n) addMarks(m, simd::load(p + n - 16), 0xFFFFu, n - 16);
#else
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const uint64_t bit = uint64_t{1} << i;
    if (c == ',') m.commas |= bit;
    if (c == '.') m.dots |= bit;
    if (c == '#') m.hashes |= bit;
    if (c == ' ') m.spaces |= bit;
    if (c == '>' || c == '+') m.combinators |= bit;
    if (isCssControl(c)) m.controls |= bit;
  }
#endif
  return m;
}

// The spaces of a block that normalising removes whatever else the piece
// holds: one followed by a space or a combinator, or preceded by a
// combinator.  carrySpace and carryCombinator tell what the last byte of the
// block before was; a pair across the boundary is marked at this block's
// first byte, which belongs to the same piece (a comma is neither).
uint64_t collapsingSpaces(const BlockMarks& m, bool carrySpace, bool carryCombinator) {
  const uint64_t next = (m.spaces | m.combinators) >> 1;
  const uint64_t previous = (m.combinators << 1) | (carryCombinator ? 1u : 0u);
  const uint64_t across = carrySpace ? (m.spaces | m.combinators) & 1u : 0u;
  return (m.spaces & (next | previous)) | across;
}

// The piece with its spaces trimmed at both ends, as normalise gives a
// piece in which no space is to be collapsed or removed.
std::string_view trimmed(std::string_view piece, size_t& dot, size_t& hash) {
  if (piece.size() < 2) return piece;
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && piece[first] == ' ') ++first;
  while (last > first && piece[last - 1] == ' ') --last;
  if (dot != std::string_view::npos) dot -= first;
  if (hash != std::string_view::npos) hash -= first;
  return piece.substr(first, last - first);
}

}  // namespace

std::string_view SelectorListBuilder::normalise(std::string_view piece) {
  size_t dot = piece.find('.');
  size_t hash = piece.find('#');
  return normalise(piece, dot, hash);
}

std::string_view SelectorListBuilder::normalise(std::string_view piece, size_t& dot,
                                                size_t& hash) {
  constexpr size_t kNone = std::string_view::npos;
  if (piece.size() < 2) return piece;
  // Without control characters the only white space is the space itself.
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && piece[first] == ' ') ++first;
  while (last > first && piece[last - 1] == ' ') --last;
  const std::string_view trimmed = piece.substr(first, last - first);
  // The trimmed spaces stand before the marks, if at all.
  if (dot != kNone) dot -= first;
  if (hash != kNone) hash -= first;

  // Without inner spaces there is nothing to collapse and no space around a
  // combinator: the trimmed piece is the answer.
  if (trimmed.find(' ') == std::string_view::npos) return trimmed;

  // The piece is words between runs of spaces (it starts and ends with a
  // word now).  Collapsing each run to one space and removing the spaces
  // beside ">" and "+" comes to this: a run becomes one space unless the
  // byte before it or the byte after it is ">" or "+", and then it goes.
  // So the words are copied a word at a time, and only the runs are looked
  // at.
  // Words are copied eight bytes a step, a whole step stored even where a
  // word ends inside it: the output needs that much room past its end.
  constexpr size_t kStep = 8;
  if (normalised_.size() < trimmed.size() + kStep) normalised_.resize(trimmed.size() + kStep);
  const auto isCombinator = [](char c) { return c == '>' || c == '+'; };
  const char* const in = trimmed.data();
  const size_t n = trimmed.size();
  char* const begin = normalised_.data();
  char* out = begin;
  size_t removed = 0;  // bytes of the input before i that the output lacks
  const size_t dotAt = dot;
  const size_t hashAt = hash;
  for (size_t i = 0; i < n;) {
    const size_t word = i;
    // Eight bytes at a time while they lie in the piece: the lowest zero
    // byte of the word xor spaces (the lowest byte the test marks) is the
    // first space.
    while (i + kStep <= n) {
      uint64_t w;
      std::memcpy(&w, in + i, kStep);
      std::memcpy(out, &w, kStep);
      const uint64_t x = w ^ 0x2020202020202020ull;
      const uint64_t spaces = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
      const size_t kept = spaces == 0 ? kStep : static_cast<size_t>(std::countr_zero(spaces)) / 8;
      out += kept;
      i += kept;
      if (kept != kStep) break;
    }
    while (i < n && in[i] != ' ') *out++ = in[i++];
    // A mark is always kept, and only spaces before it were removed.
    if (dotAt >= word && dotAt < i) dot = dotAt - removed;
    if (hashAt >= word && hashAt < i) hash = hashAt - removed;
    if (i == n) break;
    const size_t run = i;
    while (in[i] == ' ') ++i;  // the piece ends in a word
    const bool keep = !isCombinator(in[run - 1]) && !isCombinator(in[i]);
    if (keep) *out++ = ' ';
    removed += (i - run) - (keep ? 1 : 0);
  }
  return std::string_view(begin, static_cast<size_t>(out - begin));
}

bool SelectorListBuilder::build(std::string_view prelude, SelectorList& list) {
  if (prelude.empty()) return false;
  const size_t before = list.size();
  if (buildPieces(prelude, list)) return true;
  // The lexer leaves no control characters; any other caller's are dropped
  // first, and the pieces are then cut from what is left.  The rare text
  // that has them is built again from the start.
  while (list.size() > before) list.pop_back();
  filtered_.clear();
  for (const char c : prelude) {
    if (!isCssControl(static_cast<unsigned char>(c))) filtered_.push_back(c);
  }
  buildPieces(filtered_, list);
  return true;
}

bool SelectorListBuilder::buildPieces(std::string_view prelude, SelectorList& list) {
  // One pass, a block at a time, finds the commas and, for each piece,
  // whether it has a space to normalise and where its first "." and "#"
  // stand: each block gives a bit mask per mark, and a piece's part of a
  // block is the bits between its start and the next comma.  Only those
  // bytes matter, so nothing is branched on per byte.
  constexpr size_t kNone = std::string_view::npos;
  std::pmr::memory_resource* const memory = list.get_allocator().resource();
  const char* const b = prelude.data();
  const size_t n = prelude.size();
  size_t start = 0;
  size_t dot = kNone;
  size_t hash = kNone;
  bool space = false;
  // Whether the piece has a space that normalising collapses or removes;
  // most pieces have single spaces between words ("ul li a") and are then
  // only trimmed, with no copy.  Marked conservatively at the piece's ends,
  // where such spaces are trimmed anyway.
  bool collapse = false;
  bool carrySpace = false;
  bool carryCombinator = false;
  const auto emit = [&](size_t end) {
    std::string_view piece(b + start, end - start);
    if (piece.empty()) return;
    if (collapse) {
      piece = normalise(piece, dot, hash);
    } else if (space) {
      piece = trimmed(piece, dot, hash);
    }
    list.push_back(selectorFromPiece(piece, dot, hash, memory));
  };
  for (size_t base = 0; base < n; base += kBlock) {
    BlockMarks m = marksOf(b + base, std::min(kBlock, n - base));
    if (m.controls != 0) return false;
    const uint64_t collapsing = collapsingSpaces(m, carrySpace, carryCombinator);
    carrySpace = (m.spaces >> (kBlock - 1) & 1u) != 0;
    carryCombinator = (m.combinators >> (kBlock - 1) & 1u) != 0;
    // Bits of this block that belong to the current piece: a piece that
    // ends in this block hands the bits after its comma to the next one.
    uint64_t own = ~uint64_t{0};
    for (;;) {
      const uint64_t comma = m.commas & (uint64_t{0} - m.commas);  // the lowest, or 0
      const uint64_t inPiece = own & (comma != 0 ? comma - 1 : ~uint64_t{0});
      if (dot == kNone && (m.dots & inPiece) != 0)
        dot = base + static_cast<size_t>(std::countr_zero(m.dots & inPiece)) - start;
      if (hash == kNone && (m.hashes & inPiece) != 0)
        hash = base + static_cast<size_t>(std::countr_zero(m.hashes & inPiece)) - start;
      space |= (m.spaces & inPiece) != 0;
      collapse |= (collapsing & inPiece) != 0;
      if (comma == 0) break;
      const size_t at = base + static_cast<size_t>(std::countr_zero(comma));
      emit(at);
      start = at + 1;
      dot = hash = kNone;
      space = false;
      collapse = false;
      own = ~(comma | (comma - 1));
      m.commas &= m.commas - 1;
    }
  }
  emit(n);
  return true;
}

}  // namespace cssfilter::css
