// The document block that pack writes:
//
//   offset  content
//    0      header: u16 version 2000, u16 1 named section, u32 its offset 14,
//           u16 0 fixed-head sections, u32 0
//   14      named section: u16 6 characters, u16 type 2, "Styles" in UTF-16
//           with its NUL (14 bytes), u32 0 bytes of data
//   36      style section: u32 0, u32 section size (8 + 34 + record bytes)
//   44      style table header, 34 bytes: u16 h = 34, 26 zero bytes,
//           u16 a = 0, u16 b = 0, u16 record count
//   78      the records, back to back, as the record block holds them
#include "blocks/document_pack.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "blocks/decoder.h"
#include "format/byte_io.h"
#include "format/document_layout.h"
#include "format/record_block_layout.h"
#include "format/style_record_layout.h"

namespace cssfilter::tools {
namespace {

namespace sr = format::style_record;
namespace doc = format::document;
using format::encodeU16;
using format::encodeU32;

// Builds a document block in one zero-filled buffer: the fixed headers go in first, then the
// record bytes are copied in one piece from a record block that has been decoded to check it.
// Parent names are resolved to 1-based positions through the decoded records, whose input offsets
// also locate the same records in the output. The parent fields are then written into the copy,
// and warnings are drawn from the resolved links. Last of all, unless raw is asked for, the fields
// whose mask bits are clear are reset in the copy; the input block stays unchanged.
constexpr uint16_t kPackedVersion = doc::kMaxVersion;
constexpr char16_t kSectionName[] = u"Styles";
// std::size counts the terminating NUL, so the 7 units of the array give the 6 characters stated
// in the length field.
constexpr size_t kSectionNameChars = std::size(kSectionName) - 1;
constexpr size_t kNamedSectionSize = doc::kNamedSectionFixedSize + 2 * kSectionNameChars;
constexpr size_t kStyleSection = doc::kHeaderSize + kNamedSectionSize;
constexpr size_t kTableHeader = kStyleSection + doc::kStyleTableHeader;
constexpr size_t kTableHeaderSize = doc::kTableHeaderReadSize;
constexpr size_t kFirstRecord = kTableHeader + kTableHeaderSize;
// The part sizes come from the layout header; a change there that moves the first record away from
// the layout drawn above stops the build here.
static_assert(kFirstRecord == 78);

// Warnings about links that export will not follow as the user meant.
void noteOddLinks(const DecodedBlock& records, const PackOptions& options,
                  const std::unordered_map<size_t, size_t>& links,
                  std::vector<std::string>& warnings) {
  // Positions are 1-based throughout, as in the parent field, so the vector index is one less.
  const auto nameAt = [&](size_t position) { return records.records[position - 1].name; };
  // A self link is reported here because the cycle search further down leaves it out.
  for (const auto& [style, parent] : options.parents) {
    if (style == parent) {
      warnings.push_back("--parent names \"" + style + "\" as its own parent");
    }
  }
  std::vector<size_t> children;
  for (const auto& [child, parent] : links) children.push_back(child);
  // The map has no fixed order; sorting gives the warnings in record order.
  std::sort(children.begin(), children.end());
  for (const size_t child : children) {
    const size_t parent = links.at(child);
    // Record 1 linked to itself was already reported above.
    if (parent == 1 && child != 1) {
      warnings.push_back("the parent of \"" + nameAt(child) + "\" is \"" + nameAt(1) +
                         "\", the first record, and export ignores a parent at position 1");
    }
  }
  // A cycle is reported once, from its earliest member.
  for (const size_t start : children) {
    std::string path = "\"" + nameAt(start) + "\"";
    size_t at = links.at(start);
    bool earliest = true;
    // The step limit ends a walk that enters a cycle its start is not part of: with 2 linked to 3,
    // 3 to 4 and 4 to 3, the walk from 2 would circle between 3 and 4 without end.
    for (size_t steps = 0; at != start && steps < links.size(); ++steps) {
      if (at < start) earliest = false;
      path += " -> \"" + nameAt(at) + "\"";
      const auto next = links.find(at);
      if (next == links.end()) break;
      at = next->second;
    }
    // With 2 linked to 5 and 5 to 2, the walk from 5 passes the smaller 2 and stays silent, so
    // only the walk from 2 reports the cycle.
    if (at == start && links.at(start) != start && earliest) {
      warnings.push_back("the parent links form a cycle: " + path + " -> \"" + nameAt(start) + "\"");
    }
  }
}

}  // namespace

// Decides by the two masks in the record itself and leaves them as they are, so a second call
// changes nothing more. The parent field is not among those reset.
void neutralizeUnsetFields(uint8_t* r) {
  const uint32_t chars = format::decodeU32(r + sr::kCharacterMask);
  const uint32_t paras = format::decodeU32(r + sr::kParagraphMask);
  const auto unset = [](uint32_t mask, uint32_t bit) { return (mask & bit) == 0; };

  if (unset(chars, sr::kCharFaceName)) {
    std::memset(r + sr::kFaceNameAnsi, 0, sr::kFaceNameAnsiSize);
    std::memset(r + sr::kFaceNameWide, 0, sr::kFaceNameWideSize);
  }
  if (unset(chars, sr::kCharFontSize)) encodeU16(r + sr::kFontSize, 0);
  if (unset(chars, sr::kCharFontWeight)) encodeU16(r + sr::kFontWeight, 0);
  if (unset(chars, sr::kCharItalic)) r[sr::kItalic] = 0;
  if (unset(chars, sr::kCharUnderline)) r[sr::kUnderline] = 0;
  if (unset(chars, sr::kCharLineThrough)) r[sr::kLineThrough] = 0;
  // Zero would read as a colour, so unset colours need marker values of their own.
  if (unset(chars, sr::kCharTextColor)) encodeU32(r + sr::kTextColor, sr::kTextColorNotGiven);
  if (unset(chars, sr::kCharBackgroundColor)) {
    encodeU32(r + sr::kBackgroundColor, sr::kBackgroundNotGiven);
  }

  // Alignment and the other paragraph flags share one word under two bits.
  uint16_t flags = format::decodeU16(r + sr::kParagraphFlags);
  // Each bit clears its own part of the word: a style that sets alignment but no flags keeps the
  // alignment while the break flags become 0.
  if (unset(paras, sr::kParaAlignment)) flags &= static_cast<uint16_t>(~sr::kAlignmentMask);
  if (unset(paras, sr::kParaFlags)) flags &= static_cast<uint16_t>(~sr::kBreakFlagsMask);
  encodeU16(r + sr::kParagraphFlags, flags);

  struct Word {
    uint32_t bit;
    size_t offset;
    uint16_t neutral;
  };
  constexpr Word words[] = {
      {sr::kParaLeftIndent, sr::kLeftIndent, 0},
      {sr::kParaRightIndent, sr::kRightIndent, 0},
      {sr::kParaFirstLineIndent, sr::kFirstLineIndent, 0},
      {sr::kParaSpaceBefore, sr::kSpaceBefore, 0},
      {sr::kParaSpaceAfter, sr::kSpaceAfter, 0},
      {sr::kParaLineSpacing, sr::kLineSpacing, 0},
      {sr::kParaBorderSides, sr::kBorderSides, 0},
      {sr::kParaBorderWidth, sr::kBorderWidth, 0},
      {sr::kParaBorderDistance, sr::kBorderDistance, 0},
      {sr::kParaNumberingType, sr::kNumberingType, sr::kNumberingNone},
      {sr::kParaNumberingWord214, sr::kNumberingWord214, 0},
      {sr::kParaNumberingWord217, sr::kNumberingWord217, 0},
      {sr::kParaNumberingWord219, sr::kNumberingWord219, 0},
      {sr::kParaNumberingWord221, sr::kNumberingWord221, 0},
      {sr::kParaNumberingWord223, sr::kNumberingWord223, 0},
      {sr::kParaNumberingWord226, sr::kNumberingWord226, 0},
  };
  for (const Word& w : words) {
    if (unset(paras, w.bit)) encodeU16(r + w.offset, w.neutral);
  }
  // These two fields are one byte wide; a two-byte write from the table above would also overwrite
  // the byte after them.
  if (unset(paras, sr::kParaNumberingByte216)) r[sr::kNumberingByte216] = 0;
  if (unset(paras, sr::kParaBulletChar)) r[sr::kBulletChar] = 0;
}

std::vector<uint8_t> packDocument(std::span<const uint8_t> recordBlock,
                                  const PackOptions& options, std::vector<std::string>* warnings) {
  // Throws on a malformed block before any output exists, so the offsets and lengths used below
  // have been checked.
  const DecodedBlock records = decodeRecordBlock(recordBlock);
  const size_t count = records.records.size();
  // The table's count is a u16; 65536 records would be stored as 0.
  if (count > std::numeric_limits<uint16_t>::max()) {
    throw PackError("the block holds " + std::to_string(count) +
                        " records; a document's style table counts at most 65535",
                    false);
  }
  const size_t begin = format::record_block::kFirstRecord;
  // The last record marks the end of what is copied. The test on count matters because back() on
  // an empty vector is undefined.
  const size_t end = count ? records.records.back().offset + records.records.back().length : begin;
  const size_t recordBytes = end - begin;
  // A single 288-byte record gives 8 + 34 + 288 = 330; the section starts at 36, so it ends at
  // 366, which is also the buffer size 78 + 288.
  const size_t sectionSize = doc::kStyleTableHeader + kTableHeaderSize + recordBytes;
  if (sectionSize > std::numeric_limits<uint32_t>::max()) {
    throw PackError("the records are too large for a document block", false);
  }

  // Fields not written below, such as the count of fixed-head sections and the NUL after the
  // section name, rely on this zero fill.
  std::vector<uint8_t> out(kFirstRecord + recordBytes, 0);
  uint8_t* p = out.data();
  encodeU16(p + doc::kVersion, kPackedVersion);
  encodeU16(p + doc::kNamedSectionCount, 1);
  encodeU32(p + doc::kFirstNamedSection, doc::kHeaderSize);

  uint8_t* section = p + doc::kHeaderSize;
  encodeU16(section + doc::kSectionNameLength, kSectionNameChars);
  encodeU16(section + doc::kSectionType, doc::kRequiredSectionType);
  for (size_t i = 0; i < kSectionNameChars; ++i) {
    encodeU16(section + doc::kSectionName + 2 * i, kSectionName[i]);
  }
  encodeU32(section + doc::namedSectionDataLength(kSectionNameChars), 0);

  encodeU32(p + kStyleSection + doc::kStyleSectionSize, static_cast<uint32_t>(sectionSize));
  encodeU16(p + kTableHeader + doc::kTableHeaderSize, kTableHeaderSize);
  encodeU16(p + kTableHeader + doc::kTableRecordCount, static_cast<uint16_t>(count));
  if (recordBytes) std::memcpy(p + kFirstRecord, recordBlock.data() + begin, recordBytes);

  // The first record of a name is the one a link names, as in a host's table.
  std::unordered_map<std::string, size_t> positions;
  std::unordered_map<std::string, size_t> namesakes;  // records sharing a name with an earlier one
  if (!options.parents.empty()) {
    for (const Record& r : records.records) {
      // try_emplace keeps the first record of a name; later ones are only counted. Unnamed records
      // cannot be linked.
      if (r.named && !positions.try_emplace(r.name, r.index).second) ++namesakes[r.name];
    }
  }
  const auto positionOf = [&](const std::string& name) -> size_t {
    const auto it = positions.find(name);
    if (it == positions.end()) {
      throw PackError("no style named \"" + name + "\" in the record block", true);
    }
    return it->second;
  };
  std::unordered_map<size_t, size_t> links;  // child position -> parent position
  for (const auto& [style, parent] : options.parents) {
    const size_t child = positionOf(style);
    const size_t position = positionOf(parent);
    // Record offsets are relative to the input block; a record 288 bytes after the first lands at
    // 78 + 288 = 366.
    const size_t at = kFirstRecord + (records.records[child - 1].offset - begin);
    encodeU16(p + at + sr::kParent, static_cast<uint16_t>(position));
    // The links map serves the warnings alone, so it is filled only when they are wanted. On a
    // repeated child it is brought up to the last parent, matching the field just overwritten.
    if (warnings && !links.emplace(child, position).second) {
      warnings->push_back("--parent gives \"" + style + "\" a parent more than once; the last, \"" +
                          parent + "\", holds");
      links[child] = position;
    }
  }
  if (warnings) {
    noteOddLinks(records, options, links, *warnings);
    std::unordered_map<std::string, bool> said;
    for (const auto& [style, parent] : options.parents) {
      for (const std::string& name : {style, parent}) {
        const auto it = namesakes.find(name);
        if (it == namesakes.end() || said[name]) continue;
        said[name] = true;
        // The count leaves out the first record of the name, hence the 1 added: three namesakes
        // are stored as 2.
        warnings->push_back(std::to_string(it->second + 1) + " records are named \"" + name +
                            "\"; --parent takes the first, record " +
                            std::to_string(positions.at(name)));
      }
    }
  }
  if (!options.raw) {
    for (const Record& r : records.records) neutralizeUnsetFields(p + kFirstRecord + (r.offset - begin));
  }
  return out;
}

}  // namespace cssfilter::tools
