#include "filter/document_block.h"

#include <cstring>
#include <vector>

#include "filter/status.h"
#include "format/style_record_layout.h"

namespace cssfilter::filter {

namespace doc = format::document;
namespace rec = format::style_record;

namespace {

// Lengths read from the block are 32-bit, offsets are size_t: an extent is
// checked in 64 bits so that a huge length cannot wrap around.
void requireExtent(const format::ByteReader& block, size_t offset, uint64_t length) {
  if (offset > block.size() || length > block.size() - offset) {
    raiseStatus(Status::kBadInput);
  }
}

// True when the record holds a NUL unit at or behind the name's start.
bool hasNameTerminator(const format::ByteReader& record) {
  for (size_t at = rec::kName; record.contains(at, 2); at += 2) {
    if (record.u16(at) == 0) return true;
  }
  return false;
}

}  // namespace

void DocumentBlock::validate() {
  if (handle_ == nullptr) raiseStatus(Status::kBadInput);
  size_ = platform::globalSize(handle_);
  if (size_ <= doc::kHeaderSize) raiseStatus(Status::kBadInput);
  // A block that cannot be locked is bad input here, not a memory failure:
  // it is the host's block, not one of ours.
  if (!lock_.lock(handle_)) raiseStatus(Status::kBadInput);
  std::memcpy(header_, lock_.data(), doc::kHeaderSize);

  format::ByteReader header(header_, sizeof header_);
  version_ = header.u16(doc::kVersion);
  const bool tooNew = static_cast<uint32_t>(version_) > doc::kMaxVersion;
  if (tooNew) raiseStatus(Status::kVersionTooNew);
  if (static_cast<uint32_t>(version_) < doc::kMinVersion ||
      header.u16(doc::kNamedSectionCount) == 0 ||
      header.u32(doc::kFirstNamedSection) < doc::kHeaderSize) {
    raiseStatus(Status::kBadInput);
  }
}

size_t DocumentBlock::styleSectionOffset(const format::ByteReader& block) const {
  format::ByteReader header(header_, sizeof header_);

  // Fixed-head sections, when there are any, take the place of the named
  // sections, which are then neither walked nor checked.
  if (uint16_t count = header.u16(doc::kFixedHeadSectionCount); count != 0) {
    size_t at = header.u32(doc::kFirstFixedHeadSection);
    for (uint16_t i = 0; i < count; ++i) {
      requireExtent(block, at, doc::kFixedHeadSize);
      uint64_t length = doc::kFixedHeadSize + uint64_t{block.u32(at + doc::kFixedHeadDataLength)};
      requireExtent(block, at, length);
      at += static_cast<size_t>(length);
    }
    return at;
  }

  size_t at = header.u32(doc::kFirstNamedSection);
  for (uint16_t i = 0, count = header.u16(doc::kNamedSectionCount); i < count; ++i) {
    if (block.u16(at + doc::kSectionType) != doc::kRequiredSectionType) {
      raiseStatus(Status::kBadInput);
    }
    size_t nameChars = block.u16(at + doc::kSectionNameLength);
    size_t dataLengthAt = doc::namedSectionDataLength(nameChars);
    requireExtent(block, at, dataLengthAt + 4);
    uint64_t length = dataLengthAt + 4 + uint64_t{block.u32(at + dataLengthAt)};
    requireExtent(block, at, length);
    at += static_cast<size_t>(length);
  }
  return at;
}

StyleTable DocumentBlock::styleTable() {
  format::ByteReader block(lock_.data(), size_, Status::kBadInput);
  size_t section = styleSectionOffset(block);

  requireExtent(block, section, doc::kStyleTableHeader);
  if (block.u32(section + doc::kStyleSectionSize) <= doc::kNoStylesMaxSectionSize) {
    return StyleTable();
  }
  size_t table = section + doc::kStyleTableHeader;
  requireExtent(block, table, doc::kTableHeaderReadSize);
  uint16_t count = block.u16(table + doc::kTableRecordCount);
  if (count == 0) return StyleTable();

  uint64_t first = uint64_t{block.u16(table + doc::kTableHeaderSize)} +
                   block.u16(table + doc::kFirstAreaSize) +
                   block.u16(table + doc::kSecondAreaSize);
  requireExtent(block, table, first);
  size_t at = table + static_cast<size_t>(first);

  // Every record is checked before any is handed out, so a malformed table
  // fails the call before the parent comparison changes a single field.
  std::vector<StyleRecord> records;
  records.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    requireExtent(block, at, rec::kFixedPartSize);
    uint32_t length = block.u32(at + rec::kRecordLength);
    // A length below the fixed part (0 above all) would never advance.
    if (length < rec::kFixedPartSize) raiseStatus(Status::kBadInput);
    requireExtent(block, at, length);
    format::ByteReader bytes = block.slice(at, length);
    // An unnamed record's name is never read as a name, so it need not be
    // terminated; a record of the fixed part alone has no room for one.
    const bool named = bytes.u16(rec::kNameByteLength) > rec::kUnnamedMaxByteLength;
    if (named && !hasNameTerminator(bytes)) raiseStatus(Status::kBadInput);
    records.emplace_back(format::ByteWriter(lock_.data() + at, length, Status::kBadInput));
    at += length;
  }
  return StyleTable(std::move(records));
}

}  // namespace cssfilter::filter
