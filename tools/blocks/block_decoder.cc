// The two block walks: the record block an import hands over and the
// document block a host hands to an export.
#include "blocks/decoder.h"

#include <string>

#include "blocks/text_forms.h"
#include "format/document_layout.h"
#include "format/record_block_layout.h"

namespace cssfilter::tools {
namespace {

namespace doc = format::document;
namespace rb = format::record_block;

// Raw block bytes become a DecodedBlock here. decodeBlock asks detectBlockKind which layout it has
// and runs one of two walks, each of which checks a header, then moves a running offset over parts
// of varying length and leaves each record to decodeRecord. BlockView reads without checking, so a
// bounds check has to come before the reads it covers. A fault that stops the walk throws a
// DecodeError and the partly filled block is lost, while an oddity that can be stepped over
// becomes a note. allNotes later gathers the notes of block, records and attributes into one list.
std::string at(size_t offset) { return " at offset " + std::to_string(offset); }

// Parents are compared with the 1-based record index, and 0 passes too. With 3 records, 3 is
// accepted while 4 and -1 are noted. Both walks call this after their record loop, because the
// count is final only then and a parent may stand behind its child.
void noteParents(DecodedBlock& block) {
  const auto count = static_cast<int64_t>(block.records.size());
  for (Record& r : block.records) {
    if (r.parent < 0 || r.parent > count) {
      r.notes.push_back("parent " + std::to_string(r.parent) + " names no record of the " +
                        std::to_string(count) + " in this table");
    }
  }
}

}  // namespace

// The total size from the header, once checked against the real size, bounds the records. Its
// checks must therefore stay ahead of the record loop.
DecodedBlock decodeRecordBlock(std::span<const uint8_t> bytes) {
  const BlockView v(bytes);
  DecodedBlock block;
  block.kind = BlockKind::kRecordBlock;
  block.size = bytes.size();
  // All three header fields lie within these 12 bytes, so this one check covers the unchecked
  // reads below.
  if (!v.contains(0, rb::kHeaderLength)) {
    throw DecodeError(0, "the block has " + std::to_string(bytes.size()) +
                             " bytes, less than the 12-byte record block header");
  }
  const uint32_t total = v.u32(rb::kTotalSize);
  const uint32_t headerSize = v.u32(rb::kHeaderSize);
  const uint32_t count = v.u32(rb::kRecordCount);
  block.header = {numberField("total_size", "total size", total),
                  numberField("header_size", "header size", headerSize),
                  numberField("record_count", "records", count)};
  // Through decodeBlock this cannot fail, since detectBlockKind tests the same field; it matters
  // when this function is called directly.
  if (headerSize != rb::kHeaderLength) {
    throw DecodeError(rb::kHeaderSize, "the header size at offset 4 is " +
                                           std::to_string(headerSize) +
                                           ", a record block's header has 12 bytes");
  }
  // A total of 100 in an 80-byte block stops here. Passed on as the limit, it would vouch for 20
  // bytes that do not exist.
  if (total > bytes.size()) {
    throw DecodeError(rb::kTotalSize, "the header gives a total size of " +
                                          std::to_string(total) + " bytes, but the block has only " +
                                          std::to_string(bytes.size()) + " (truncated?)");
  }
  if (total < rb::kHeaderLength) {
    throw DecodeError(rb::kTotalSize, "the header gives a total size of " +
                                          std::to_string(total) +
                                          " bytes, less than the header itself");
  }
  // Surplus bytes are only noted: GlobalAlloc may hand out more than was asked for, and the
  // records are measured against the total anyway.
  if (total < bytes.size()) {
    block.notes.push_back(std::to_string(bytes.size() - total) +
                          " bytes follow the total size given by the header");
  }
  // Each record carries its own length, so the next one starts where the last ended and none can
  // be reached without decoding those before it.
  size_t offset = rb::kFirstRecord;
  for (uint32_t i = 0; i < count; ++i) {
    block.records.push_back(decodeRecord(v, offset, total, i + 1));
    offset += block.records.back().length;
  }
  if (offset < total) {
    block.notes.push_back(std::to_string(total - offset) + " bytes follow the last record" +
                          at(offset));
  }
  noteParents(block);
  return block;
}

// The header gives no position for the style section. It is found by stepping over the leading
// sections, so an error in any of their sizes would move everything after it.
DecodedBlock decodeDocumentBlock(std::span<const uint8_t> bytes) {
  const BlockView v(bytes);
  DecodedBlock block;
  block.kind = BlockKind::kDocumentBlock;
  block.size = bytes.size();
  // A block of exactly 14 bytes is refused as well, because nothing would follow the header.
  if (bytes.size() <= doc::kHeaderSize) {
    throw DecodeError(0, "the block has " + std::to_string(bytes.size()) +
                             " bytes; a document block needs more than its 14-byte header");
  }
  const uint16_t version = v.u16(doc::kVersion);
  const uint16_t namedCount = v.u16(doc::kNamedSectionCount);
  const uint32_t firstNamed = v.u32(doc::kFirstNamedSection);
  const uint16_t fixedCount = v.u16(doc::kFixedHeadSectionCount);
  const uint32_t firstFixed = v.u32(doc::kFirstFixedHeadSection);
  block.header = {numberField("version", "version", version),
                  numberField("named_sections", "named sections", namedCount),
                  numberField("first_named_section", "first named section at", firstNamed),
                  numberField("fixed_head_sections", "fixed-head sections", fixedCount)};
  if (fixedCount != 0) {
    block.header.push_back(
        numberField("first_fixed_head_section", "first fixed-head section at", firstFixed));
  }
  // This and the next check only leave a note, so a block that the filter refuses can still be
  // shown in full.
  if (version < doc::kMinVersion || version > doc::kMaxVersion) {
    block.notes.push_back("version " + std::to_string(version) +
                          " lies outside 900..2000; the filter refuses this block");
  }
  if (namedCount == 0 || firstNamed < doc::kHeaderSize) {
    block.notes.push_back(
        "the header must give at least one named section at offset 14 or later; the filter "
        "refuses this block");
  }

  size_t offset = 0;
  // Fixed-head sections take precedence: when there are any, the walk starts at the first of them
  // and does not visit the named ones. Either way the offset ends just past the last section
  // visited.
  if (fixedCount != 0) {
    offset = firstFixed;
    for (uint16_t i = 0; i < fixedCount; ++i) {
      const std::string what = "fixed-head section " + std::to_string(i + 1);
      // Two checks per section: the head must be inside the block before its data length is read,
      // and only that length gives the full size to check next.
      v.require(offset, doc::kFixedHeadSize, what + " head");
      Section s;
      s.fixedHead = true;
      s.offset = offset;
      s.dataLength = v.u32(offset + doc::kFixedHeadDataLength);
      s.size = doc::kFixedHeadSize + size_t{s.dataLength};
      v.require(offset, s.size, what);
      block.sections.push_back(s);
      offset += s.size;
    }
  } else {
    if (namedCount == 0) {
      // The missing count was just a note above, but without fixed-head sections there is nothing
      // left to walk from, so it is fatal here.
      throw DecodeError(doc::kNamedSectionCount,
                        "the header gives no named sections (the count at offset 2 is 0), so "
                        "the style section cannot be found");
    }
    offset = firstNamed;
    for (uint16_t i = 0; i < namedCount; ++i) {
      const std::string what = "named section " + std::to_string(i + 1);
      // The offset of the name doubles as the length of the head, since the name is the first part
      // whose size varies.
      v.require(offset, doc::kSectionName, what + " head");
      Section s;
      s.offset = offset;
      const size_t chars = v.u16(offset + doc::kSectionNameLength);
      s.type = v.u16(offset + doc::kSectionType);
      // The data length field sits behind the name and moves with it: a name of 5 UTF-16 units
      // pushes it back by 10 bytes. The check below covers the name and this 4-byte field
      // together.
      const size_t dataLengthAt = offset + doc::namedSectionDataLength(chars);
      v.require(offset, dataLengthAt + 4 - offset, what + " name");
      s.name = utf16ToUtf8(v.data() + offset + doc::kSectionName, chars);
      s.dataLength = v.u32(dataLengthAt);
      s.size = doc::kNamedSectionFixedSize + 2 * chars + size_t{s.dataLength};
      v.require(offset, s.size, what);
      // The size does not depend on the type, so the walk can go on past a wrong one.
      if (s.type != doc::kRequiredSectionType) {
        block.notes.push_back(what + at(offset) + " has type " + std::to_string(s.type) +
                              ", not 2; the filter refuses this block");
      }
      block.sections.push_back(s);
      offset += s.size;
    }
  }

  const size_t styleSection = offset;
  v.require(styleSection, doc::kStyleTableHeader, "the style section head");
  const uint32_t sectionSize = v.u32(styleSection + doc::kStyleSectionSize);
  block.styleTable.push_back(numberField("offset", "style section at", styleSection));
  block.styleTable.push_back(numberField("section_size", "style section size", sectionSize));
  // Returning here leaves the record list empty and never reads the table header. A size of 48
  // stops, 49 goes on.
  if (sectionSize <= doc::kNoStylesMaxSectionSize) {
    block.notes.push_back("the style section's size is 48 or less: the document has no styles");
    return block;
  }
  const size_t table = styleSection + doc::kStyleTableHeader;
  v.require(table, doc::kTableHeaderReadSize, "the style table header");
  const uint16_t h = v.u16(table + doc::kTableHeaderSize);
  const uint16_t a = v.u16(table + doc::kFirstAreaSize);
  const uint16_t b = v.u16(table + doc::kSecondAreaSize);
  const uint16_t count = v.u16(table + doc::kTableRecordCount);
  block.styleTable.push_back(numberField("header_size", "table header size", h));
  block.styleTable.push_back(numberField("first_area_size", "first area size", a));
  block.styleTable.push_back(numberField("second_area_size", "second area size", b));
  block.styleTable.push_back(numberField("record_count", "records", count));
  // The header size comes from the block and the two areas are skipped undecoded. With 20, 30 and
  // 10 bytes, the first record starts 60 bytes after the table.
  size_t record = table + h + a + b;
  for (uint16_t i = 0; i < count; ++i) {
    // The limit is the end of the block, not of the style section, so records that overrun the
    // section are still decoded and the overrun is noted afterwards.
    block.records.push_back(decodeRecord(v, record, v.size(), i + 1));
    record += block.records.back().length;
  }
  // The section size counts from the start of the style section: at offset 100 with size 200,
  // records may end at 300, and 301 is noted. Without records the position says nothing about an
  // end.
  if (count != 0 && record > styleSection + sectionSize) {
    block.notes.push_back("the records end at offset " + std::to_string(record) +
                          ", past the style section's size of " + std::to_string(sectionSize));
  }
  noteParents(block);
  return block;
}

// Block notes come first, then each record's own notes followed by those of its attributes. The
// prefix gives the place, as in "record 2 at offset 40: ", since the notes lose their owner in the
// flat list.
std::vector<std::string> allNotes(const DecodedBlock& block) {
  std::vector<std::string> notes = block.notes;
  for (const Record& r : block.records) {
    const std::string where = "record " + std::to_string(r.index) + at(r.offset) + ": ";
    for (const std::string& note : r.notes) notes.push_back(where + note);
    for (const Attribute& a : r.attributes) {
      for (const std::string& note : a.notes) {
        notes.push_back(where + "attribute entry" + at(a.offset) + ": " + note);
      }
    }
  }
  return notes;
}

// The length test must come first because decodeU32 does not know where the bytes end. A block
// without the value 12 in that field counts as a document block if it is longer than 14 bytes, so
// a record block with a damaged header size is walked as a document.
std::optional<BlockKind> detectBlockKind(std::span<const uint8_t> bytes) {
  if (bytes.size() >= rb::kHeaderLength &&
      format::decodeU32(bytes.data() + rb::kHeaderSize) == rb::kHeaderLength) {
    return BlockKind::kRecordBlock;
  }
  if (bytes.size() > doc::kHeaderSize) return BlockKind::kDocumentBlock;
  return std::nullopt;
}

DecodedBlock decodeBlock(std::span<const uint8_t> bytes) {
  const auto kind = detectBlockKind(bytes);
  if (!kind) {
    throw DecodeError(0, "the file has " + std::to_string(bytes.size()) +
                             " bytes: too short for a style record block or a document block");
  }
  return *kind == BlockKind::kRecordBlock ? decodeRecordBlock(bytes) : decodeDocumentBlock(bytes);
}

}  // namespace cssfilter::tools
