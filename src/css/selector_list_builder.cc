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

  // One pass does the run collapsing and the combinator rule together: the
  // output so far is exactly the text in front of the byte being looked at,
  // so "the byte before" is its last byte, and a dropped run continuation
  // is one whose predecessor in the input was white space.
  normalised_.clear();
  for (size_t i = first; i < last; ++i) {
    const char c = piece[i];
    if (isSpace(c)) {
      if (i > first && isSpace(piece[i - 1])) continue;
      normalised_.push_back(c);
    } else if (isCombinator(c)) {
      if (!normalised_.empty() && isSpace(normalised_.back())) normalised_.pop_back();
      normalised_.push_back(c);
      if (i + 1 < last && isSpace(piece[i + 1])) ++i;
    } else {
      normalised_.push_back(c);
    }
  }
  return normalised_;
}

void SelectorListBuilder::addPiece(SelectorList& list) {
  list.push_back(selectorFromPiece(normalise(piece_)));
  piece_.clear();
}

bool SelectorListBuilder::build(std::string_view prelude, SelectorList& list) {
  if (prelude.empty()) return false;
  piece_.clear();
  for (const char c : prelude) {
    if (c == ',') {
      if (!piece_.empty()) addPiece(list);
    } else if (!isCssControl(static_cast<unsigned char>(c))) {
      piece_.push_back(c);
    }
  }
  if (!piece_.empty()) addPiece(list);
  return true;
}

}  // namespace cssfilter::css
