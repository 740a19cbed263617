#include "import/record_names.h"

#include "import/ansi_text.h"

namespace cssfilter::import {

RecordNames::RecordNames(const css::Stylesheet& sheet)
    : sheet_(sheet), created_(sheet.nameCount(), 0) {
  // Real-world sheets are ASCII: nearly every text gets a place here.
  ascii_.reserve(sheet.nameCount());
}

bool RecordNames::claim(std::string_view text, uint32_t number, std::string_view nameBytes) {
  return claim(text, number, nameBytes, isAscii(text));
}

bool RecordNames::claim(std::string_view text, uint32_t number, std::string_view nameBytes,
                        bool ascii) {
  const bool numbered = number != css::Stylesheet::kNoName;
  if (numbered && created_[number]) return false;
  if (!byBytes_ && (!numbered || !ascii)) switchToBytes();
  if (byBytes_) {
    if (index_.contains(nameBytes)) return false;
    index_.insert(nameBytes);
  } else {
    ascii_.push_back(text);
  }
  if (numbered) created_[number] = 1;
  return true;
}

void RecordNames::switchToBytes() {
  byBytes_ = true;
  index_.reserve(sheet_.nameCount());
  std::string bytes;
  for (const std::string_view text : ascii_) {
    // ASCII texts always convert; their record names are these bytes.
    ansiToUtf16LeBytes(text, bytes);
    index_.insert(bytes);
  }
  ascii_.clear();
  ascii_.shrink_to_fit();
}

}  // namespace cssfilter::import
