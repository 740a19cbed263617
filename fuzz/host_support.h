// Host-side helpers shared by the fuzz targets and the robustness tests.
//
// They play the part of the word processor: they hand the filter global
// memory blocks of exactly the size the input needs (so AddressSanitizer sees
// any read past the end), build document blocks around style records, and
// check what the filter hands back.  Nothing here calls into the filter's
// internals: everything goes through the three exported functions and the
// platform services, as a host would.
//
// Not thread-safe unless stated: each thread uses its own objects.
#ifndef CSSFILTER_FUZZ_HOST_SUPPORT_H_
#define CSSFILTER_FUZZ_HOST_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cssfilter/cssfilter.h"

namespace hostsim {

using Bytes = std::vector<uint8_t>;

// A global memory block owned by the host side: freed on destruction unless
// released.
class GlobalBlock {
 public:
  GlobalBlock() = default;
  explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.release()) {}
  GlobalBlock& operator=(GlobalBlock&& other) noexcept;
  ~GlobalBlock() { reset(); }

  // A moveable block of exactly data.size() bytes holding data; an empty
  // GlobalBlock when the allocation or the lock fails.
  static GlobalBlock copyOf(const Bytes& data);

  HGLOBAL get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  HGLOBAL release() {
    HGLOBAL h = handle_;
    handle_ = nullptr;
    return h;
  }
  void reset(HGLOBAL handle = nullptr);

  // The block's bytes (GlobalSize of them), read under a lock; empty when
  // the block cannot be locked.
  Bytes contents() const;

 private:
  HGLOBAL handle_ = nullptr;
};

// ---- StyleRecordBlock checking ---------------------------------------------

// Checks a StyleRecordBlock as the host would decode it, with the tool's
// checked decoder (tools/blocks): header, records back to back up to the
// total size, every record's name and attribute entries inside the record,
// and nothing the decoder finds odd; then what an import must hold to:
// known tags, sizes, payload types and value codes, entries in their fixed
// order and each at most once, no parent, no unknown mask bits, no two
// records of the same name.  Returns an empty string when the block is
// clean, otherwise what is wrong and where.
std::string checkRecordBlock(const uint8_t* data, size_t size);

// The records of a clean StyleRecordBlock: the bytes behind the header and
// their count.
struct RecordRun {
  Bytes records;
  uint32_t count = 0;
};
RecordRun recordsOf(const uint8_t* block, size_t size);

// The same records less those whose names the export refuses (named
// paragraph and character styles with one of # { } / @ \ in the name), and
// capped at the 65535 records that a style table can count.  The input must
// be clean.
RecordRun exportableRecords(const RecordRun& run);

// ---- DocumentBlock building -------------------------------------------------

// A document block the export accepts: a header of version 2000 with one
// named section (no name, no data), then the style section whose table
// header is followed directly by the records.  count goes into the table's
// u16 record count as given; the records are copied as they are.
Bytes wrapRecords(const Bytes& records, uint16_t count);

// Offsets inside a block made by wrapRecords, for corruption sweeps.
struct WrappedLayout {
  static constexpr size_t kNamedSection = 14;
  static constexpr size_t kNamedSectionSize = 10;
  static constexpr size_t kStyleSection = kNamedSection + kNamedSectionSize;  // 24
  static constexpr size_t kTableHeader = kStyleSection + 8;                  // 32
  static constexpr size_t kTableHeaderSize = 34;
  static constexpr size_t kFirstRecord = kTableHeader + kTableHeaderSize;    // 66
};

// A style table of 12 records that reaches most of the export: the normal
// style, parents that are the first record, a real style, "body", the
// record itself and a position past the table; both style types, an
// unnamed and an untyped record, attribute entries, a 36-character face
// name, a 300-character name.  *count receives the number of records.
Bytes sampleRecords(uint16_t* count);

// Builds one StyleRecord field by field.
class RecordBuilder {
 public:
  // A record of the given style type and name, with the not-given colours
  // and no mask bits.
  RecordBuilder(uint16_t styleType, const std::u16string& name);

  RecordBuilder& u8(size_t offset, uint8_t v);
  RecordBuilder& u16(size_t offset, uint16_t v);
  RecordBuilder& u32(size_t offset, uint32_t v);
  RecordBuilder& charMask(uint32_t bits);  // ORs bits into the character mask
  RecordBuilder& paraMask(uint32_t bits);  // ORs bits into the paragraph mask
  // Sets both forms of the face name (ANSI text given as bytes).
  RecordBuilder& faceName(const std::string& ansi);
  RecordBuilder& parent(int16_t position);
  // Appends one attribute entry (head and payload) behind the name.
  RecordBuilder& attribute(uint32_t tag, uint32_t value, uint32_t payloadType,
                           const Bytes& payload = {});

  // The record, with its length field set.
  Bytes build() const;

 private:
  Bytes fixed_;
  std::u16string name_;
  Bytes attributes_;
};

// ---- Calls as a host makes them ---------------------------------------------

// Result of one import call.
struct ImportResult {
  uint16_t status = 0;
  bool resultTouched = false;  // the result slot changed on a failed call
  Bytes block;                 // the StyleRecordBlock on success
};

// Imports NUL-terminated 8-bit text held in a heap copy of exactly its size
// (text that begins with the bytes of a byte-order mark is UTF-16 to the
// filter and is given a whole NUL unit, as a host would).
ImportResult importText(const std::string& css);
// Imports UTF-16 text: the units are prefixed with the byte-order mark of
// the chosen order, written in that order and terminated by a NUL unit.
ImportResult importUtf16(const std::u16string& css, bool bigEndian);
// Imports raw bytes that already hold the whole text with its terminator.
ImportResult importRaw(const Bytes& text);

struct ExportResult {
  uint16_t status = 0;
  bool resultTouched = false;  // result or byte-count slot changed on failure
  uint32_t byteCount = 0;
  Bytes text;                  // block mode: the text without its terminator
  size_t blockSize = 0;        // block mode: GlobalSize of the output block
  bool terminated = false;     // block mode: the byte behind the text is 0
};

// Exports a document block (copied into a block of exactly its size) into
// a global memory block.
ExportResult exportToBlock(const Bytes& document);
// Exports into the open file descriptor fd at its current position.
ExportResult exportToFile(const Bytes& document, int fd);

// The whole contents of a file descriptor (from offset 0).
Bytes readFd(int fd);

}  // namespace hostsim

#endif  // CSSFILTER_FUZZ_HOST_SUPPORT_H_
