#include "css/css_reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "css/byte_simd.h"
#include "css/char_class.h"

namespace cssfilter::css {
namespace {

// How the collecting loops treat a byte.  kPlain bytes are copied in runs;
// kMaybeSkip bytes ("/", "<", "-") need a look at what follows, since only a
// real comment or marker stops a run; kStop bytes (terminators, "@" in a
// prelude, control characters) always stop it.
constexpr uint8_t kPlain = 0;
constexpr uint8_t kMaybeSkip = 1;
constexpr uint8_t kStop = 2;

constexpr uint8_t commonClass(unsigned char c) {
  if (isCssControl(c)) return kStop;
  if (c == '/' || c == '<' || c == '-') return kMaybeSkip;
  return kPlain;
}

constexpr auto kPreludeClass = byteTable([](unsigned char c) -> uint8_t {
  return (c == '{' || c == ';' || c == '@') ? kStop : commonClass(c);
});

constexpr auto kBlockClass =
    byteTable([](unsigned char c) -> uint8_t { return c == '}' ? kStop : commonClass(c); });

constexpr auto kSpaceByte = byteTable(isCssSpace);

// Markers are looked at only while this many bytes remain, so a marker in
// the last four bytes of the text is read as ordinary text.
constexpr size_t kMarkerWindow = 5;

bool startsWith(const char* p, const char* literal, size_t length) {
  return std::memcmp(p, literal, length) == 0;
}

}  // namespace

bool CssReader::looksLikeHtml(std::string_view text) {
  auto beginsWith = [text](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (asciiLower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
        return false;
    }
    return true;
  };
  return beginsWith("<html") || beginsWith("<!doctype");
}

inline bool CssReader::skippableAt(size_t pos) const {
  const char* p = text_.data() + pos;
  const size_t left = text_.size() - pos;
  switch (*p) {
    case '/':
      return left >= 2 && p[1] == '*';
    case '<':
      return left >= kMarkerWindow && startsWith(p, "<!--", 4);
    case '-':
      return left >= kMarkerWindow && startsWith(p, "-->", 3);
    default:
      return false;
  }
}

// Every comment and marker begins with "/", "<" or "-", and most chunks begin
// with none of them: those are told apart here, without a call.
inline void CssReader::skipCommentsAndMarkers() {
  if (atEnd()) return;
  const char c = text_[pos_];
  if (c == '/' || c == '<' || c == '-') skipFromCandidate();
}

void CssReader::skipFromCandidate() {
  const size_t n = text_.size();
  while (n - pos_ >= 2 && text_[pos_] == '/' && text_[pos_ + 1] == '*') {
    // "/*/" does not close itself: the search starts after the opener.
    const size_t close = text_.find("*/", pos_ + 2);
    pos_ = close == std::string_view::npos ? n : close + 2;
  }
  if (n - pos_ >= kMarkerWindow) {
    if (startsWith(text_.data() + pos_, "<!--", 4)) pos_ += 4;
    if (n - pos_ >= 3 && startsWith(text_.data() + pos_, "-->", 3)) pos_ += 3;
  }
}

#if defined(CSSFILTER_CSS_SSE2)
// Steps over the text 16 bytes at a time from pos and stops at the first
// lane that hits(v0, v1, v2) sets, where v0, v1 and v2 are the text loaded
// at the position and the two after it (so "/*", "<!" and "-->" count only
// where they really start), and gives true; with fewer than 18 bytes left
// it stops where it is and gives false.  A lane it stops at is one the
// caller's byte loop stops at too.
template <typename Hits>
bool skipPlainBlocks(const char* b, size_t& pos, size_t n, Hits hits) {
  while (pos + 18 <= n) {
    const __m128i v0 = simd::load(b + pos);
    const __m128i v1 = simd::load(b + pos + 1);
    const __m128i v2 = simd::load(b + pos + 2);
    if (const unsigned m = simd::mask(hits(v0, v1, v2)); m != 0) {
      pos += static_cast<size_t>(std::countr_zero(m));
      return true;
    }
    pos += 16;
  }
  return false;
}
#endif

// Finds the first byte at or after pos that may need more than copying: a
// terminator, a control character, "@" in a prelude, or a "/*", "<!" or "-->"
// that may begin a skip.  Gives n when there is none.  Bytes before the
// result are plain, so the caller copies them as one run.
template <bool kPrelude>
size_t findCandidate(const char* b, size_t pos, size_t n) {
#if defined(CSSFILTER_CSS_SSE2)
  // A lane that hits is a byte the loop below stops at: no need to look
  // at it again.
  const bool stopped = skipPlainBlocks(b, pos, n, [](__m128i v0, __m128i v1, __m128i v2) {
    __m128i hit = simd::control(v0);
    if constexpr (kPrelude) {
      hit = _mm_or_si128(hit, _mm_or_si128(simd::eq(v0, '{'), simd::eq(v0, ';')));
      hit = _mm_or_si128(hit, simd::eq(v0, '@'));
    } else {
      hit = _mm_or_si128(hit, simd::eq(v0, '}'));
    }
    return _mm_or_si128(hit, simd::skipStarts(v0, v1, v2));
  });
  if (stopped) return pos;
#endif
  const auto& cls = kPrelude ? kPreludeClass : kBlockClass;
  while (pos < n && cls[static_cast<unsigned char>(b[pos])] == kPlain) ++pos;
  return pos;
}

// Both collecting loops follow one rule per byte: skip comments and markers
// at the cursor, stop at a terminator, keep the byte unless it is a control
// character.  Plain bytes can neither start a skip nor stop the chunk, so
// runs of them are copied at once; control characters cannot start a skip
// either and are simply left out of the runs.  After a skip the byte at the
// cursor is taken as it stands, without a second skip, as the single step
// takes it.
template <bool kPrelude>
void CssReader::collect() {
  const char* b = text_.data();
  const size_t n = text_.size();
  size_t pos = pos_;
  size_t run = pos;
  for (;;) {
    pos = findCandidate<kPrelude>(b, pos, n);
    if (pos >= n) break;
    const auto c = static_cast<unsigned char>(b[pos]);
    if (isCssControl(c)) {
      chunk_.append(b + run, pos - run);
      run = ++pos;
      continue;
    }
    if (kPrelude ? (c == '{' || c == ';') : c == '}') break;
    if (kPrelude && c == '@') {
      state_ = LexerState::kAtRule;
      ++pos;
      continue;
    }
    if (!skippableAt(pos)) {  // "<!" without "--", or a marker too near the end
      ++pos;
      continue;
    }
    chunk_.append(b + run, pos - run);
    pos_ = pos;
    skipCommentsAndMarkers();
    pos = pos_;
    run = pos;
    if (pos >= n) break;
    const auto next = static_cast<unsigned char>(b[pos]);
    if (kPrelude ? (next == '{' || next == ';') : next == '}') break;
    if (kPrelude && next == '@') state_ = LexerState::kAtRule;
    if (!isCssControl(next)) chunk_.push_back(static_cast<char>(next));
    run = ++pos;
  }
  // Nothing kept before the last run: the chunk is that run of the text,
  // viewed rather than copied.
  if (chunk_.empty()) {
    view_ = text_.substr(run, pos - run);
    viewed_ = true;
  } else {
    chunk_.append(b + run, pos - run);
    viewed_ = false;
  }
  pos_ = pos;
}

// The cursor is kept in a local: stored to the member on every byte, it
// took each step of this loop, which runs between all rules and before
// every block, twice the instructions.
void CssReader::skipSpaces() {
  const char* const b = text_.data();
  const size_t n = text_.size();
  size_t pos = pos_;
  while (pos < n && kSpaceByte[static_cast<unsigned char>(b[pos])]) ++pos;
  pos_ = pos;
}

bool CssReader::openBlock() {
  skipSpaces();
  if (atEnd()) return false;
  skipCommentsAndMarkers();
  return true;
}

bool CssReader::closeBlockAt(size_t end) {
  // Collecting keeps every byte that is not a control character.
  size_t kept = pos_;
  while (kept < end && isCssControl(static_cast<unsigned char>(text_[kept]))) ++kept;
  pos_ = end;
  endBlock();
  return kept < end;
}

void CssReader::collectBlockFrom(size_t from) {
  chunk_.clear();
  pos_ = from;
  readBlock();
  endBlock();
}

void CssReader::endBlock() {
  state_ = LexerState::kBlockEnd;
  if (!atEnd()) ++pos_;  // past the "}"
}

void CssReader::readPrelude() { collect<true>(); }
void CssReader::readBlock() { collect<false>(); }

void CssReader::nextChunk() {
  chunk_.clear();
  viewed_ = false;
  skipSpaces();

  while (!atEnd()) {
    skipCommentsAndMarkers();
    if (state_ == LexerState::kBetweenRules) {
      chunk_.clear();
      readPrelude();
      if (atEnd()) return;  // a prelude cut off by the end of the text
      const char c = text_[pos_];
      if (state_ == LexerState::kAtRule && c == ';') {
        // An at-rule statement such as "@import url(x.css);" is dropped.
        ++pos_;
        state_ = LexerState::kBetweenRules;
        if (!atEnd() && text_[pos_] == '}') ++pos_;
        return;
      }
      if (c == '{') {
        // Every "@" of this prelude was kept in the chunk and set kAtRule as
        // it was read, so the state already tells whether the chunk has one.
        if (state_ != LexerState::kAtRule) state_ = LexerState::kSelectors;
        ++pos_;
        return;
      }
      // A ";" ends a prelude without "@": drop it and read on.
      ++pos_;
      continue;
    }
    if (state_ == LexerState::kSelectors || state_ == LexerState::kAtRule) {
      chunk_.clear();
      readBlock();
      endBlock();
      return;
    }
    return;  // kBlockEnd: the caller has not taken the block yet
  }
}

}  // namespace cssfilter::css
