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
// copied but viewed.  A caller that can read a block's bytes in the text
// itself (the parser's declaration splitter) takes blocks in steps instead:
// openBlock(), its own pass from position(), then closeBlockAt() or, where
// the block holds something to skip, collectBlockFrom().  Every parse owns
// its reader: parses on different threads share nothing.  Not thread-safe
// itself.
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

  // The text being read.
  std::string_view text() const { return text_; }

  // Reading a block in steps, in the state kSelectors or kAtRule (right
  // after the prelude that ended at "{").  openBlock() moves the cursor over
  // the white space, comments and markers in front of the block's content,
  // as nextChunk() would; it gives false, with the state unchanged, where
  // the text ends first, as nextChunk() then reads no chunk.  Then the
  // caller reads the content from position(): up to the first "}" or the
  // end of the text, where nothing is to be skipped before.
  bool openBlock();
  // Ends the block read in the text up to end (the position of its "}", or
  // the text's size): the state becomes kBlockEnd and the cursor moves past
  // the "}".  True when the content holds a byte other than a control
  // character, that is when the collected chunk would not be empty.
  bool closeBlockAt(size_t end);
  // Collects the rest of the block into chunk(), from the position from
  // (between position() and the block's end, with nothing to be skipped in
  // front of it) on, as nextChunk() would have collected it from there, and
  // ends the block as closeBlockAt() does.
  void collectBlockFrom(size_t from);

 private:
  // Moves the cursor over comments ("/*" to the first "*/" after it, or to
  // the end), then over one "<!--" and one "-->" when at least five bytes
  // remain.
  void skipCommentsAndMarkers();
  // Moves the cursor over white space (isCssSpace).
  void skipSpaces();
  // skipCommentsAndMarkers() for a cursor at a "/", "<" or "-".
  void skipFromCandidate();
  // True when skipCommentsAndMarkers() would move at pos.
  bool skippableAt(size_t pos) const;

  void readPrelude();
  void readBlock();
  // Moves the cursor past the "}" of the block just read, if any.
  void endBlock();
  template <bool kPrelude>
  void collect();

  std::string_view text_;
  size_t pos_ = 0;
  LexerState state_ = LexerState::kBetweenRules;
  std::string chunk_;
  // The chunk as a view of the text, when viewed_: a chunk whose kept
  // bytes are one run of the text.
  std::string_view view_;
  bool viewed_ = false;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_CSS_READER_H_
