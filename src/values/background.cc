#include "values/color.h"
#include "values/dispatch.h"
#include "values/shorthands.h"
#include "values/words.h"

namespace cssfilter::values {

void handleBackground(css::DeclarationList& list, std::string_view value) {
  // Only the colour of the shorthand has a place in a host style; images,
  // repeat, attachment and position words are skipped.
  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  while (reader.next(word)) {
    if (isColor(word)) {
      addDeclaration(list, css::prop::kBackgroundColor, word);
      return;
    }
  }
}

}  // namespace cssfilter::values
