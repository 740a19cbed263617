// Fonts: the generic family table and the "font" / "font-family" handlers.
#ifndef CSSFILTER_VALUES_FONT_H_
#define CSSFILTER_VALUES_FONT_H_

#include <string>
#include <string_view>

#include "css/declaration.h"

namespace cssfilter::values {

// The face name of a generic family ("monospace" gives "Courier New"; exact,
// case-sensitive comparison), otherwise name itself.
std::string_view mapGenericFamily(std::string_view name);

void handleFontFamily(css::DeclarationList& list, std::string_view value);
void handleFont(css::DeclarationList& list, std::string_view value);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_FONT_H_
