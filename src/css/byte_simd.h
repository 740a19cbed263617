// 16-byte classification helpers for the scanning loops of the reader, the
// selector builder and the declaration splitter.  Each loop keeps a scalar
// path that gives the same answers, used on other targets and for the last
// bytes of a text; CSSFILTER_CSS_SSE2 tells whether these helpers exist.
// Defining CSSFILTER_CSS_NO_SIMD builds the scalar paths alone, so that they
// can be tested on machines that have the vector ones.
#ifndef CSSFILTER_CSS_BYTE_SIMD_H_
#define CSSFILTER_CSS_BYTE_SIMD_H_

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(CSSFILTER_CSS_NO_SIMD)
#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#define CSSFILTER_CSS_SSE2 1

namespace cssfilter::css::simd {

inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i eq(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

// Bytes from lo to hi, compared as unsigned.
inline __m128i inRange(__m128i v, unsigned char lo, unsigned char hi) {
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
}

// ASCII letters and digits (setting bit 5 folds "A".."Z" onto "a".."z" and
// moves no other byte into that range).
inline __m128i alnum(__m128i v) {
  return _mm_or_si128(inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'),
                      inRange(v, '0', '9'));
}

// 0 to 31 and 127.
inline __m128i control(__m128i v) {
  return _mm_or_si128(inRange(v, 0, 31), eq(v, 127));
}

// Lanes where something the reader skips may start: "/*", "<!" or "-->".
// v0, v1 and v2 are the same text loaded at offsets 0, 1 and 2.
inline __m128i skipStarts(__m128i v0, __m128i v1, __m128i v2) {
  __m128i hit = _mm_and_si128(eq(v0, '/'), eq(v1, '*'));
  hit = _mm_or_si128(hit, _mm_and_si128(eq(v0, '<'), eq(v1, '!')));
  return _mm_or_si128(hit, _mm_and_si128(_mm_and_si128(eq(v0, '-'), eq(v1, '-')), eq(v2, '>')));
}

inline unsigned mask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

// Adds to countA and countB the bytes equal to a and to b in the blocks
// whole 16-byte blocks from p, in one pass: lane counters, summed before any
// can pass 255.
inline void countEqual(const char* p, size_t blocks, char a, char b, size_t& countA,
                       size_t& countB) {
  const __m128i zero = _mm_setzero_si128();
  while (blocks != 0) {
    const size_t run = blocks < 255 ? blocks : 255;
    __m128i lanesA = zero;
    __m128i lanesB = zero;
    for (size_t i = 0; i < run; ++i, p += 16) {
      const __m128i v = load(p);
      lanesA = _mm_sub_epi8(lanesA, eq(v, a));
      lanesB = _mm_sub_epi8(lanesB, eq(v, b));
    }
    const __m128i sumsA = _mm_sad_epu8(lanesA, zero);
    const __m128i sumsB = _mm_sad_epu8(lanesB, zero);
    countA += static_cast<size_t>(_mm_cvtsi128_si32(sumsA)) +
              static_cast<size_t>(_mm_extract_epi16(sumsA, 4));
    countB += static_cast<size_t>(_mm_cvtsi128_si32(sumsB)) +
              static_cast<size_t>(_mm_extract_epi16(sumsB, 4));
    blocks -= run;
  }
}

// Number of leading bytes whose lane is set in m (a 16-bit movemask).
inline unsigned leadingSet(unsigned m) { return static_cast<unsigned>(std::countr_one(m)); }

}  // namespace cssfilter::css::simd

#endif

#endif  // CSSFILTER_CSS_BYTE_SIMD_H_
