// RecordNames: the duplicate test of an import, which names already have a
// record.
//
// A record is named after its selector text in UTF-16, and a later selector
// whose name is taken adds nothing.  Equal texts give equal names, and the
// style sheet already numbers its distinct selector texts, so a flag per
// number answers the common case without hashing.  Different texts can give
// one name only through the code page (bytes it cannot map, or maps onto
// ASCII), so names are compared as UTF-16 bytes, through a NameIndex, once
// the first non-ASCII text has a record; the ASCII names created before it
// enter the index at that moment, found by their flags.  Real-world sheets
// are ASCII and never pay for the index.  Not thread-safe; one belongs to
// one import.
#ifndef CSSFILTER_IMPORT_RECORD_NAMES_H_
#define CSSFILTER_IMPORT_RECORD_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "css/stylesheet.h"
#include "import/name_index.h"

namespace cssfilter::import {

class RecordNames {
 public:
  // The sheet numbers the texts and must outlive this object.
  explicit RecordNames(const css::Stylesheet& sheet);

  // Takes the name of text, whose record name (UTF-16LE bytes with
  // terminator) is nameBytes: true when it was free and the caller is to
  // make its record, false when a record already has it.
  bool claim(std::string_view text, std::string_view nameBytes) {
    return claim(text, sheet_.nameNumber(text), nameBytes);
  }
  // The same with the text's number in the sheet already known (kNoName
  // when it has none).
  bool claim(std::string_view text, uint32_t number, std::string_view nameBytes);
  // The same with the text already known to be ASCII or not; the text
  // itself is then not needed.
  bool claim(uint32_t number, std::string_view nameBytes, bool ascii);

  // True while names are told apart by their text numbers alone, before
  // the first non-ASCII text or text without a number has a record.
  bool comparesNumbers() const { return !byBytes_; }
  // Takes the name of the ASCII text with that number while
  // comparesNumbers(): what claim() does for it, without its record name,
  // which only a comparison of bytes would look at.
  bool claimNumbered(uint32_t number) {
    if (created_[number] != 0) return false;
    created_[number] = 1;
    return true;
  }

  // True when the text with that number (kNoName: none) has its record
  // already.  Equal texts give equal names, so such a text needs neither
  // its name widened nor claim() to know that it adds nothing.
  bool hasRecord(uint32_t number) const {
    return number != css::Stylesheet::kNoName && created_[number] != 0;
  }

 private:
  // Moves every name created so far into index_; from then on every name
  // is compared as bytes.
  void switchToBytes();

  const css::Stylesheet& sheet_;
  std::vector<uint8_t> created_;  // by text number: 1 once it has a record
  bool byBytes_ = false;
  NameIndex index_;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_RECORD_NAMES_H_
