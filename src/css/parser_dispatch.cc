// The parse as the importer runs it: every pair goes to the declaration
// dispatcher.  Kept apart from the parse loop so that code which supplies
// its own sink does not need the value handlers linked in.
#include "css/parser.h"
#include "values/dispatch.h"

namespace cssfilter::css {

int parseStyleSheet(std::string_view text, Stylesheet& sheet) {
  auto dispatch = [](DeclarationList& list, std::string_view name, std::string_view value) {
    values::dispatchDeclaration(list, name, value);
  };
  return parseStyleSheet(text, sheet, DeclarationSink(dispatch));
}

}  // namespace cssfilter::css
