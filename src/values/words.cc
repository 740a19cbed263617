/*
 * Strips enclosing quotes and cuts values into words, giving views that the caller's text must
 * outlive.
 */
#include "values/words.h"

#include "values/ascii.h"
#include "values/dispatch.h"

namespace cssfilter::values {
namespace {
constexpr bool isQuote(char c) { return c == '"' || c == '\''; }
}  // namespace

std::string_view stripEnclosingQuotes(std::string_view text) {
  if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return text;
  // A lone quote is both front and back, so size() - 2 would wrap.
  if (text.size() == 1) return text.substr(0, 0);
  return text.substr(1, text.size() - 2);
}

// Never returns an empty vector: empty text gives one empty word.
std::vector<std::string_view> splitWords(std::string_view value) {
  std::vector<std::string_view> words;
  WordReader reader(stripEnclosingQuotes(value));
  std::string_view word;
  while (reader.next(word)) words.push_back(word);
  return words;
}

}  // namespace cssfilter::values
