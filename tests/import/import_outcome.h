// An import as a host makes it, and the record block it hands over in the
// form the import suites read: the fixed part, name and attribute entries
// of every record as byte ranges.  The block is decoded by the tool's
// checked decoder (tools/blocks), which checks every extent; a block it
// cannot walk, or one it finds anything odd in (bytes past the last record,
// an entry of the wrong shape, a name without its NUL), gives a DecodeError
// that says where, so a test fails with a reason instead of reading past
// the end.
#ifndef CSSFILTER_TESTS_IMPORT_IMPORT_OUTCOME_H_
#define CSSFILTER_TESTS_IMPORT_IMPORT_OUTCOME_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cssfilter/cssfilter.h"

namespace import_test {

using Bytes = std::vector<uint8_t>;

struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Little-endian reads inside a byte range; out of range throws DecodeError.
class Fields {
 public:
  Fields() = default;
  explicit Fields(Bytes bytes) : bytes_(std::move(bytes)) {}
  const Bytes& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  uint8_t u8(size_t offset) const;
  uint16_t u16(size_t offset) const;
  int16_t i16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
  uint32_t u32(size_t offset) const;
  int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
  Bytes slice(size_t offset, size_t length) const;

 private:
  void require(size_t offset, size_t length) const;
  Bytes bytes_;
};

struct Attribute {
  uint32_t size = 0;
  uint32_t tag = 0;
  uint32_t value = 0;
  uint32_t payloadType = 0;
  Fields payload;  // 0, 1, 4 or 84 bytes

  // The i32 payload of a payload-type-3 entry.
  int32_t number() const { return payload.i32(0); }
  // The byte payload of a payload-type-17 entry.
  uint8_t byte() const { return payload.u8(0); }
};

struct Record {
  Fields fixed;              // the 274-byte fixed part
  std::u16string name;       // without the terminator
  std::string asciiName;     // the name with every unit narrowed (tests use ASCII)
  std::vector<Attribute> attributes;
  Bytes raw;                 // the whole record

  // The entries' tags in record order.
  std::vector<uint32_t> tags() const;
  // The first entry with tag, or null.
  const Attribute* find(uint32_t tag) const;
  // The face name at offset 28 up to its first NUL, at most 32 bytes.
  std::string faceName() const;
};

struct Block {
  uint32_t totalSize = 0;
  uint32_t headerSize = 0;
  uint32_t recordCount = 0;
  std::vector<Record> records;
  Bytes raw;

  // The record named name (ASCII), or null.
  const Record* find(std::string_view name) const;
};

// Decodes bytes as a StyleRecordBlock; throws DecodeError.
Block decodeBlock(const Bytes& bytes);

// The bytes of a global block (locked for the copy).
Bytes blockBytes(HGLOBAL block);

struct ImportOutcome {
  uint16_t status = 0;
  bool stored = false;  // the result slot changed
  Bytes bytes;          // the block's bytes when stored
  Block block;          // decoded when stored

  const Record& record(std::string_view name) const;
  const Record& only() const;
};

// Calls VQ_Import as a host does, with a result slot preset to a sentinel,
// then decodes and frees the block.
ImportOutcome importText(const void* text);
inline ImportOutcome importCss(const std::string& css) { return importText(css.c_str()); }

// UTF-16 text with a byte-order mark and a terminator, in either byte order.
Bytes utf16Text(std::string_view ascii, bool bigEndian);

}  // namespace import_test

#endif  // CSSFILTER_TESTS_IMPORT_IMPORT_OUTCOME_H_
