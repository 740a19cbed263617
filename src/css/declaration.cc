/*
 * Compares a declaration's value with a text, folding only A to Z, so bytes from 128 up must match
 * exactly whatever the locale is.
 */
#include "css/declaration.h"

namespace cssfilter::css {

namespace {
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool Declaration::valueIs(std::string_view text) const {
  const std::string_view value = this->value();
  if (text.size() != value.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(value[i])) return false;
  }
  return true;
}

}  // namespace cssfilter::css
