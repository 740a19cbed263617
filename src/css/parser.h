// The CSS parser: CSS text to the rules of a Stylesheet.
#ifndef CSSFILTER_CSS_PARSER_H_
#define CSSFILTER_CSS_PARSER_H_

#include <string_view>

#include "css/stylesheet.h"

namespace cssfilter::css {

// Parses 8-bit CSS text (no NUL inside) into sheet, appending every complete
// rule in source order.  Gives -1 when the text is empty or starts like an
// HTML document ("<html" or "<!doctype", any letter case, no leading white
// space skipped), 0 otherwise, also when no rule was found.  Bad CSS is never
// an error: what cannot be used is dropped.  Keeps no state between calls,
// so parses on different threads do not interfere.
int parseStyleSheet(std::string_view text, Stylesheet& sheet);

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_PARSER_H_
