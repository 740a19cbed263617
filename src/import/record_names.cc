#include "import/record_names.h"

namespace cssfilter::import {

namespace {

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

RecordNames::RecordNames(const css::Stylesheet& sheet)
    : sheet_(sheet), created_(sheet.nameCount(), false) {}

bool RecordNames::claim(std::string_view text, uint32_t number, std::string_view nameBytes) {
  const bool numbered = number != css::Stylesheet::kNoName;
  if (numbered && created_[number]) return false;
  if (!byBytes_ && (!numbered || !isAscii(text))) switchToBytes();
  if (byBytes_) {
    if (index_.contains(nameBytes)) return false;
    index_.insert(nameBytes);
  } else {
    ascii_.push_back(text);
  }
  if (numbered) created_[number] = true;
  return true;
}

void RecordNames::switchToBytes() {
  byBytes_ = true;
  index_.reserve(sheet_.nameCount());
  std::string bytes;
  for (const std::string_view text : ascii_) {
    // An ASCII text's UTF-16LE form: each byte followed by a zero byte.
    bytes.assign(2 * (text.size() + 1), '\0');
    for (size_t i = 0; i < text.size(); ++i) bytes[2 * i] = text[i];
    index_.insert(bytes);
  }
  ascii_.clear();
  ascii_.shrink_to_fit();
}

}  // namespace cssfilter::import
