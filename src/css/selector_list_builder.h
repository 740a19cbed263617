// Building a rule's selector list from its prelude text.
//
// The prelude is cut at every ","; empty pieces are skipped; control
// characters are dropped.  A piece of two or more bytes is normalised: white
// space trimmed at both ends, each run of white space reduced to its first
// byte, and the white space on either side of ">" and "+" removed, so
// "div  >  p" and "div>p" both name "div>p".  A one-byte piece stays as it is
// (so "p, " gives "p" and " ").  Each piece becomes a selector of the kind its
// form gives (see selectorFromPiece).
#ifndef CSSFILTER_CSS_SELECTOR_LIST_BUILDER_H_
#define CSSFILTER_CSS_SELECTOR_LIST_BUILDER_H_

#include <string>
#include <string_view>

#include "css/selector.h"

namespace cssfilter::css {

class SelectorListBuilder {
 public:
  // Appends the selectors of prelude to list.  Gives false, and appends
  // nothing, when the prelude is empty: then there is no list at all, which
  // is not the same as a list that came out with no selector.  The
  // selectors are built in the list's memory resource.
  bool build(std::string_view prelude, SelectorList& list);

  // The normalised form of one piece, as described above; the piece holds no
  // control characters (so its only white space is the space).  The view is
  // valid until the next call on this builder.
  std::string_view normalise(std::string_view piece);
  // The same, given the positions of the first "." and the first "#" in
  // piece (npos where there is none), which are moved to where those bytes
  // stand in the result: only spaces are removed, so the first of each in
  // the result is the first of each in piece.
  std::string_view normalise(std::string_view piece, size_t& dot, size_t& hash);

 private:
  // build() for a prelude that holds no control character; false, with
  // some selectors appended, when it finds one.
  bool buildPieces(std::string_view prelude, SelectorList& list);

  std::string filtered_;
  std::string normalised_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_SELECTOR_LIST_BUILDER_H_
