/*
 * Plays the host's part around the filter's two calls: it puts text or a document into memory as a
 * host would, makes the call, and turns what comes back into plain structs that the fuzz targets
 * can check. Imported blocks come out as byte vectors, go through checkRecordBlock, and can then
 * pass through recordsOf, exportableRecords and wrapRecords to become a document for an export.
 * RecordBuilder and sampleRecords make records by hand for the same wrapping. Result slots are
 * filled with marker values before a call, so that a write by a failing call shows. Global memory
 * handed over by a successful call is owned by a GlobalBlock while its bytes are copied out.
 */
#include "host_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "blocks/decoder.h"
#include "blocks/style_names.h"
#include "format/document_layout.h"
#include "format/record_block_layout.h"
#include "format/style_record_layout.h"

namespace hostsim {
namespace {

namespace rec = cssfilter::format::style_record;
namespace attr = cssfilter::format::style_attribute;
namespace blk = cssfilter::format::record_block;
namespace doc = cssfilter::format::document;

// The byte helpers fix the order as little-endian one byte at a time, so neither the machine's
// byte order nor the alignment of p matters. They check no bounds; the caller must know that the
// bytes exist.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
  // Each byte is widened to 32 bits before its shift: as a plain int, a top byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The append forms grow the vector, while the put forms overwrite bytes that must already be
// there. Growing may move the storage, so a pointer for put16 or put32 is taken anew for each
// write.
void append16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// What an attribute entry of one tag may look like.  Sizes and payload types
// follow from the tag; a value list of {} accepts any value.
struct TagRule {
  uint32_t tag;
  // Size of the whole entry, head included, as RecordBuilder::attribute writes it. The display
  // rule leaves it at 0 because that entry has two valid sizes, which checkImportedRecord tests
  // itself.
  uint32_t size;
  uint32_t payloadType;
  std::vector<uint32_t> values;
};

// Built once on first use and then shared. The position of a rule in the vector is its rank, so
// moving a line here changes which order of entries checkImportedRecord accepts.
const std::vector<TagRule>& tagRules() {
  static const std::vector<TagRule> rules = [] {
    std::vector<uint32_t> displayKinds;
    // Takes in each number from the first display kind to the last, so it relies on those
    // constants forming one unbroken range.
    for (uint32_t k = attr::kDisplayInline; k <= attr::kDisplayListItem; ++k) displayKinds.push_back(k);
    const std::vector<uint32_t> lengthUnits = {attr::kUnitTwips, attr::kUnitEmHundredths,
                                               attr::kUnitPercent};
    const std::vector<uint32_t> relativeUnits = {attr::kUnitEmHundredths, attr::kUnitPercent};
    const std::vector<uint32_t> placements = {attr::kPlacementRight, attr::kPlacementLeft};
    const std::vector<uint32_t> breaks = {attr::kPlacementRight, attr::kPlacementLeft,
                                          attr::kBreakAlways, attr::kBreakAvoid, attr::kBreakAuto};
    // Listed in the order the entries must appear in a record.
    return std::vector<TagRule>{
        {attr::kTagDisplay, 0, attr::kPayloadNone, displayKinds},  // size checked apart
        {attr::kTagRelativeFirstLineIndent, attr::kSizeInt32, attr::kPayloadInt32, relativeUnits},
        {attr::kTagMarginLeft, attr::kSizeInt32, attr::kPayloadInt32, {attr::kUnitTwips}},
        {attr::kTagMarginTop, attr::kSizeInt32, attr::kPayloadInt32, {attr::kUnitTwips}},
        {attr::kTagMarginRight, attr::kSizeInt32, attr::kPayloadInt32, {attr::kUnitTwips}},
        {attr::kTagMarginBottom, attr::kSizeInt32, attr::kPayloadInt32, {attr::kUnitTwips}},
        {attr::kTagWidth, attr::kSizeInt32, attr::kPayloadInt32, lengthUnits},
        {attr::kTagHeight, attr::kSizeInt32, attr::kPayloadInt32, lengthUnits},
        {attr::kTagPosition, attr::kSizeNoPayload, attr::kPayloadNone,
         {attr::kPositionStatic, attr::kPositionRelative, attr::kPositionAbsolute,
          attr::kPositionFixed}},
        {attr::kTagOffsetTop, attr::kSizeInt32, attr::kPayloadInt32, lengthUnits},
        {attr::kTagOffsetRight, attr::kSizeInt32, attr::kPayloadInt32, lengthUnits},
        {attr::kTagOffsetBottom, attr::kSizeInt32, attr::kPayloadInt32, lengthUnits},
        {attr::kTagOffsetLeft, attr::kSizeInt32, attr::kPayloadInt32, lengthUnits},
        {attr::kTagFloat, attr::kSizeNoPayload, attr::kPayloadNone, placements},
        {attr::kTagWhiteSpace, attr::kSizeNoPayload, attr::kPayloadNone,
         {attr::kWhiteSpaceNormal, attr::kWhiteSpacePre, attr::kWhiteSpaceNowrap}},
        {attr::kTagRelativeFontSize, attr::kSizeInt32, attr::kPayloadInt32, relativeUnits},
        {attr::kTagColorOpacity, attr::kSizeByte, attr::kPayloadByte, {0}},
        {attr::kTagPageBreakBefore, attr::kSizeNoPayload, attr::kPayloadNone, breaks},
        {attr::kTagPageBreakAfter, attr::kSizeNoPayload, attr::kPayloadNone, breaks},
        {attr::kTagStackingOrder, attr::kSizeInt32, attr::kPayloadInt32, {attr::kUnitPlain}},
        {attr::kTagOpacity, attr::kSizeByte, attr::kPayloadByte, {0}},
        {attr::kTagDirection, attr::kSizeNoPayload, attr::kPayloadNone,
         {attr::kDirectionOther, attr::kDirectionRtl, attr::kDirectionLtr}},
    };
  }();
  return rules;
}

// A mask bit missing from these two sets makes checkImportedRecord reject the record, so a bit
// that the importer starts to set must be added here as well.
constexpr uint32_t kKnownCharBits = rec::kCharFaceName | rec::kCharFontSize | rec::kCharFontWeight |
                                    rec::kCharItalic | rec::kCharUnderline | rec::kCharLineThrough |
                                    rec::kCharTextColor | rec::kCharBackgroundColor;
constexpr uint32_t kKnownParaBits =
    rec::kParaAlignment | rec::kParaLeftIndent | rec::kParaRightIndent | rec::kParaFirstLineIndent |
    rec::kParaSpaceBefore | rec::kParaSpaceAfter | rec::kParaLineSpacing | rec::kParaBorderSides |
    rec::kParaBorderWidth | rec::kParaBorderDistance | rec::kParaNumberingType |
    rec::kParaNumberingWord214 | rec::kParaNumberingWord217 | rec::kParaNumberingWord221 |
    rec::kParaNumberingWord223 | rec::kParaBulletChar | rec::kParaNumberingWord226 |
    rec::kParaNumberingByte216 | rec::kParaNumberingWord219 | rec::kParaFlags;

std::string where(const cssfilter::tools::Record& r) {
  return "record " + std::to_string(r.index) + " at " + std::to_string(r.offset) + ": ";
}

// What an import must never hand over, beyond what the decoder checks: a
// parent, mask bits without a meaning, attribute entries of unknown tags,
// out of their fixed order, repeated, or of another shape or value than
// their tag's.
std::string checkImportedRecord(const cssfilter::tools::Record& r) {
  // Parents are positions in the table, counted from 1, so 0 is the value for no parent. Since
  // imported records have none, exportableRecords can drop some of them without leaving a position
  // that points at the wrong record.
  if (r.parent != 0) return where(r) + "parent set by import";
  if ((r.characterMask & ~kKnownCharBits) != 0) return where(r) + "unknown character mask bits";
  if ((r.paragraphMask & ~kKnownParaBits) != 0) return where(r) + "unknown paragraph mask bits";
  const auto& rules = tagRules();
  // The lowest rank the next entry may have. It rises to one past each accepted entry, so a single
  // comparison catches both disorder and repeats: after margin-left (rank 2) it is 3, margin-top
  // (rank 3) passes, and a second margin-left fails because 2 < 3. Ranks may be skipped, as an
  // entry is optional.
  size_t nextRank = 0;
  for (const cssfilter::tools::Attribute& a : r.attributes) {
    const std::string at = where(r) + "attribute at " + std::to_string(a.offset) + ": ";
    size_t rank = 0;
    while (rank < rules.size() && rules[rank].tag != a.tag) ++rank;
    // The search ran off the end of the table, so no rule has this tag; this must return before
    // rules[rank] is read below.
    if (rank == rules.size()) return at + "unknown tag " + std::to_string(a.tag);
    if (rank < nextRank) return at + "tag " + std::to_string(a.tag) + " out of order or repeated";
    nextRank = rank + 1;
    const TagRule& rule = rules[rank];
    // A display entry comes either bare or with a box frame as payload, and its payload type is
    // the same in both cases, so only the size needs its own test.
    if (a.tag == attr::kTagDisplay) {
      if (a.size != attr::kSizeNoPayload && a.size != attr::kSizeWithBoxFrame)
        return at + "display entry of size " + std::to_string(a.size);
    } else if (a.size != rule.size) {
      return at + "tag " + std::to_string(a.tag) + " of size " + std::to_string(a.size);
    }
    if (a.payloadType != rule.payloadType)
      return at + "tag " + std::to_string(a.tag) + " payload type " + std::to_string(a.payloadType);
    // One match in the list is enough. For lengths the value field holds the unit and the number
    // itself is in the payload, which is not looked at here.
    bool valueOk = rule.values.empty();
    for (uint32_t v : rule.values) valueOk = valueOk || v == a.value;
    if (!valueOk) return at + "tag " + std::to_string(a.tag) + " value " + std::to_string(a.value);
  }
  return {};
}

// Returns an empty GlobalBlock when the allocation or the lock fails. A size of 0 skips the lock
// and the copy, so data may then be null.
GlobalBlock allocCopy(const uint8_t* data, size_t size) {
  GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return block;
  if (size != 0) {
    void* p = GlobalLock(block.get());
    if (p == nullptr) return GlobalBlock();
    std::memcpy(p, data, size);
    GlobalUnlock(block.get());
  }
  return block;
}

// A value no call of ours ever stores: a failed call must leave it in place.
HGLOBAL sentinelHandle() { return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x5eed5eed5eedULL)); }
// Counterpart of sentinelHandle for the byte-count slot: a count that differs from it after a
// failed export means that the call wrote there.
constexpr uint32_t kSentinelCount = 0xA5A5A5A5u;

// Common end of the three import functions. The text must already carry whatever terminator its
// form needs, because only the pointer is passed on and no length goes with it.
ImportResult importPointer(const void* text) {
  ImportResult r;
  HGLOBAL slot = sentinelHandle();
  r.status = VQ_Import(nullptr, nullptr, text, &slot, nullptr, nullptr);
  if (r.status != CSSFILTER_STATUS_OK) {
    // The slot still belongs to nobody here. It must not be wrapped in a GlobalBlock, which would
    // try to free the marker as if it were a handle.
    r.resultTouched = slot != sentinelHandle();
    return r;
  }
  // From here the handle is owned, so the filter's block is released on return while r.block keeps
  // a copy of its bytes. BlockAudit in the fuzz targets counts on that release.
  GlobalBlock block(slot);
  r.block = block.contents();
  return r;
}

}  // namespace

// ---- GlobalBlock ---------------------------------------------------------------

GlobalBlock& GlobalBlock::operator=(GlobalBlock&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

// Frees the block held so far and takes ownership of the new handle. The handle must not be the
// one already held, as that would be freed and then kept; null simply empties the object.
void GlobalBlock::reset(HGLOBAL handle) {
  if (handle_ != nullptr) GlobalFree(handle_);
  handle_ = handle;
}

GlobalBlock GlobalBlock::copyOf(const Bytes& data) { return allocCopy(data.data(), data.size()); }

// Copies the bytes out, so the result outlives the block. An empty vector can mean no handle, a
// failed lock or a block of size 0; callers cannot tell these apart. The unlock has to come after
// the copy, because the pointer holds only while the block is locked.
Bytes GlobalBlock::contents() const {
  if (handle_ == nullptr) return {};
  const size_t size = GlobalSize(handle_);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(handle_));
  if (p == nullptr) return {};
  Bytes out(p, p + size);
  GlobalUnlock(handle_);
  return out;
}

// ---- Record blocks ---------------------------------------------------------------

std::string checkRecordBlock(const uint8_t* data, size_t size) {
  namespace tools = cssfilter::tools;
  // The checks run from the outside in: the block must decode, the decoder must have nothing to
  // note, and only then are single records examined. The first problem found is returned as text,
  // and an empty string means that the block passed.
  tools::DecodedBlock block;
  try {
    block = tools::decodeRecordBlock({data, size});
  } catch (const tools::DecodeError& e) {
    return e.what();
  }
  const std::vector<std::string> notes = tools::allNotes(block);
  if (!notes.empty()) return notes.front();
  std::set<std::string> names;
  for (const tools::Record& r : block.records) {
    std::string error = checkImportedRecord(r);
    if (!error.empty()) return error;
    // The name is read from the raw bytes at the record's offset, which has a meaning only once
    // the decode above has succeeded. Names are compared byte for byte, so two that differ only in
    // case count as different.
    const uint16_t nameBytes = get16(data + r.offset + rec::kNameByteLength);
    std::string name(reinterpret_cast<const char*>(data + r.offset + rec::kName), nameBytes);
    if (!names.insert(std::move(name)).second) return where(r) + "repeats an earlier name";
  }
  return {};
}

// Strips the block header and keeps the record bytes with the count that the header states; the
// two are not compared here. A block shorter than the header gives an empty run with no records.
RecordRun recordsOf(const uint8_t* block, size_t size) {
  RecordRun run;
  if (size < blk::kHeaderLength) return run;
  run.count = get32(block + blk::kRecordCount);
  run.records.assign(block + blk::kFirstRecord, block + size);
  return run;
}

// Keeps the records whose names the export accepts, in their old order. The run must decode, since
// a DecodeError is not caught here and passes to the caller.
RecordRun exportableRecords(const RecordRun& run) {
  namespace tools = cssfilter::tools;
  Bytes block;
  // Puts back the header that recordsOf removed, because the decoder works on whole blocks: total
  // length with the header included, header length, record count.
  append32(block, static_cast<uint32_t>(blk::kHeaderLength + run.records.size()));
  append32(block, static_cast<uint32_t>(blk::kHeaderLength));
  append32(block, run.count);
  block.insert(block.end(), run.records.begin(), run.records.end());
  const tools::DecodedBlock decoded = tools::decodeRecordBlock(block);
  // Indexed by record index, with one slot more than there are records so that an index equal to
  // their number still fits.
  std::vector<bool> refused(decoded.records.size() + 1, false);
  for (const tools::RefusedName& r : tools::refusedStyleNames(decoded)) refused[r.index] = true;
  RecordRun out;
  for (const tools::Record& r : decoded.records) {
    // A document's style table counts its records in 16 bits, so the run stops growing at 65535
    // records. Of 70000 acceptable ones the first 65535 are kept, and the caller's cast of the
    // count to uint16_t loses nothing.
    if (refused[r.index] || out.count == 0xFFFF) continue;
    out.records.insert(out.records.end(), block.begin() + static_cast<ptrdiff_t>(r.offset),
                       block.begin() + static_cast<ptrdiff_t>(r.offset + r.length));
    ++out.count;
  }
  return out;
}

// ---- Document blocks -----------------------------------------------------------------

// Layout written here (offsets from the block's start):
//    0  header: version 2000, 1 named section at 14, no fixed-head sections
//   14  named section: name length 0, type 2, NUL name, data length 0
//   24  style section: u32 0, u32 section size
//   32  style table header: h = 34, a = b = 0, u16 record count
//   66  the records
Bytes wrapRecords(const Bytes& records, uint16_t count) {
  // The count is written as given and not compared with the records, which lets the export fuzzer
  // pair any count with any bytes. The parts before the records take 14 + 10 + 8 + 34 = 66 bytes,
  // so the document is 66 bytes longer than the records.
  Bytes b;
  append16(b, static_cast<uint16_t>(doc::kMaxVersion));
  append16(b, 1);
  append32(b, static_cast<uint32_t>(doc::kHeaderSize));
  append16(b, 0);
  append32(b, 0);
  // Named section.
  append16(b, 0);
  append16(b, doc::kRequiredSectionType);
  append16(b, 0);
  append32(b, 0);
  // Style section.
  append32(b, 0);
  // This size covers the style section's own start, the table header and all the records, so it
  // has to change with any of the three.
  append32(b, static_cast<uint32_t>(doc::kStyleTableHeader + WrappedLayout::kTableHeaderSize +
                                    records.size()));
  const size_t table = b.size();
  // The table header is first laid down as zeros, then its two fields that are not zero are set in
  // place; the records must follow only afterwards, as they start right behind it.
  b.resize(table + WrappedLayout::kTableHeaderSize, 0);
  put16(&b[table + doc::kTableHeaderSize], WrappedLayout::kTableHeaderSize);
  put16(&b[table + doc::kTableRecordCount], count);
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

RecordBuilder::RecordBuilder(uint16_t styleType, const std::u16string& name)
    : fixed_(rec::kFixedPartSize, 0), name_(name) {
  // The fixed part starts as zeros, so a field that is never set reads as 0. The two colours
  // instead get their own markers for not given.
  u16(rec::kStyleType, styleType);
  u32(rec::kTextColor, rec::kTextColorNotGiven);
  u32(rec::kBackgroundColor, rec::kBackgroundNotGiven);
}

RecordBuilder& RecordBuilder::u8(size_t offset, uint8_t v) {
  fixed_.at(offset) = v;
  return *this;
}
RecordBuilder& RecordBuilder::u16(size_t offset, uint16_t v) {
  // Called only for its bounds check: it throws std::out_of_range if the last byte of the field
  // would lie outside the fixed part, before put16 writes through an unchecked pointer. u32 does
  // the same with offset + 3.
  fixed_.at(offset + 1);
  put16(&fixed_[offset], v);
  return *this;
}
RecordBuilder& RecordBuilder::u32(size_t offset, uint32_t v) {
  fixed_.at(offset + 3);
  put32(&fixed_[offset], v);
  return *this;
}
RecordBuilder& RecordBuilder::charMask(uint32_t bits) {
  // Bits are added to those already set, so calls can come in any order: faceName followed by
  // charMask(kCharFontSize) leaves both bits on. The plain field setters do not touch the masks; a
  // caller who wants a field marked as given must do so here or in paraMask.
  return u32(rec::kCharacterMask, get32(&fixed_[rec::kCharacterMask]) | bits);
}
RecordBuilder& RecordBuilder::paraMask(uint32_t bits) {
  return u32(rec::kParagraphMask, get32(&fixed_[rec::kParagraphMask]) | bits);
}
RecordBuilder& RecordBuilder::faceName(const std::string& ansi) {
  // Writes both forms of the face name in full, padding with zeros and cutting what does not fit,
  // so a shorter name leaves nothing of a longer one behind. A name that fills the field gets no
  // terminator. The wide form just widens each byte, which gives the right characters for ASCII
  // names.
  for (size_t i = 0; i < rec::kFaceNameAnsiSize; ++i)
    fixed_[rec::kFaceNameAnsi + i] = i < ansi.size() ? static_cast<uint8_t>(ansi[i]) : 0;
  for (size_t i = 0; i < rec::kFaceNameWideUnits; ++i)
    put16(&fixed_[rec::kFaceNameWide + 2 * i], i < ansi.size() ? static_cast<uint8_t>(ansi[i]) : 0);
  return charMask(rec::kCharFaceName);
}
RecordBuilder& RecordBuilder::parent(int16_t position) {
  return u16(rec::kParent, static_cast<uint16_t>(position));
}
RecordBuilder& RecordBuilder::attribute(uint32_t tag, uint32_t value, uint32_t payloadType,
                                        const Bytes& payload) {
  // The size counts the four head words and the payload, 16 + 4 = 20 bytes for a 32-bit number.
  // Entries are stored in the order of the calls and neither sorted nor checked, so malformed
  // lists can be built too.
  append32(attributes_, static_cast<uint32_t>(attr::kHeadSize + payload.size()));
  append32(attributes_, tag);
  append32(attributes_, value);
  append32(attributes_, payloadType);
  attributes_.insert(attributes_.end(), payload.begin(), payload.end());
  return *this;
}

Bytes RecordBuilder::build() const {
  Bytes out = fixed_;
  // Counts bytes with the terminating NUL: "body" gives 2 * (4 + 1) = 10, an empty name 2. The
  // length field has 16 bits, so a name may have at most 32766 units.
  const size_t nameBytes = 2 * (name_.size() + 1);
  put16(&out[rec::kNameByteLength], static_cast<uint16_t>(nameBytes));
  for (char16_t c : name_) append16(out, c);
  append16(out, 0);
  out.insert(out.end(), attributes_.begin(), attributes_.end());
  // Has to come last, since the length covers the name and the attributes appended above. The work
  // is done on a copy of the fixed part, so build can be called again after further changes.
  put32(&out[rec::kRecordLength], static_cast<uint32_t>(out.size()));
  return out;
}

static Bytes le32(uint32_t v) {
  Bytes b;
  append32(b, v);
  return b;
}

// A table that exercises the walk and the comparison: the normal style,
// styles with parents (the first record, a real parent, "body", one past
// the table), both style types, unnamed and untyped records, attributes.
Bytes sampleRecords(uint16_t* count) {
  // The order of these records matters, because parents are given as positions counted from 1: 7
  // is "body" and 10 is "Self Parent" itself. Inserting a record means adjusting the parent calls
  // after it.
  std::vector<Bytes> records;
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"[NORMAL]")
                        .faceName("Times New Roman").u16(rec::kFontSize, static_cast<uint16_t>(-240))
                        .charMask(rec::kCharFontSize).build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"Heading 1")
                        .parent(1).faceName("Arial")
                        .u16(rec::kFontSize, static_cast<uint16_t>(-320)).u16(rec::kFontWeight, 700)
                        .charMask(rec::kCharFontSize | rec::kCharFontWeight)
                        .u16(rec::kParagraphFlags, rec::kAlignCenter | rec::kFlagKeepWithNext |
                                                       rec::kFlagWidowOrphan3)
                        .u16(rec::kLeftIndent, 720).u16(rec::kRightIndent, static_cast<uint16_t>(-144))
                        .u16(rec::kFirstLineIndent, static_cast<uint16_t>(-360))
                        .u16(rec::kSpaceBefore, 240).u16(rec::kSpaceAfter, 120)
                        .u16(rec::kLineSpacing, 120).u16(rec::kBorderSides, rec::kBorderLeft |
                                                             rec::kBorderBottom | rec::kBorderDouble)
                        .u16(rec::kBorderWidth, 30).u16(rec::kBorderDistance, 60)
                        .u16(rec::kNumberingType, rec::kNumberingDecimal).build());
  records.push_back(RecordBuilder(rec::kStyleTypeCharacter, u"Emphasis")
                        .u8(rec::kItalic, 1).u8(rec::kUnderline, 1).u8(rec::kLineThrough, 1)
                        .u32(rec::kTextColor, 0x0000FF).u32(rec::kBackgroundColor, 0x00FFCC)
                        .charMask(rec::kCharItalic | rec::kCharUnderline | rec::kCharLineThrough |
                                  rec::kCharTextColor | rec::kCharBackgroundColor)
                        .build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"List Bullet")
                        .parent(2).u16(rec::kNumberingType, rec::kNumberingBullet)
                        .u8(rec::kBulletChar, rec::kBulletDisc)
                        .u16(rec::kLineSpacing, rec::kLineSpacingExact | 300)
                        .u16(rec::kParagraphFlags, rec::kAlignJustify | rec::kFlagPageBreakBefore |
                                                       rec::kFlagKeepTogether | rec::kFlagWidowOrphan4)
                        .build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"").build());
  records.push_back(RecordBuilder(rec::kStyleTypeNone, u"Hidden").build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"body").faceName("Verdana").build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"Under Body").parent(7).faceName("Verdana")
                        .build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"Far Parent").parent(400).build());
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"Self Parent").parent(10)
                        .u16(rec::kNumberingType, rec::kNumberingLowerRoman).build());
  Bytes frame(84, 0);
  records.push_back(RecordBuilder(rec::kStyleTypeParagraph, u"Framed \u00e9\u20ac")
                        .attribute(attr::kTagDisplay, attr::kDisplayTableCell, attr::kPayloadNone, frame)
                        .attribute(attr::kTagMarginLeft, attr::kUnitTwips, attr::kPayloadInt32, le32(200))
                        .faceName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij")  // 36: no terminator
                        .build());
  // A name of 300 units takes 602 bytes with its NUL, so its length needs both bytes of the length
  // field.
  records.push_back(RecordBuilder(rec::kStyleTypeCharacter, std::u16string(300, u'n')).build());
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  *count = static_cast<uint16_t>(records.size());
  return all;
}

// ---- Host calls ------------------------------------------------------------------------

ImportResult importText(const std::string& css) {
  // 8-bit text that happens to begin with the bytes of a byte-order mark
  // ("\xFE\xFF" is "þÿ" in the ANSI code page) is UTF-16 to the filter, and
  // a host that hands it over must end it with a whole NUL unit.  Other
  // text gets exactly its terminator, so a read past it is caught.
  const bool looksUtf16 = css.size() >= 2 && ((css[0] == '\xFF' && css[1] == '\xFE') ||
                                              (css[0] == '\xFE' && css[1] == '\xFF'));
  // An odd text needs three bytes: the first completes its last unit and the other two form the
  // NUL unit. FF FE 41 becomes FF FE 41 00 00 00, while a text of 4 bytes grows to 6.
  const size_t terminator = looksUtf16 ? (css.size() % 2 == 0 ? 2 : 3) : 1;
  std::unique_ptr<char[]> text(new char[css.size() + terminator]);
  std::memcpy(text.get(), css.data(), css.size());
  std::memset(text.get() + css.size(), 0, terminator);
  return importPointer(text.get());
}

ImportResult importUtf16(const std::u16string& css, bool bigEndian) {
  const size_t units = css.size() + 2;  // mark, text, terminator
  std::unique_ptr<uint8_t[]> text(new uint8_t[2 * units]);
  // Places one unit in the chosen byte order: "p" (0x0070) is stored as 70 00 in little-endian and
  // 00 70 in big-endian. The mark goes through the same path, so it comes out as FF FE or FE FF
  // and announces the order used.
  auto put = [&](size_t i, char16_t u) {
    text[2 * i + (bigEndian ? 1 : 0)] = static_cast<uint8_t>(u);
    text[2 * i + (bigEndian ? 0 : 1)] = static_cast<uint8_t>(u >> 8);
  };
  put(0, 0xFEFF);
  for (size_t i = 0; i < css.size(); ++i) put(i + 1, css[i]);
  put(units - 1, 0);
  return importPointer(text.get());
}

// Passes the bytes exactly as given and adds no terminator, so the caller must include one. An
// empty vector stands for a null text pointer.
ImportResult importRaw(const Bytes& bytes) {
  std::unique_ptr<uint8_t[]> text(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(text.get(), bytes.data(), bytes.size());
  return importPointer(bytes.empty() ? nullptr : text.get());
}

ExportResult exportToBlock(const Bytes& document) {
  ExportResult r;
  // Each export gets its own copy of the document, so nothing one call does to its input can reach
  // the next.
  GlobalBlock input = GlobalBlock::copyOf(document);
  HGLOBAL slot = sentinelHandle();
  uint32_t count = kSentinelCount;
  // The invalid file handle selects block mode, in which the text comes back through slot.
  r.status = VQ_Export(input.get(), INVALID_HANDLE_VALUE, &slot, nullptr, &count);
  if (r.status != CSSFILTER_STATUS_OK) {
    r.resultTouched = slot != sentinelHandle() || count != kSentinelCount;
    return r;
  }
  GlobalBlock output(slot);
  r.byteCount = count;
  Bytes all = output.contents();
  r.blockSize = all.size();
  // Must be worked out before the resize below cuts off the terminator. If the sizes agree there
  // is at least one byte, so back() is never called on an empty vector.
  r.terminated = all.size() == size_t{count} + 1 && all.back() == 0;
  // Leaves only the text: a count of 5 and a block of 6 bytes give 5 bytes. The minimum keeps a
  // count larger than the block from padding the text with zeros, and blockSize still shows the
  // mismatch to checkExport.
  all.resize(std::min<size_t>(all.size(), count));
  r.text = std::move(all);
  return r;
}

// Writes through the caller's descriptor from its current position and leaves it open. There is no
// result slot in this mode, so only the count can show a stray write, and the text stays empty:
// the caller fetches it with readFd.
ExportResult exportToFile(const Bytes& document, int fd) {
  ExportResult r;
  GlobalBlock input = GlobalBlock::copyOf(document);
  uint32_t count = kSentinelCount;
  HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
  r.status = VQ_Export(input.get(), file, nullptr, nullptr, &count);
  if (r.status != CSSFILTER_STATUS_OK) {
    r.resultTouched = count != kSentinelCount;
    return r;
  }
  r.byteCount = count;
  return r;
}

// Reads the whole file from its start, whatever the current position, and pread leaves that
// position alone. Short reads are continued; an error or an early end returns the bytes read so
// far, so a caller comparing sizes notices.
Bytes readFd(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  Bytes out(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

}  // namespace hostsim
