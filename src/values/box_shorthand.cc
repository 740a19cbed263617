#include "values/ascii.h"
#include "values/dispatch.h"
#include "values/shorthands.h"
#include "values/words.h"

namespace cssfilter::values {

namespace {

// A word of a box shorthand as its longhands take it: trimmed, and whether
// it is a valid value of them.  Every side of a box shorthand has the same
// validity rule, so a word is trimmed and tested once, whatever number of
// sides it goes to: a block of many "border" declarations spends most of
// its time here.
struct SideWord {
  std::string_view text;
  bool valid;
};

inline void emit(css::DeclarationList& list, css::PropertyId id, const SideWord& word) {
  if (word.valid) appendValidDeclaration(list, id, word.text);
}

}  // namespace

void emitBoxSides(css::DeclarationList& list, const std::string_view* w, size_t count,
                  const BoxSides& sides) {
  if (count == 0 || count > 4) return;
  SideWord words[4];
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = trimEnd(w[i]);
    words[i] = SideWord{text, isValidValue(sides.top, text)};
  }
  // The emission orders are kept as they always were: style resolution lets
  // a later declaration of a property win, and callers may read the list in
  // order.
  switch (count) {
    case 1:
      emit(list, sides.top, words[0]);
      emit(list, sides.bottom, words[0]);
      emit(list, sides.right, words[0]);
      emit(list, sides.left, words[0]);
      break;
    case 2:
      emit(list, sides.top, words[0]);
      emit(list, sides.bottom, words[0]);
      emit(list, sides.right, words[1]);
      emit(list, sides.left, words[1]);
      break;
    case 3:
      emit(list, sides.top, words[0]);
      emit(list, sides.right, words[1]);
      emit(list, sides.left, words[1]);
      emit(list, sides.bottom, words[2]);
      break;
    default:
      emit(list, sides.top, words[0]);
      emit(list, sides.right, words[1]);
      emit(list, sides.bottom, words[2]);
      emit(list, sides.left, words[3]);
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
