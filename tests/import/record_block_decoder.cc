/*
 * Runs an import and turns the memory block it returns into records that tests can query by name,
 * tag and offset. importText() calls the filter, copies the block out, frees it and passes the
 * copy to decodeBlock(), which walks the records in order, each starting where the one before
 * ended. Reads go through the bounds check in Fields, and a malformed block raises DecodeError
 * instead of giving a partial result. Records own copies of their bytes, so they stay valid after
 * the global memory is gone.
 */
#include "record_block_decoder.h"

#include <cstring>

#include "format/record_block_layout.h"
#include "format/style_record_layout.h"

namespace import_test {

namespace rec = cssfilter::format::style_record;
namespace attr = cssfilter::format::style_attribute;
namespace blk = cssfilter::format::record_block;

// The length is compared with what is left after the offset, as offset + length could wrap around.
// With 12 bytes, offset 10 and length 4, 4 exceeds the remaining 2 and the read is refused.
void Fields::require(size_t offset, size_t length) const {
  if (offset > bytes_.size() || length > bytes_.size() - offset) {
    throw DecodeError("field at " + std::to_string(offset) + "+" + std::to_string(length) +
                      " outside " + std::to_string(bytes_.size()) + " bytes");
  }
}

uint8_t Fields::u8(size_t offset) const {
  require(offset, 1);
  return bytes_[offset];
}

uint16_t Fields::u16(size_t offset) const {
  require(offset, 2);
  return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
// would run into the sign bit.
uint32_t Fields::u32(size_t offset) const {
  require(offset, 4);
  return static_cast<uint32_t>(bytes_[offset]) | (static_cast<uint32_t>(bytes_[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes_[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes_[offset + 3]) << 24);
}

Bytes Fields::slice(size_t offset, size_t length) const {
  require(offset, length);
  return Bytes(bytes_.begin() + static_cast<ptrdiff_t>(offset),
               bytes_.begin() + static_cast<ptrdiff_t>(offset + length));
}

std::vector<uint32_t> Record::tags() const {
  std::vector<uint32_t> result;
  for (const auto& a : attributes) result.push_back(a.tag);
  return result;
}

// Gives the first entry with the tag, so a repeated tag shows only in tags(). The pointer goes
// into the attributes vector and lasts only while that is unchanged.
const Attribute* Record::find(uint32_t tag) const {
  for (const auto& a : attributes) {
    if (a.tag == tag) return &a;
  }
  return nullptr;
}

// Stops at the first NUL or at the end of the field, so a name that fills the field needs no
// terminator.
std::string Record::faceName() const {
  std::string name;
  for (size_t i = 0; i < rec::kFaceNameAnsiSize; ++i) {
    const uint8_t c = fixed.u8(rec::kFaceNameAnsi + i);
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  return name;
}

const Record* Block::find(std::string_view name) const {
  for (const auto& r : records) {
    if (r.asciiName == name) return &r;
  }
  return nullptr;
}

namespace {

Record decodeRecord(const Fields& whole, size_t start, size_t index) {
  const std::string where = "record " + std::to_string(index) + " at " + std::to_string(start);
  const uint32_t length = whole.u32(start + rec::kRecordLength);
  // The shortest record is the fixed part plus the two bytes of an empty name's terminator. The
  // subtraction cannot wrap, because the length was just read from at or beyond start.
  if (length < rec::kFixedPartSize + 2 || length > whole.size() - start)
    throw DecodeError(where + ": bad record length " + std::to_string(length));
  Fields record(whole.slice(start, length));
  Record r;
  r.raw = record.bytes();
  r.fixed = Fields(record.slice(0, rec::kFixedPartSize));

  const uint16_t nameBytes = record.u16(rec::kNameByteLength);
  // The name length is in bytes and includes the terminator: "h1" has 6.
  if (nameBytes < 2 || nameBytes % 2 != 0 || rec::kName + nameBytes > length)
    throw DecodeError(where + ": bad name length " + std::to_string(nameBytes));
  for (size_t i = 0; i + 2 < nameBytes; i += 2) {
    const char16_t unit = record.u16(rec::kName + i);
    if (unit == 0) throw DecodeError(where + ": NUL inside the name");
    r.name.push_back(unit);
    // Keeps only the low byte, so asciiName is faithful for ASCII names alone; r.name has the full
    // units.
    r.asciiName.push_back(static_cast<char>(unit));
  }
  if (record.u16(rec::kName + nameBytes - 2) != 0)
    throw DecodeError(where + ": name without terminator");

  size_t at = rec::kName + nameBytes;
  // Ends exactly at the record's end: an entry may not reach past it, and the minimum size makes
  // every pass move forward.
  while (at < length) {
    Attribute a;
    a.size = record.u32(at + attr::kSize);
    a.tag = record.u32(at + attr::kTag);
    a.value = record.u32(at + attr::kValue);
    a.payloadType = record.u32(at + attr::kPayloadType);
    const bool sizeFits = a.size >= attr::kHeadSize && a.size <= length - at;
    if (!sizeFits)
      throw DecodeError(where + ": attribute at " + std::to_string(at) + " of size " +
                        std::to_string(a.size) + " does not fit");
    // The size and the payload type must agree. The 100-byte form is the exception: it declares no
    // payload and is accepted for the display tag alone.
    switch (a.size) {
      case attr::kSizeNoPayload:
        if (a.payloadType != attr::kPayloadNone) throw DecodeError(where + ": 16-byte entry with payload");
        break;
      case attr::kSizeByte:
        if (a.payloadType != attr::kPayloadByte) throw DecodeError(where + ": 17-byte entry type");
        break;
      case attr::kSizeInt32:
        if (a.payloadType != attr::kPayloadInt32) throw DecodeError(where + ": 20-byte entry type");
        break;
      case attr::kSizeWithBoxFrame:
        if (a.tag != attr::kTagDisplay || a.payloadType != attr::kPayloadNone)
          throw DecodeError(where + ": 100-byte entry that is no framed display entry");
        break;
      default:
        throw DecodeError(where + ": attribute size " + std::to_string(a.size));
    }
    a.payload = Fields(record.slice(at + attr::kHeadSize, a.size - attr::kHeadSize));
    r.attributes.push_back(std::move(a));
    // The size is read from the stored entry, as a has been moved from.
    at += r.attributes.back().size;
  }
  return r;
}

}  // namespace

Block decodeBlock(const Bytes& bytes) {
  Fields whole(bytes);
  Block b;
  b.raw = bytes;
  b.totalSize = whole.u32(blk::kTotalSize);
  b.headerSize = whole.u32(blk::kHeaderSize);
  b.recordCount = whole.u32(blk::kRecordCount);
  if (b.totalSize != bytes.size())
    throw DecodeError("total size " + std::to_string(b.totalSize) + " but block of " +
                      std::to_string(bytes.size()));
  if (b.headerSize != blk::kHeaderLength) throw DecodeError("header size " + std::to_string(b.headerSize));
  size_t at = blk::kFirstRecord;
  // A count that is too high fails when the next record is read past the end; one that is too low
  // leaves bytes over for the check after the loop.
  for (uint32_t i = 0; i < b.recordCount; ++i) {
    b.records.push_back(decodeRecord(whole, at, i));
    at += b.records.back().raw.size();
  }
  if (at != bytes.size()) throw DecodeError("bytes after the last record");
  return b;
}

Bytes blockBytes(HGLOBAL block) {
  const size_t size = GlobalSize(block);
  const void* data = GlobalLock(block);
  if (data == nullptr) throw DecodeError("block cannot be locked");
  Bytes bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  GlobalUnlock(block);
  return bytes;
}

// The reference points into this outcome, which must outlive it; do not call this on a temporary
// and keep the result.
const Record& ImportOutcome::record(std::string_view name) const {
  const Record* r = block.find(name);
  if (r == nullptr) throw DecodeError("no record named " + std::string(name));
  return *r;
}

const Record& ImportOutcome::only() const {
  if (block.records.size() != 1)
    throw DecodeError(std::to_string(block.records.size()) + " records, expected one");
  return block.records.front();
}

ImportOutcome importText(const void* text) {
  // A sentinel shows whether the filter stored anything in the slot.
  HGLOBAL const sentinel = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x5e5e5e5e));
  HGLOBAL slot = sentinel;
  ImportOutcome outcome;
  outcome.status = VQ_Import(nullptr, nullptr, text, &slot, nullptr, nullptr);
  outcome.stored = slot != sentinel;
  // A null handle stored in the slot counts as stored but leaves bytes and block empty.
  if (outcome.stored && slot != nullptr) {
    outcome.bytes = blockBytes(slot);
    // Freed before decoding, so that a DecodeError cannot leak the block.
    GlobalFree(slot);
    outcome.block = decodeBlock(outcome.bytes);
  }
  return outcome;
}

// Writes a byte order mark, the characters and a 16-bit terminator. For "h" that is FF FE 68 00 00
// 00, or FE FF 00 68 00 00 in big-endian order.
Bytes utf16Text(std::string_view ascii, bool bigEndian) {
  Bytes bytes;
  auto put = [&](char16_t unit) {
    const auto low = static_cast<uint8_t>(unit & 0xFF);
    const auto high = static_cast<uint8_t>(unit >> 8);
    if (bigEndian) {
      bytes.push_back(high);
      bytes.push_back(low);
    } else {
      bytes.push_back(low);
      bytes.push_back(high);
    }
  };
  put(0xFEFF);
  // The cast keeps a char above 0x7F from being sign-extended into 0xFFxx.
  for (char c : ascii) put(static_cast<unsigned char>(c));
  put(0);
  return bytes;
}

}  // namespace import_test
