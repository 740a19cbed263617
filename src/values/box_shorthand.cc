#include "values/dispatch.h"
#include "values/shorthands.h"
#include "values/words.h"

namespace cssfilter::values {

void emitBoxSides(css::DeclarationList& list, const std::string_view* w, size_t count,
                  const BoxSides& sides) {
  // The emission orders are kept as they always were: style resolution lets
  // a later declaration of a property win, and callers may read the list in
  // order.
  switch (count) {
    case 1:
      addDeclaration(list, sides.top, w[0]);
      addDeclaration(list, sides.bottom, w[0]);
      addDeclaration(list, sides.right, w[0]);
      addDeclaration(list, sides.left, w[0]);
      break;
    case 2:
      addDeclaration(list, sides.top, w[0]);
      addDeclaration(list, sides.bottom, w[0]);
      addDeclaration(list, sides.right, w[1]);
      addDeclaration(list, sides.left, w[1]);
      break;
    case 3:
      addDeclaration(list, sides.top, w[0]);
      addDeclaration(list, sides.right, w[1]);
      addDeclaration(list, sides.left, w[1]);
      addDeclaration(list, sides.bottom, w[2]);
      break;
    case 4:
      addDeclaration(list, sides.top, w[0]);
      addDeclaration(list, sides.right, w[1]);
      addDeclaration(list, sides.bottom, w[2]);
      addDeclaration(list, sides.left, w[3]);
      break;
    default:
      break;
  }
}

void expandBoxSides(css::DeclarationList& list, std::string_view value, const BoxSides& sides) {
  BoundedWords<4> words;
  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  while (!words.overflowed() && reader.next(word)) words.add(word);
  if (words.overflowed()) return;
  emitBoxSides(list, words.data(), words.count(), sides);
}

}  // namespace cssfilter::values
