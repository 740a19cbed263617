#include <string>

#include "values/dispatch.h"
#include "values/shorthands.h"
#include "values/words.h"

namespace cssfilter::values {

void handleTextDecoration(css::DeclarationList& list, std::string_view value) {
  // The host shows underline and strike-through only; "none" is kept in
  // its place because the words are applied one after the other.
  std::string kept;
  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  while (reader.next(word)) {
    if (word == "line-through" || word == "underline" || word == "none") {
      kept.append(word);
      kept.push_back(' ');
    }
  }
  if (!kept.empty()) addDeclaration(list, css::prop::kTextDecoration, kept);
}

}  // namespace cssfilter::values
