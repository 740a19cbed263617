#include "import/record_names.h"

#include "import/ansi_text.h"

namespace cssfilter::import {

RecordNames::RecordNames(const css::Stylesheet& sheet)
    : sheet_(sheet), created_(sheet.nameCount(), 0) {}

bool RecordNames::claim(std::string_view text, uint32_t number, std::string_view nameBytes) {
  return claim(number, nameBytes, isAscii(text));
}

bool RecordNames::claim(uint32_t number, std::string_view nameBytes, bool ascii) {
  const bool numbered = number != css::Stylesheet::kNoName;
  if (numbered && created_[number]) return false;
  if (!byBytes_ && (!numbered || !ascii)) switchToBytes();
  if (byBytes_) {
    if (index_.contains(nameBytes)) return false;
    index_.insert(nameBytes);
  }
  if (numbered) created_[number] = 1;
  return true;
}

void RecordNames::switchToBytes() {
  byBytes_ = true;
  index_.reserve(sheet_.nameCount());
  // Until now every record came from a numbered ASCII text, flagged by its
  // number; such texts always convert, and their record names are these
  // bytes.  The index is a set, so the order they enter it in is no matter.
  std::string bytes;
  for (uint32_t number = 0; number < created_.size(); ++number) {
    if (created_[number] == 0) continue;
    ansiToUtf16LeBytes(sheet_.nameText(number), bytes);
    index_.insert(bytes);
  }
}

}  // namespace cssfilter::import
