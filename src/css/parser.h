// The CSS parser: CSS text to the rules of a Stylesheet.
#ifndef CSSFILTER_CSS_PARSER_H_
#define CSSFILTER_CSS_PARSER_H_

#include <string_view>

#include "css/declaration_splitter.h"
#include "css/stylesheet.h"

namespace cssfilter::css {

// Parses 8-bit CSS text (no NUL inside) into sheet, appending every complete
// rule in source order.  Gives -1 when the text is empty or starts like an
// HTML document ("<html" or "<!doctype", any letter case, no leading white
// space skipped), 0 otherwise, also when no rule was found.  Bad CSS is never
// an error: what cannot be used is dropped.  Keeps no state between calls,
// so parses on different threads do not interfere.
//
// Every (name, value) pair of every block goes to the declaration
// dispatcher, which fills the block's declaration list.  A rule is added for
// each block that follows a selector prelude, when both the prelude and the
// block were non-empty; the blocks of at-rules are cut into pairs as well and
// then dropped with their declarations.
int parseStyleSheet(std::string_view text, Stylesheet& sheet);

// The same parse with the pairs handed to sink instead of the dispatcher;
// sink may append to the list it is given, and whatever it appends becomes
// the rule's declarations.  The name arrives as written, the value keeps its
// letter case and may end in spaces.
int parseStyleSheet(std::string_view text, Stylesheet& sheet, DeclarationSink sink);

// The text of a selector prelude that names the rule: "}" characters at its
// start, with the white space around them, are left over from before the
// rule (an at-rule's block that the reader ended at its first "}") and do not
// name it, so `} h1` names `h1`.  A "}" after other text stays.
std::string_view withoutLeftoverBraces(std::string_view prelude);

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_PARSER_H_
