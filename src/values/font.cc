#include "values/font.h"

#include <array>

#include "css/value_registry.h"
#include "values/ascii.h"
#include "values/dispatch.h"
#include "values/length.h"
#include "values/words.h"

namespace cssfilter::values {
namespace {

bool isFontStyleKeyword(css::ValueId id) {
  return id == css::val::kItalic || id == css::val::kOblique || id == css::val::kNormal;
}

bool isFontWeightKeyword(css::ValueId id) {
  return (id >= css::val::kBold && id <= css::val::k900);
}

}  // namespace

const std::array<GenericFamily, 5>& genericFamilies() {
  static constexpr std::array<GenericFamily, 5> kRows = {{
      {"cursive", "Comic Sans MS"},
      {"fantasy", "Impact"},
      {"monospace", "Courier New"},
      {"sans-serif", "Arial"},
      {"serif", "Times New Roman"},
  }};
  return kRows;
}

std::string_view mapGenericFamily(std::string_view name) {
  for (const GenericFamily& row : genericFamilies()) {
    if (row.family == name) return row.face;
  }
  return name;
}

void handleFontFamily(css::DeclarationList& list, std::string_view value) {
  size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  if (i == value.size()) return;
  // A quoted first family ends at its closing quote and may hold commas;
  // an unquoted one ends at the first comma.  Only a quote that opens the
  // value counts: after leading spaces the text is read up to a comma.
  char terminator = ',';
  if (i == 0 && (value[0] == '\'' || value[0] == '"')) {
    terminator = value[i];
    ++i;
  }
  while (i < value.size() && value[i] == ' ') ++i;
  size_t end = value.find(terminator, i);
  if (end == std::string_view::npos) end = value.size();
  std::string_view family = trimEnd(value.substr(i, end - i));
  if (!family.empty()) addDeclaration(list, css::prop::kFontFamily, family);
}

void handleFont(css::DeclarationList& list, std::string_view value) {
  bool familyTaken = false;
  std::string lowered;
  WordReader reader(value);
  std::string_view word;
  while (reader.next(word)) {
    // A quoted family may span several words: it runs from the quote to the
    // next quote of the same kind anywhere in the value.
    std::string_view family = word;
    if (!word.empty() && (word.front() == '\'' || word.front() == '"')) {
      size_t open = static_cast<size_t>(word.data() - value.data());
      size_t close = value.find(word.front(), open + 1);
      if (close == std::string_view::npos) close = value.size();
      family = value.substr(open + 1, close - open - 1);
    }

    lowered.assign(word);
    for (char& c : lowered) c = asciiLower(c);
    css::ValueId id = css::valueIdOf(lowered);

    if (isFontStyleKeyword(id)) {
      addDeclaration(list, css::prop::kFontStyle, lowered);
    } else if (id == css::val::kSmallCaps) {
      addDeclaration(list, css::prop::kFontVariant, lowered);
    } else if (isFontWeightKeyword(id)) {
      addDeclaration(list, css::prop::kFontWeight, lowered);
    } else if (isDigits(lowered) || isLength(lowered)) {
      std::string_view size = lowered;
      size_t slash = size.find('/');
      if (slash == std::string_view::npos) {
        addDeclaration(list, css::prop::kFontSize, size);
      } else {
        addDeclaration(list, css::prop::kFontSize, size.substr(0, slash));
        addDeclaration(list, css::prop::kLineHeight, size.substr(slash + 1));
      }
    } else if (!familyTaken) {
      handleFontFamily(list, family);
      familyTaken = true;
    }
  }
}

}  // namespace cssfilter::values
