// Fonts: the generic family table and the "font" / "font-family" handlers.
#ifndef CSSFILTER_VALUES_FONT_H_
#define CSSFILTER_VALUES_FONT_H_

#include <array>
#include <string>
#include <string_view>

#include "css/declaration.h"

namespace cssfilter::values {

struct GenericFamily {
  std::string_view family;  // the CSS generic family name
  std::string_view face;    // the face name that stands for it
};

// The five generic families, ordered by family name.  Constant data: any
// thread may read it at any time.
const std::array<GenericFamily, 5>& genericFamilies();

// The face name of a generic family ("monospace" gives "Courier New"; exact,
// case-sensitive comparison), otherwise name itself.
std::string_view mapGenericFamily(std::string_view name);

// "font-family": only the first family of the list is kept ("Arial,
// Helvetica" gives Arial; a quoted first family keeps its commas), and
// generic names stay as written.  Appends at most one declaration.
void handleFontFamily(css::DeclarationList& list, std::string_view value);

// "font": every word lower-cased and sorted, wherever it stands, into
// "font-style", "font-variant", "font-weight", "font-size" (with
// "line-height" after a "/") and, for the first word of no other kind,
// "font-family" (the family keeps its letter case; a quoted family may span
// words).  Each declaration is validated on its own.
void handleFont(css::DeclarationList& list, std::string_view value);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_FONT_H_
