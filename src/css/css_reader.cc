#include "css/css_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "css/char_class.h"

namespace cssfilter::css {
namespace {

// How the collecting loops treat a byte.  kPlain bytes are copied in runs;
// kMaybeSkip bytes ("/", "<", "-") start a run break only where a comment or
// marker really begins; kStop bytes (terminators, "@" in a prelude, control
// characters) always go through the single-step path.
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

void CssReader::skipCommentsAndMarkers() {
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

// Both collecting loops follow one rule per byte: skip comments and markers
// at the cursor, stop at a terminator, keep the byte unless it is a control
// character.  A byte of class kPlain (or kMaybeSkip where nothing starts)
// can neither trigger a skip nor stop the chunk, so runs of them are copied
// at once; the byte right after a skip is taken as it stands, exactly as the
// single step takes it.
void CssReader::readPrelude() {
  const char* b = text_.data();
  const size_t n = text_.size();
  size_t pos = pos_;
  for (;;) {
    const size_t run = pos;
    while (pos < n) {
      const uint8_t k = kPreludeClass[static_cast<unsigned char>(b[pos])];
      if (k == kPlain || (k == kMaybeSkip && !skippableAt(pos))) {
        ++pos;
        continue;
      }
      break;
    }
    chunk_.append(b + run, pos - run);
    if (pos >= n) break;
    pos_ = pos;
    skipCommentsAndMarkers();
    pos = pos_;
    if (pos >= n) break;
    const auto c = static_cast<unsigned char>(b[pos]);
    if (c == '{' || c == ';') break;
    if (c == '@') state_ = LexerState::kAtRule;
    if (!isCssControl(c)) chunk_.push_back(static_cast<char>(c));
    ++pos;
  }
  pos_ = pos;
}

void CssReader::readBlock() {
  const char* b = text_.data();
  const size_t n = text_.size();
  size_t pos = pos_;
  for (;;) {
    const size_t run = pos;
    while (pos < n) {
      const uint8_t k = kBlockClass[static_cast<unsigned char>(b[pos])];
      if (k == kPlain || (k == kMaybeSkip && !skippableAt(pos))) {
        ++pos;
        continue;
      }
      break;
    }
    chunk_.append(b + run, pos - run);
    if (pos >= n) break;
    pos_ = pos;
    skipCommentsAndMarkers();
    pos = pos_;
    if (pos >= n || b[pos] == '}') break;
    const auto c = static_cast<unsigned char>(b[pos]);
    if (!isCssControl(c)) chunk_.push_back(static_cast<char>(c));
    ++pos;
  }
  pos_ = pos;
}

void CssReader::nextChunk() {
  chunk_.clear();
  while (!atEnd() && isCssSpace(static_cast<unsigned char>(text_[pos_]))) ++pos_;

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
        state_ = chunk_.find('@') != std::string::npos ? LexerState::kAtRule
                                                        : LexerState::kSelectors;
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
      state_ = LexerState::kBlockEnd;
      if (!atEnd()) ++pos_;  // past the "}"
      return;
    }
    return;  // kBlockEnd: the caller has not taken the block yet
  }
}

}  // namespace cssfilter::css
