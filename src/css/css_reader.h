// CssReader: the text of one parse, a cursor into it, and the lexer that cuts
// it into chunks.
//
// A chunk is either a rule prelude (the text before "{" or ";": selectors or
// an at-rule) or a rule block (the text between "{" and the next "}").  While
// collecting a chunk the lexer drops comments, HTML comment markers and
// control characters (so tabs and line breaks vanish, spaces stay); it knows
// nothing of quotes or nesting, so a "{", ";" or "}" anywhere ends a chunk.
// After each chunk, state() tells what was read:
//
//   kBetweenRules (1)  the next chunk is a prelude; set by the caller before
//                      the first chunk and after each block, and by the lexer
//                      after an at-rule statement ("@import ...;")
//   kSelectors    (2)  chunk() holds a selector prelude that ended at "{"
//   kAtRule       (6)  an "@" was seen in the prelude; if it ended at "{",
//                      the next chunk is the at-rule's block
//   kBlockEnd     (4)  chunk() holds a block's content; the block ended at
//                      "}" or at the end of the text
//
// The reader views the caller's text (it must outlive the reader) and reuses
// one chunk buffer, so reading allocates only while that buffer grows; a
// chunk whose kept bytes are one run of the text (most preludes) is not
// copied but viewed.  With
// raw blocks allowed, a block that holds no comment and no HTML marker is
// not copied at all: chunk() views the text itself, control characters
// included, and chunkIsRaw() tells the caller to leave those out.  Every
// parse owns its reader: parses on different threads share nothing.  Not
// thread-safe itself.
#ifndef CSSFILTER_CSS_CSS_READER_H_
#define CSSFILTER_CSS_CSS_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace cssfilter::css {

enum class LexerState : int {
  kBetweenRules = 1,
  kSelectors = 2,
  kBlockEnd = 4,
  kAtRule = 6,
};

class CssReader {
 public:
  // Views text; the cursor starts at its first byte, the state at
  // kBetweenRules.
  explicit CssReader(std::string_view text) : text_(text) {}
  CssReader(const CssReader&) = delete;
  CssReader& operator=(const CssReader&) = delete;

  // True when the text, ASCII letters lower-cased, begins with "<html" or
  // "<!doctype".  Leading white space is not skipped.
  static bool looksLikeHtml(std::string_view text);

  bool atEnd() const { return pos_ >= text_.size(); }
  size_t position() const { return pos_; }

  LexerState state() const { return state_; }
  void setState(LexerState state) { state_ = state; }

  // Reads the next chunk into chunk() and sets state().  Call with the state
  // kBetweenRules, kSelectors or kAtRule.  At the end of the text it returns
  // with whatever it collected and the state unchanged where no chunk was
  // finished (a prelude cut off by the end of the text).
  void nextChunk();

  // The chunk read last; valid until the next call of nextChunk().
  std::string_view chunk() const { return viewed_ ? view_ : std::string_view(chunk_); }

  // Lets nextChunk() give blocks raw (see above).  Off at construction.
  void setRawBlocks(bool allowed) { rawBlocks_ = allowed; }
  // True when chunk() is a raw block: the text as it stands, whose control
  // characters the filtered chunk would not hold.  Such a chunk is empty
  // when the block holds nothing else.
  bool chunkIsRaw() const { return raw_; }

 private:
  // Moves the cursor over comments ("/*" to the first "*/" after it, or to
  // the end), then over one "<!--" and one "-->" when at least five bytes
  // remain.
  void skipCommentsAndMarkers();
  // True when skipCommentsAndMarkers() would move at pos.
  bool skippableAt(size_t pos) const;

  void readPrelude();
  void readBlock();
  // Takes the block at the cursor as a raw chunk when nothing in it is to
  // be skipped; false, with nothing moved, otherwise.
  bool takeRawBlock();
  template <bool kPrelude>
  void collect();

  std::string_view text_;
  size_t pos_ = 0;
  LexerState state_ = LexerState::kBetweenRules;
  std::string chunk_;
  // The chunk as a view of the text, when viewed_: a raw block, or a chunk
  // whose kept bytes are one run of the text.
  std::string_view view_;
  bool viewed_ = false;
  bool rawBlocks_ = false;
  bool raw_ = false;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_CSS_READER_H_
