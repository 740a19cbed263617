#include "css/declaration_splitter.h"

#include <cstring>

#include "css/byte_simd.h"
#include "css/char_class.h"

namespace cssfilter::css {
namespace {

constexpr auto kNameByte = byteTable([](unsigned char c) -> uint8_t {
  return isAsciiAlnum(c) || c == '-' || c == '*';
});

constexpr bool isValueByte(unsigned char c) {
  switch (c) {
    case '#': case '.': case '-': case '(': case ')': case ',':
    case '"': case '\'': case '%': case '/':
      return true;
    default:
      return isAsciiAlnum(c);
  }
}

constexpr auto kValueByte = byteTable([](unsigned char c) -> uint8_t { return isValueByte(c); });

}  // namespace

#if defined(CSSFILTER_CSS_SSE2)
namespace {

// Lanes holding name bytes: letters, digits, "-" and "*".
inline unsigned nameLanes(__m128i v) {
  return simd::mask(_mm_or_si128(simd::alnum(v), _mm_or_si128(simd::eq(v, '-'), simd::eq(v, '*'))));
}

// Lanes holding value bytes or a space: letters, digits, and of the range
// " " to "/" all but "!", "$", "&", "*" and "+".
inline unsigned valueLanes(__m128i v) {
  __m128i punct = simd::inRange(v, ' ', '/');
  const __m128i dropped = _mm_or_si128(
      _mm_or_si128(simd::eq(v, '!'), simd::eq(v, '$')),
      _mm_or_si128(simd::eq(v, '&'), _mm_or_si128(simd::eq(v, '*'), simd::eq(v, '+'))));
  punct = _mm_andnot_si128(dropped, punct);
  return simd::mask(_mm_or_si128(simd::alnum(v), punct));
}

}  // namespace
#endif

void DeclarationSplitter::split(std::string_view block, DeclarationList& list,
                                DeclarationSink sink) {
  splitBlock<false>(block, list, sink);
}

void DeclarationSplitter::splitRaw(std::string_view block, DeclarationList& list,
                                   DeclarationSink sink) {
  splitBlock<true>(block, list, sink);
}

template <bool kRaw>
void DeclarationSplitter::splitBlock(std::string_view block, DeclarationList& list,
                                     DeclarationSink sink) {
  const char* b = block.data();
  const size_t n = block.size();
  if (n == 0) return;
  // Name and value never outgrow the block, so both are written through
  // plain pointers into buffers sized once for it; the slack lets a 16-byte
  // store run past the bytes it keeps.
  constexpr size_t kSlack = 16;
  if (name_.size() < n + kSlack) name_.resize(n + kSlack);
  if (value_.size() < n + kSlack) value_.resize(n + kSlack);
  char* const name = name_.data();
  char* const value = value_.data();
#if defined(CSSFILTER_CSS_SSE2)
  // The last 16 bytes of the block (all of a shorter one) also stand in a
  // zero-padded copy, so that a 16-byte load from any position of the
  // block stays inside memory we may read: from the block while 16 bytes
  // remain, from the copy after.  A zero byte is neither a name nor a value
  // byte, so no run passes the end.  Without this the last 16 bytes of
  // every block, a good part of short blocks, went byte by byte.
  constexpr size_t kLanes = 16;
  alignas(kLanes) char tail[2 * kLanes];
  const size_t tailStart = n >= kLanes ? n - kLanes : 0;
  simd::store(tail + kLanes, _mm_setzero_si128());
  if (n >= kLanes) {
    simd::store(tail, simd::load(b + tailStart));
  } else {
    simd::store(tail, _mm_setzero_si128());
    std::memcpy(tail, b, n);
  }
  auto load = [&](size_t at) {
    return at + kLanes <= n ? simd::load(b + at) : simd::load(tail + (at - tailStart));
  };
#endif

  size_t i = 0;
  while (i < n) {
    // The name, up to the first ":".  A ";" first ends a pair without value.
    size_t nameLength = 0;
    bool colon = false;
    while (i < n) {
#if defined(CSSFILTER_CSS_SSE2)
      // Vector copy only from a name byte on: the spaces and punctuation
      // between pairs would make it fail at once.
      if (kNameByte[static_cast<unsigned char>(b[i])]) {
        const __m128i v = load(i);
        if (const unsigned kept = simd::leadingSet(nameLanes(v)); kept != 0) {
          simd::store(name + nameLength, v);
          nameLength += kept;
          i += kept;
          continue;
        }
      }
#endif
      const auto c = static_cast<unsigned char>(b[i++]);
      if (kNameByte[c]) {
        name[nameLength++] = static_cast<char>(c);
      } else if (c == ':') {
        colon = true;
        break;
      } else if (c == ';') {
        nameLength = 0;
      }
    }
    if (!colon) break;

    // The value, up to ";" or the end of the block.  A space is kept as it
    // stands once the value has begun, so a run of value bytes and spaces
    // that starts after the first value byte is copied whole.
    size_t valueLength = 0;
    while (i < n) {
#if defined(CSSFILTER_CSS_SSE2)
      if (kValueByte[static_cast<unsigned char>(b[i])] || (valueLength != 0 && b[i] == ' ')) {
        const __m128i v = load(i);
        if (const unsigned kept = simd::leadingSet(valueLanes(v)); kept != 0) {
          simd::store(value + valueLength, v);
          valueLength += kept;
          i += kept;
          continue;
        }
      }
#endif
      const auto c = static_cast<unsigned char>(b[i++]);
      if (kValueByte[c]) {
        value[valueLength++] = static_cast<char>(c);
      } else if (c == ';') {
        break;
      } else if ((kRaw ? c == ' ' : isCssSpace(c)) && valueLength != 0) {
        value[valueLength++] = ' ';
      }
    }
    if (nameLength != 0 && valueLength != 0)
      sink(list, std::string_view(name, nameLength), std::string_view(value, valueLength));
  }
}

}  // namespace cssfilter::css
