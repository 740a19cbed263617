#include "css/declaration_splitter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "css/byte_simd.h"
#include "css/char_class.h"

namespace cssfilter::css {
namespace {

// Bytes 128 to 255 are the code page's letters and signs ("Süß"), kept as
// letters are; what a property or value cannot use, validation drops later.
constexpr bool isHighByte(unsigned char c) { return c >= 0x80; }

constexpr bool isNameByte(unsigned char c) {
  return isAsciiAlnum(c) || isHighByte(c) || c == '-' || c == '*';
}

constexpr bool isValueByte(unsigned char c) {
  switch (c) {
    case '#': case '.': case '-': case '(': case ')': case ',':
    case '"': case '\'': case '%': case '/':
      return true;
    default:
      return isAsciiAlnum(c) || isHighByte(c);
  }
}

// What the byte loops do with a byte met outside a vector run.  The roles
// are single bits and tested as such: a chain of equality tests on one
// value is what compilers turn into a jump table, whose indirect jump is
// predicted worse than these few branches.
enum ByteRole : uint8_t {
  kDrop = 0,        // left out
  kKeep = 1,        // part of the name or value
  kSpace = 2,       // kept as one space once the value has begun
  kColon = 4,       // ends the name
  kSemicolon = 8,   // ends the pair
  kBlockEnd = 16,   // "}", which ends a block read in the text
  kSkipCheck = 32,  // in the text, a byte of "/*", "<!" or "-->" (see skipNear)
};

// In the text, "}" ends the block and control characters are left out; a
// filtered block holds neither, but split() also takes any other block,
// whose tabs and line breaks count as white space.  Of the bytes that may
// belong to something the reader skips, each role table marks one byte of
// every such sequence that a vector run of its kind stops at: "/" (not a
// name byte) and "*" (not a value byte) for "/*", "<" for "<!", ">" for
// "-->".  A "-" or "*" inside a run is thus never missed: the sequence it
// belongs to is caught at its marked byte.
template <bool kInText>
constexpr uint8_t nameRole(unsigned char c) {
  if (isNameByte(c)) return kKeep;
  if (c == ':') return kColon;
  if (c == ';') return kSemicolon;
  if (kInText && c == '}') return kBlockEnd;
  if (kInText && (c == '/' || c == '<' || c == '>')) return kSkipCheck;
  return kDrop;
}

template <bool kInText>
constexpr uint8_t valueRole(unsigned char c) {
  if (isValueByte(c)) return kKeep;
  if (c == ';') return kSemicolon;
  if (kInText ? c == ' ' : isCssSpace(c)) return kSpace;
  if (kInText && c == '}') return kBlockEnd;
  if (kInText && (c == '*' || c == '<' || c == '>')) return kSkipCheck;
  return kDrop;
}

template <bool kInText>
constexpr auto kNameRole = byteTable(nameRole<kInText>);
template <bool kInText>
constexpr auto kValueRole = byteTable(valueRole<kInText>);

// True when the kSkipCheck byte at i belongs to a "/*", "<!" or "-->" that
// lies in [start, n).  Every comment and marker the reader skips begins so
// ("<!" also without the "--" the reader wants, which only costs a needless
// stop); a sequence begun before start was the reader's business.
inline bool skipNear(const char* b, size_t start, size_t i, size_t n) {
  switch (b[i]) {
    case '/':
      return i + 1 < n && b[i + 1] == '*';
    case '*':
      return i > start && b[i - 1] == '/';
    case '<':
      return i + 1 < n && b[i + 1] == '!';
    default:  // '>'
      return i - start >= 2 && b[i - 1] == '-' && b[i - 2] == '-';
  }
}

// Name and value are written through plain pointers; the slack lets a
// 16-byte store run past the bytes it keeps.
constexpr size_t kSlack = 16;

// Grows buffer, which holds length bytes, to room for a store after them
// (at least doubling it); updates room and gives the new data pointer.
char* grow(std::string& buffer, size_t length, size_t& room) {
  buffer.resize(std::max(length + kSlack, 2 * buffer.size()));
  room = buffer.size();
  return buffer.data();
}

}  // namespace

#if defined(CSSFILTER_CSS_SSE2)
namespace {

// Whether a vector run may start at a byte.
constexpr auto kNameByte = byteTable(isNameByte);
constexpr auto kValueByte = byteTable(isValueByte);

// Lanes holding name bytes: letters, digits, bytes 128 to 255, "-" and "*".
// A lane's top bit is what the mask takes, so or-ing the text itself in
// marks the high bytes.
inline unsigned nameLanes(__m128i v) {
  return simd::mask(_mm_or_si128(
      _mm_or_si128(simd::alnum(v), v), _mm_or_si128(simd::eq(v, '-'), simd::eq(v, '*'))));
}

// Lanes holding value bytes or a space: letters, digits, bytes 128 to 255,
// and of the range " " to "/" all but "!", "$", "&", "*" and "+".
inline unsigned valueLanes(__m128i v) {
  __m128i punct = simd::inRange(v, ' ', '/');
  const __m128i dropped = _mm_or_si128(
      _mm_or_si128(simd::eq(v, '!'), simd::eq(v, '$')),
      _mm_or_si128(simd::eq(v, '&'), _mm_or_si128(simd::eq(v, '*'), simd::eq(v, '+'))));
  punct = _mm_andnot_si128(dropped, punct);
  return simd::mask(_mm_or_si128(_mm_or_si128(simd::alnum(v), v), punct));
}

}  // namespace
#endif

void DeclarationSplitter::split(std::string_view block, DeclarationList& list,
                                DeclarationSink sink) {
  if (block.empty()) return;
  splitFrom<false>(block.data(), 0, block.size(), list, sink);
}

InTextSplit DeclarationSplitter::splitInText(std::string_view text, size_t start,
                                             DeclarationList& list, DeclarationSink sink) {
  return splitFrom<true>(text.data(), start, text.size(), list, sink);
}

// b[start, n) is the block (kInText false) or the text from the block's
// first byte on (kInText true).  The two differ only in the role tables, in
// how the last bytes before n are loaded and in how the name and value
// buffers are sized.
template <bool kInText>
InTextSplit DeclarationSplitter::splitFrom(const char* b, size_t start, size_t n,
                                           DeclarationList& list, DeclarationSink sink) {
  // A filtered block's pairs never outgrow it, so the buffers are sized
  // once for it; in the text the block's size is not known beforehand, so
  // the room is checked before every write instead, which keeps them as
  // small as the longest pair.
  if constexpr (!kInText) {
    if (name_.size() < n + kSlack) name_.resize(n + kSlack);
    if (value_.size() < n + kSlack) value_.resize(n + kSlack);
  }
  char* name = name_.data();
  char* value = value_.data();
  size_t nameRoom = name_.size();
  size_t valueRoom = value_.size();
#if defined(CSSFILTER_CSS_SSE2)
  constexpr size_t kLanes = 16;
  // A 16-byte load must stay inside memory we may read.  In the text the
  // last 16 bytes of the text go byte by byte: that is the end of one block
  // per parse.  A filtered block is short and the same holds for every one,
  // so its last 16 bytes (all of a shorter one) also stand in a zero-padded
  // copy, read once a load would pass its end.  A zero byte is neither a
  // name nor a value byte, so no run passes the end.
  alignas(kLanes) char tail[2 * kLanes];
  size_t tailStart = 0;
  if constexpr (!kInText) {
    tailStart = n >= kLanes ? n - kLanes : 0;
    simd::store(tail + kLanes, _mm_setzero_si128());
    if (n >= kLanes) {
      simd::store(tail, simd::load(b + tailStart));
    } else {
      simd::store(tail, _mm_setzero_si128());
      std::memcpy(tail, b, n);
    }
  }
  // Whether the 16 bytes at at are to be loaded, and the load.  (A flag and
  // a value rather than one call that fills a vector passed by reference,
  // which kept the vector in memory, a store and a load on every step.)
  auto loadable = [&](size_t at) {
    if constexpr (kInText) return at + kLanes <= n;
    return true;
  };
  auto loadAt = [&](size_t at) {
    if constexpr (kInText) return simd::load(b + at);
    return at + kLanes <= n ? simd::load(b + at) : simd::load(tail + (at - tailStart));
  };
#endif
  constexpr auto& nameRoles = kNameRole<kInText>;
  constexpr auto& valueRoles = kValueRole<kInText>;

  size_t i = start;
  while (i < n) {
    // The name, up to the first ":".  A ";" first ends a pair without value.
    size_t pairStart = i;
    size_t nameLength = 0;
    bool colon = false;
    // The line break and indentation before a name are dropped bytes: a
    // tight loop passes them before the loop that tells every role apart.
    while (i < n && nameRoles[static_cast<unsigned char>(b[i])] == kDrop) ++i;
    while (i < n) {
#if defined(CSSFILTER_CSS_SSE2)
      // Vector copy only from a name byte on: the spaces and punctuation
      // between pairs would make it fail at once.
      if (kNameByte[static_cast<unsigned char>(b[i])] && loadable(i)) {
        if (kInText && nameLength + kSlack > nameRoom) name = grow(name_, nameLength, nameRoom);
        const __m128i v = loadAt(i);
        const unsigned kept = simd::leadingSet(nameLanes(v));  // at least the byte at i
        simd::store(name + nameLength, v);
        nameLength += kept;
        i += kept;
        // A name run mostly ends at its ":"; taken here, the byte skips
        // the loop's tests and table look-up.
        if (i < n && b[i] == ':') {
          ++i;
          colon = true;
          break;
        }
        continue;
      }
#endif
      // Dropped bytes (the white space between pairs) are the most common
      // here, so they are tested first.
      const auto c = static_cast<unsigned char>(b[i]);
      const uint8_t role = nameRoles[c];
      if (role == kDrop) {
      } else if (role & kColon) {
        ++i;
        colon = true;
        break;
      } else if (role & kSemicolon) {
        nameLength = 0;
        pairStart = i + 1;
      } else if (role & kKeep) {
        if (kInText && nameLength + kSlack > nameRoom) name = grow(name_, nameLength, nameRoom);
        name[nameLength++] = static_cast<char>(c);
      } else if (kInText && (role & kBlockEnd)) {
        return {i, true};
      } else if (kInText && (role & kSkipCheck) && skipNear(b, start, i, n)) {
        return {pairStart, false};
      }
      ++i;
    }
    if (!colon) break;

    // The value, up to ";" or the end of the block.  A space is kept as it
    // stands once the value has begun, so a run of value bytes and spaces
    // that starts after the first value byte is copied whole.
    size_t valueLength = 0;
    bool blockEnd = false;
    // Most values follow ": ": a space before the value's first byte is
    // dropped, as the loop below would drop it.
    if (i < n && b[i] == ' ') ++i;
    while (i < n) {
#if defined(CSSFILTER_CSS_SSE2)
      if ((kValueByte[static_cast<unsigned char>(b[i])] || (valueLength != 0 && b[i] == ' ')) &&
          loadable(i)) {
        if (kInText && valueLength + kSlack > valueRoom)
          value = grow(value_, valueLength, valueRoom);
        const __m128i v = loadAt(i);
        const unsigned kept = simd::leadingSet(valueLanes(v));  // at least the byte at i
        simd::store(value + valueLength, v);
        valueLength += kept;
        i += kept;
        // The same for the ";" that mostly ends a value run.
        if (i < n && b[i] == ';') {
          ++i;
          break;
        }
        continue;
      }
#endif
      const auto c = static_cast<unsigned char>(b[i]);
      const uint8_t role = valueRoles[c];
      if (role & kSemicolon) {
        ++i;
        break;
      }
      if ((role & kKeep) || ((role & kSpace) && valueLength != 0)) {
        if (kInText && valueLength + kSlack > valueRoom)
          value = grow(value_, valueLength, valueRoom);
        value[valueLength++] = (role & kKeep) ? static_cast<char>(c) : ' ';
      } else if (kInText && (role & kBlockEnd)) {
        blockEnd = true;
        break;
      } else if (kInText && (role & kSkipCheck) && skipNear(b, start, i, n)) {
        return {pairStart, false};
      }
      ++i;
    }
    if (nameLength != 0 && valueLength != 0)
      sink(list, std::string_view(name, nameLength), std::string_view(value, valueLength));
    if (blockEnd) return {i, true};
  }
  return {n, true};
}

}  // namespace cssfilter::css
