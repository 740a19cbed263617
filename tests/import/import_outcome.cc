/*
 * Runs an import and turns the block it returns into plain values that tests can inspect. The
 * block is copied out of global memory and freed, then decoded by the shared decoder, whose result
 * is rebuilt as records with bounds-checked byte fields. Damage found on the way, or a lookup that
 * must succeed and does not, surfaces as a DecodeError.
 */
#include "import_outcome.h"

#include <cstring>

#include "blocks/decoder.h"

#include "format/record_block_layout.h"
#include "format/style_record_layout.h"

namespace import_test {

namespace rec = cssfilter::format::style_record;
namespace attr = cssfilter::format::style_attribute;
namespace blk = cssfilter::format::record_block;

void Fields::require(size_t offset, size_t length) const {
  // The offset is tested first so that the subtraction cannot wrap; adding offset and length
  // instead could overflow and let a huge offset pass. A zero length at the very end is accepted.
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

uint32_t Fields::u32(size_t offset) const {
  require(offset, 4);
  // Each byte is widened to uint32_t before its shift, because a top byte of 0x80 or more shifted
  // by 24 as an int would run into the sign bit.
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

// Gives the first entry with the tag, or null. The pointer refers into attributes and lasts only
// as long as that vector is unchanged.
const Attribute* Record::find(uint32_t tag) const {
  for (const auto& a : attributes) {
    if (a.tag == tag) return &a;
  }
  return nullptr;
}

std::string Record::faceName() const {
  std::string name;
  // The field size ends the loop as well as a zero byte, since a name that fills the field has no
  // terminator.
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

Block decodeBlock(const Bytes& bytes) {
  cssfilter::tools::DecodedBlock decoded;
  try {
    decoded = cssfilter::tools::decodeRecordBlock(bytes);
  } catch (const cssfilter::tools::DecodeError& e) {
    // Rethrown as this namespace's own DecodeError, so callers have one type to catch.
    throw DecodeError(e.what());
  }
  const std::vector<std::string> notes = cssfilter::tools::allNotes(decoded);
  // A note from the decoder counts as failure even when decoding finished; the first one becomes
  // the message.
  if (!notes.empty()) throw DecodeError(notes.front());

  Fields whole(bytes);
  Block b;
  b.raw = bytes;
  b.totalSize = whole.u32(blk::kTotalSize);
  b.headerSize = whole.u32(blk::kHeaderSize);
  b.recordCount = whole.u32(blk::kRecordCount);
  for (const cssfilter::tools::Record& decodedRecord : decoded.records) {
    Record r;
    r.raw = whole.slice(decodedRecord.offset, decodedRecord.length);
    const Fields record(r.raw);
    r.fixed = Fields(record.slice(0, rec::kFixedPartSize));
    const uint16_t nameBytes = record.u16(rec::kNameByteLength);
    // The length includes the 2-byte terminator, which the bound leaves out: "h1" has 6 bytes, so
    // units are read at 0 and 2 and the loop ends at 4. Adding to i, not subtracting from the
    // length, keeps a length of 0 from wrapping.
    for (size_t i = 0; i + 2 < nameBytes; i += 2) {
      const char16_t unit = record.u16(rec::kName + i);
      r.name.push_back(unit);
      // Keeps the low byte of each unit, so lookups by this name suit ASCII names; compare name
      // for others.
      r.asciiName.push_back(static_cast<char>(unit));
    }
    for (const cssfilter::tools::Attribute& entry : decodedRecord.attributes) {
      Attribute a;
      a.size = entry.size;
      a.tag = entry.tag;
      a.value = entry.value;
      a.payloadType = entry.payloadType;
      // Entry offsets count from the start of the block, so the payload is cut from whole and not
      // from the record.
      a.payload = Fields(whole.slice(entry.offset + attr::kHeadSize, entry.size - attr::kHeadSize));
      r.attributes.push_back(std::move(a));
    }
    b.records.push_back(std::move(r));
  }
  return b;
}

Bytes blockBytes(HGLOBAL block) {
  const size_t size = GlobalSize(block);
  const void* data = GlobalLock(block);
  if (data == nullptr) throw DecodeError("block cannot be locked");
  // Copied while the lock is held, as the pointer must not be used after GlobalUnlock.
  Bytes bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  GlobalUnlock(block);
  return bytes;
}

// The reference points into this outcome, so keep the outcome in a variable while using it.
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
  // A stored null is told apart from nothing stored, and in both cases block stays empty.
  if (outcome.stored && slot != nullptr) {
    outcome.bytes = blockBytes(slot);
    // Freed before decoding, so a DecodeError from a malformed block does not leak it.
    GlobalFree(slot);
    outcome.block = decodeBlock(outcome.bytes);
  }
  return outcome;
}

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
  // The byte order mark goes through the same lambda as the text, so it matches the chosen order:
  // "a" in little-endian gives FF FE 61 00 00 00, terminator included.
  put(0xFEFF);
  for (char c : ascii) put(static_cast<unsigned char>(c));
  put(0);
  return bytes;
}

}  // namespace import_test
