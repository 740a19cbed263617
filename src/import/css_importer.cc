#include "import/css_importer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "css/parser.h"
#include "css/prefetch.h"
#include "filter/status.h"
#include "import/ansi_text.h"
#include "import/converters.h"
#include "platform/platform.h"

namespace cssfilter::import {

namespace {

constexpr size_t kResultSlotSize = 8;  // the host's slot for the block handle
static_assert(sizeof(HGLOBAL) <= kResultSlotSize);

constexpr uint8_t kBomLittleEndian[2] = {0xFF, 0xFE};
constexpr uint8_t kBomBigEndian[2] = {0xFE, 0xFF};

// The rules were written during the parse, and a large sheet's model has
// left the nearest caches by the time its records are made; each record
// would wait for its rule, its selector and its declarations in turn.  So
// the rule a few places ahead is fetched, and once it is near, what it
// points to.
constexpr size_t kRuleFetchedAhead = 8;
constexpr size_t kPartsFetchedAhead = 4;
constexpr size_t kSelectorsFetched = 4;

void prefetchRulesAhead(const std::pmr::vector<css::Owned<css::Rule>>& rules, size_t at) {
  if (at + kRuleFetchedAhead < rules.size())
    css::prefetchForRead(rules[at + kRuleFetchedAhead].get());
  if (at + kPartsFetchedAhead < rules.size()) {
    const css::Rule& rule = *rules[at + kPartsFetchedAhead];
    // The first few of a list: the others come far later.
    const auto selectors = rule.selectors();
    for (size_t s = 0; s < std::min(selectors.size(), kSelectorsFetched); ++s)
      css::prefetchForRead(selectors[s].get());
    css::prefetchForRead(rule.declarations().firstChunk());
  }
}

}  // namespace

CssImporter::CssImporter(void*, void*, const void* cssText, HGLOBAL* result, void*, void*)
    : text_(cssText), result_(result) {}

CssImporter::~CssImporter() = default;

void CssImporter::run() {
  prepareText();
  // The staging buffer is small change beside a text longer than it, and
  // copies staged whole are the quicker; beside a short text it could
  // outweigh everything else the import keeps, so copies are staged by
  // reference.
  writer_.emplace(cssText_.size() < RecordBlockWriter::kInitialStagingCapacity
                      ? RecordBlockWriter::CopyStaging::kByReference
                      : RecordBlockWriter::CopyStaging::kWhole);
  sheet_ = std::make_unique<css::Stylesheet>();
  if (css::parseStyleSheet(cssText_, *sheet_) != 0) raiseStatus(Status::kRefused);
  if (sheet_->isEmpty()) raiseStatus(Status::kRefused);

  RuleConversion conversion(*writer_, *sheet_, isAscii(cssText_));
  // The style sheet numbered the selectors in this very order.
  const std::vector<uint32_t>& numbers = sheet_->selectorNumbers();
  const auto& rules = sheet_->rules();
  size_t next = 0;
  for (size_t i = 0; i < rules.size(); ++i) {
    prefetchRulesAhead(rules, i);
    const css::Rule* const rule = rules[i].get();
    for (const auto& selector : rule->selectors()) {
      if (selector) conversion.convertSelector(*selector, numbers[next++], rule);
    }
  }

  const HGLOBAL block = writer_->release();
  std::memcpy(result_, &block, sizeof block);
}

void CssImporter::prepareText() {
  if (platform::isBadReadPtr(result_, kResultSlotSize) ||
      platform::isBadWritePtr(result_, kResultSlotSize))
    raiseStatus(Status::kRefused);

  // One probe up to the first NUL byte covers both forms: an 8-bit text up
  // to its terminator, and the byte-order mark and more of a UTF-16 text
  // (whose terminator unit holds a NUL byte, so the probe stops at or
  // before it).  A text of a non-NUL first byte has a second byte, its
  // terminator at the least, so after the probe both bytes of a mark can be
  // looked at.  Whatever the probe refuses is bad input in either form.
  const auto* text = static_cast<const char*>(text_);
  if (text == nullptr || platform::isBadStringPtr(text, SIZE_MAX) || text[0] == 0)
    raiseStatus(Status::kBadInput);

  const auto* bytes = static_cast<const uint8_t*>(text_);
  if (std::memcmp(bytes, kBomLittleEndian, 2) == 0) {
    convertUtf16(false);
  } else if (std::memcmp(bytes, kBomBigEndian, 2) == 0) {
    convertUtf16(true);
  } else {
    // 8-bit text in the ANSI code page.  A UTF-8 byte-order mark is not
    // recognised; its bytes reach the parser as they are.
    cssText_ = std::string_view(text, std::strlen(text));
  }
}

void CssImporter::convertUtf16(bool bigEndian) {
  const auto* bytes = static_cast<const uint8_t*>(text_);
  // Units before the terminating NUL unit, the mark included; 0 when the
  // text cannot be read up to its terminator.  The probe reads bytes, so the
  // host's text need not be aligned.
  const int n = platform::wideLength(static_cast<const char16_t*>(text_));
  if (n <= 0 || n == INT_MAX) raiseStatus(Status::kBadInput);

  // The units after the mark, and the terminator, in host byte order, read
  // byte by byte because the host's text may be unaligned.
  std::u16string units(static_cast<size_t>(n), u'\0');
  for (size_t i = 1; i <= static_cast<size_t>(n); ++i) {
    const uint8_t first = bytes[2 * i];
    const uint8_t second = bytes[2 * i + 1];
    units[i - 1] = bigEndian ? static_cast<char16_t>((first << 8) | second)
                             : static_cast<char16_t>(first | (second << 8));
  }

  // The 8-bit form is sized by what the conversion needs, so that a text
  // whose characters take more than one byte each still converts.
  const int needed = platform::wideToAnsi(units.data(), n, nullptr, 0);
  if (needed <= 0) raiseStatus(Status::kBadInput);
  convertedText_.assign(static_cast<size_t>(needed), '\0');
  if (platform::wideToAnsi(units.data(), n, convertedText_.data(), needed) <= 0)
    raiseStatus(Status::kBadInput);
  cssText_ = std::string_view(convertedText_.c_str());
}

}  // namespace cssfilter::import
