// RecordBlockWriter: assembles host style records and collects them in the
// movable global memory block that an import hands to the host.
//
// Records are built one at a time in a staging buffer (64000 bytes to begin
// with) and moved to the global block in batches, so that the block is
// reallocated once per batch rather than once per record.  The process
// keeps one staging buffer between imports.  The block's
// header is written last.  The bytes of the finished block do not depend on
// where the batch boundaries fell.
//
// Every record is written once, in place in the staging buffer: its fixed
// part is filled where it lies, and finishRecord() only adds the record
// length, which is the byte count of the record by then.
//
// Use: for each style, beginRecord(); fill fixedPart() and
// appendToRecord() (or appendRoom()) the attributes; finishRecord().  Then
// release() the block.  Failures of global memory raise Status::kNoMemory; what was built
// is freed by the destructor unless release() handed it over.
//
// Not thread-safe; one writer belongs to one import call.
#ifndef CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_
#define CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "cssfilter/platform.h"
#include "format/byte_io.h"
#include "format/record_block_layout.h"
#include "format/style_record_layout.h"

namespace cssfilter::import {

class RecordBlockWriter {
 public:
  static constexpr size_t kInitialStagingCapacity = 64000;

  RecordBlockWriter();
  RecordBlockWriter(const RecordBlockWriter&) = delete;
  RecordBlockWriter& operator=(const RecordBlockWriter&) = delete;
  // Frees the global block unless it was released.
  ~RecordBlockWriter();

  // Opens a record: appends a cleared fixed part with the colours that mean
  // "not given" (or a copy of fixedPart, as below) and the name length
  // preset, and then the name.  nameBytes is the UTF-16LE name with its
  // terminator, at most 65535 bytes.  Whether the name is taken is the
  // caller's business.
  void beginRecord(std::string_view nameBytes, const uint8_t* fixedPart = nullptr);
  // The same for a name of nameBytes bytes (at most 65535) that the caller
  // writes, every byte of it, into the returned room at once, before any
  // other call of the writer.  With a fixedPart (kFixedPartSize bytes, say
  // an earlier record's), the record's fixed part starts as a copy of it
  // instead of cleared; its name length is still this name's.  fixedPart
  // must not lie in the writer's own buffer.
  uint8_t* beginRecordForName(size_t nameBytes, const uint8_t* fixedPart = nullptr);

  // The fixed part of the open record, for the converters to fill.  The
  // record may move when it grows, so the writer is valid only until the
  // next appendToRecord() or appendRoom(); take a fresh one after those.
  format::ByteWriter fixedPart() {
    return format::ByteWriter(staging_.get() + recordStart_, format::style_record::kFixedPartSize);
  }

  // Appends n bytes to the open record.  With appendRoom() the only way
  // bytes enter a record.
  void appendToRecord(const void* bytes, size_t n) {
    uint8_t* room = reserveInRecord(n);
    if (n != 0) std::memcpy(room, bytes, n);
  }

  // Appends n bytes that the caller is to fill, every one of them, through
  // the returned writer (valid as fixedPart() is).  One bounds check of the
  // staging buffer covers the whole room, so an entry whose fields are
  // named offsets inside it is written with no further check.
  format::ByteWriter appendRoom(size_t n) { return format::ByteWriter(reserveInRecord(n), n); }

  // Closes the open record: its length field gets the record's byte count.
  void finishRecord();

  // The bytes of the open record written so far, fixed part first; valid
  // as fixedPart() is.
  const uint8_t* openRecord() const { return staging_.get() + recordStart_; }
  size_t openRecordSize() const { return recordBytes_; }

  uint32_t recordCount() const { return recordCount_; }

  // Moves every record into the block, writes the header and hands the
  // block's handle to the caller, who owns it from then on.  With no record
  // the block is the 12-byte header alone.
  HGLOBAL release();

  // Current staging capacity (grows only for a record larger than it).
  size_t stagingCapacity() const { return capacity_; }

 private:
  // Makes room for n more bytes of the open record and returns where they
  // go; the caller fills them.
  uint8_t* reserveInRecord(size_t n) {
    if (used_ + n > capacity_) makeRoom(n);
    uint8_t* room = staging_.get() + used_;
    recordBytes_ += n;
    used_ += n;
    return room;
  }
  // The slow path of reserveInRecord(): flushes complete records and, for a
  // record larger than the buffer, grows it to exactly what is needed.
  void makeRoom(size_t n);
  // Moves staged bytes to the block: all of them, or all but the open record.
  void flushStaging(bool all);

  std::array<uint8_t, format::record_block::kHeaderLength> header_{};
  uint32_t totalSize_ = format::record_block::kHeaderLength;
  uint32_t recordCount_ = 0;

  // A buffer of the initial capacity goes back to the spare kept for the
  // next writer (see the .cc); a grown one goes back to the heap.
  struct StagingRelease {
    bool spare = false;
    void operator()(uint8_t* buffer) const;
  };
  std::unique_ptr<uint8_t[], StagingRelease> staging_;
  size_t capacity_ = kInitialStagingCapacity;
  size_t used_ = 0;
  size_t recordStart_ = 0;   // offset of the open record in staging_
  size_t recordBytes_ = 0;   // bytes of the open record written so far

  HGLOBAL block_ = nullptr;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_
