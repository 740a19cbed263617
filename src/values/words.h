// Cutting a value into words, the way every shorthand handler reads its
// value.
//
// A word ends at the next space; after that space any further white space
// is skipped.  The text is read as if one space were appended to it, so the
// last word ends at the end and trailing white space adds no word, and there
// is always at least one word (empty only when the text is empty or starts
// with a space).  A tab or line feed inside a word does not end it.
#ifndef CSSFILTER_VALUES_WORDS_H_
#define CSSFILTER_VALUES_WORDS_H_

#include <cstddef>
#include <string_view>

#include "values/ascii.h"

namespace cssfilter::values {

// A double quote or an apostrophe at each end (not necessarily the same)
// removed; a text of one quote character becomes empty.
std::string_view stripEnclosingQuotes(std::string_view text);

// Reads the words of a text one at a time without copying.  The words are
// views into the text, which must outlive the reader.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  // Stores the next word and gives true, or gives false at the end.  In
  // the header: every shorthand's loop runs it once a word, and the loop
  // keeps the reader in registers only where the call is inlined.
  bool next(std::string_view& word) {
    // The text is read with one space appended: position text_.size() is
    // that space, and past it there is nothing.
    const size_t end = text_.size() + 1;
    if (position_ >= end) return false;
    size_t space = text_.find(' ', position_);
    if (space == std::string_view::npos) space = text_.size();
    word = text_.substr(position_, space - position_);
    position_ = space + 1;
    while (position_ < end && isAsciiSpace(at(position_))) ++position_;
    return true;
  }

 private:
  char at(size_t i) const { return i < text_.size() ? text_[i] : ' '; }

  std::string_view text_;
  size_t position_ = 0;
};

// Up to Capacity words of a text in order; count() goes on counting past
// the capacity, so callers can tell "more than Capacity words" apart.
template <size_t Capacity>
class BoundedWords {
 public:
  void add(std::string_view word) {
    if (count_ < Capacity) words_[count_] = word;
    ++count_;
  }
  size_t count() const { return count_; }
  bool overflowed() const { return count_ > Capacity; }
  const std::string_view* data() const { return words_; }

 private:
  std::string_view words_[Capacity];
  size_t count_ = 0;
};

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_WORDS_H_
