#include "css/selector_list_builder.h"

#include "css/char_class.h"

namespace cssfilter::css {
namespace {

bool isSpace(char c) { return isCssSpace(static_cast<unsigned char>(c)); }
bool isCombinator(char c) { return c == '>' || c == '+'; }

}  // namespace

std::string_view SelectorListBuilder::normalise(std::string_view piece) {
  if (piece.size() < 2) return piece;
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && isSpace(piece[first])) ++first;
  while (last > first && isSpace(piece[last - 1])) --last;

  // Without inner white space there is nothing to collapse and no space
  // around a combinator: the trimmed piece is the answer.
  bool inner = false;
  for (size_t i = first; i < last && !inner; ++i) inner = isSpace(piece[i]);
  if (!inner) return piece.substr(first, last - first);

  // One pass does the run collapsing and the combinator rule together: the
  // output so far is exactly the text in front of the byte being looked at,
  // so "the byte before" is its last byte, and a run continuation is a
  // white-space byte whose predecessor in the input was white space.
  if (normalised_.size() < last - first) normalised_.resize(last - first);
  char* const begin = normalised_.data();
  char* out = begin;
  for (size_t i = first; i < last; ++i) {
    const char c = piece[i];
    if (isSpace(c)) {
      if (i > first && isSpace(piece[i - 1])) continue;
      *out++ = c;
    } else if (isCombinator(c)) {
      if (out != begin && isSpace(out[-1])) --out;
      *out++ = c;
      if (i + 1 < last && isSpace(piece[i + 1])) ++i;
    } else {
      *out++ = c;
    }
  }
  return std::string_view(begin, static_cast<size_t>(out - begin));
}

void SelectorListBuilder::addPiece(std::string_view piece, SelectorList& list) {
  list.push_back(selectorFromPiece(normalise(piece)));
}

bool SelectorListBuilder::build(std::string_view prelude, SelectorList& list) {
  if (prelude.empty()) return false;
  // Pieces are views into the prelude; only a piece with control characters
  // in it (the lexer leaves none, other callers may) is copied to drop them.
  size_t start = 0;
  bool control = false;
  for (size_t i = 0; i <= prelude.size(); ++i) {
    if (i < prelude.size() && prelude[i] != ',') {
      control |= isCssControl(static_cast<unsigned char>(prelude[i]));
      continue;
    }
    std::string_view piece = prelude.substr(start, i - start);
    if (control) {
      piece_.clear();
      for (const char c : piece) {
        if (!isCssControl(static_cast<unsigned char>(c))) piece_.push_back(c);
      }
      piece = piece_;
    }
    if (!piece.empty()) addPiece(piece, list);
    start = i + 1;
    control = false;
  }
  return true;
}

}  // namespace cssfilter::css
