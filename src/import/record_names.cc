#include "import/record_names.h"

#include <cstring>

namespace cssfilter::import {

namespace {

// Eight bytes a step: a byte of 128 or more has its top bit set.
bool isAscii(std::string_view text) {
  constexpr uint64_t kTopBits = 0x8080808080808080ull;
  const char* const p = text.data();
  const size_t n = text.size();
  uint64_t seen = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    seen |= word;
  }
  for (; i < n; ++i) seen |= static_cast<unsigned char>(p[i]);
  return (seen & kTopBits) == 0;
}

}  // namespace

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
    // An ASCII text's UTF-16LE form: each byte followed by a zero byte.
    bytes.assign(2 * (text.size() + 1), '\0');
    for (size_t i = 0; i < text.size(); ++i) bytes[2 * i] = text[i];
    index_.insert(bytes);
  }
  ascii_.clear();
  ascii_.shrink_to_fit();
}

}  // namespace cssfilter::import
