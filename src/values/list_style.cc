#include "css/value_registry.h"
#include "values/dispatch.h"
#include "values/shorthands.h"
#include "values/words.h"

namespace cssfilter::values {
namespace {

bool isMarkerPosition(css::ValueId id) {
  return id == css::val::kOutside || id == css::val::kInside;
}

// The marker styles the numbering can show: hebrew and the East Asian
// styles are not among them.
bool isMarkerType(css::ValueId id) {
  return (id >= css::val::kDisc && id <= css::val::kUpperLatin) || id == css::val::kArmenian ||
         id == css::val::kGeorgian;
}

}  // namespace

void handleListStyle(css::DeclarationList& list, std::string_view value) {
  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  while (reader.next(word)) {
    // Letter case counts here: "DISC" is no marker type.
    css::ValueId id = css::valueIdOf(word);
    if (isMarkerPosition(id)) {
      addDeclaration(list, css::prop::kListStylePosition, word);
    } else if (isMarkerType(id)) {
      addDeclaration(list, css::prop::kListStyleType, word);
    }
  }
}

}  // namespace cssfilter::values
