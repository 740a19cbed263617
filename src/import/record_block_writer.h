// RecordBlockWriter: assembles host style records and collects them in the
// movable global memory block that an import hands to the host.
//
// Records are built one at a time in a staging buffer (64000 bytes to begin
// with) and moved to the global block in batches, so that the block is
// reallocated at most once per batch rather than once per record (and
// less often still: see GrowingBlock).  The process
// keeps one staging buffer between imports.  The block's
// header is written last.  The bytes of the finished block do not depend on
// where the batch boundaries fell.
//
// Every record is written once, in place in the staging buffer: its fixed
// part is filled where it lies, and finishRecord() only adds the record
// length, which is the byte count of the record by then.
//
// A record that repeats a kept one but for its name (the names of one
// selector list) is copied from it.  Staged by reference (see CopyStaging),
// the copy is its name and a reference to the kept record, and is written
// out whole only when its batch goes to the block.  The batches are cut by
// the records' full sizes all the same, so the block, its growth and every
// call for it are what full copies would give, while the staging buffer
// holds a few bytes per such record instead of hundreds.
//
// Use: for each style, beginRecord(); fill fixedPart() and
// appendToRecord() (or appendRoom()) the attributes; finishRecord().  A
// record to repeat is marked with keepOpenRecord() before it is finished;
// addCopyOfKept() then adds a whole record like it.  Then release() the
// block.  Failures of global memory raise Status::kNoMemory; what was
// built is freed by the destructor unless release() handed it over.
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
#include <vector>

#include "cssfilter/platform.h"
#include "filter/growing_block.h"
#include "format/byte_io.h"
#include "format/record_block_layout.h"
#include "format/style_record_layout.h"

namespace cssfilter::import {

class RecordBlockWriter {
 public:
  static constexpr size_t kInitialStagingCapacity = 64000;

  // How copies of a kept record are staged: whole, as any record, or as
  // their name and a reference to the kept record.  The block is the same
  // either way.  Whole copies are the quicker to move on to the block;
  // copies by reference keep the staging buffer's memory to a few bytes a
  // copy, where a short text gives many copies.
  enum class CopyStaging { kWhole, kByReference };

  explicit RecordBlockWriter(CopyStaging copies = CopyStaging::kWhole);
  RecordBlockWriter(const RecordBlockWriter&) = delete;
  RecordBlockWriter& operator=(const RecordBlockWriter&) = delete;
  // Frees the global block unless it was released.
  ~RecordBlockWriter();

  // Opens a record: appends a cleared fixed part with the colours that mean
  // "not given" and the name length preset, and then the name.  nameBytes
  // is the UTF-16LE name with its terminator, at most 65535 bytes.  Whether
  // the name is taken is the caller's business.
  void beginRecord(std::string_view nameBytes);
  // The same for a name of nameBytes bytes (at most 65535) that the caller
  // writes, every byte of it, into the returned room at once, before any
  // other call of the writer.
  uint8_t* beginRecordForName(size_t nameBytes);

  // Marks the open record as the one that addCopyOfKept() repeats; the mark
  // replaces any earlier one.  Its attributes are all appended by then:
  // only finishRecord() follows.
  void keepOpenRecord();
  // Adds a complete record: the kept record with another name, of
  // nameBytes bytes (at most 65535), which the caller writes, every byte of
  // it, into the returned room at once, before any other call of the
  // writer.  Its fixed part and attribute entries are the kept record's,
  // its name length and record length its own.  The record is complete as
  // added: no finishRecord() follows, and there is no open record until the
  // next beginRecord().  Only after keepOpenRecord() and once the kept
  // record is finished.
  uint8_t* addCopyOfKept(size_t nameBytes) {
    const size_t length = format::style_record::kName + nameBytes + keptEntryBytes_;
    // Within the batch, the copy is staged at once; anything else (a flush,
    // a name too long, no record kept) takes the slow path.
    const bool keptNamed = keptAt_ < kCopyFromNowhere || keptAt_ == kKeptApart;
    if (used_ + length > capacity_ || nameBytes > kMostNameBytes || !keptNamed)
      return addCopyOfKeptSlowly(nameBytes);
    if (copyStaging_ == CopyStaging::kWhole) return copyKeptWhole(nameBytes, length);
    return stageCopy(nameBytes, length);
  }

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
    uint8_t* room = staging_.get() + staged_;
    recordBytes_ += n;
    used_ += n;
    staged_ += n;
    return room;
  }
  // The slow path of reserveInRecord(): flushes complete records and, for a
  // record larger than the buffer, grows it to exactly what is needed.
  // Records count here by their full size, copies too.
  void makeRoom(size_t n);
  // Moves staged bytes to the block: all of them, or all but the open record.
  void flushStaging(bool all);
  // Writes the complete records staged before physical offset end to out,
  // copies written out whole; gives the bytes written.
  size_t writeOutStaged(size_t end, format::ByteWriter out);
  uint8_t* addCopyOfKeptSlowly(size_t nameBytes);
  // Adds a copy of length bytes as a whole record, for which the batch has
  // room.
  uint8_t* copyKeptWhole(size_t nameBytes, size_t length);
  // Stages a copy that stands for length bytes of the block, for which the
  // batch has room.
  uint8_t* stageCopy(size_t nameBytes, size_t length) {
    ++recordCount_;
    copies_.push_back(staged_);
    uint8_t* const copy = staging_.get() + staged_;
    format::encodeU32(copy + kCopyLength, static_cast<uint32_t>(length));
    format::encodeU32(copy + kCopyFrom,
                      keptAt_ == kKeptApart ? kCopyFromApart : static_cast<uint32_t>(keptAt_));
    format::encodeU16(copy + kCopyNameBytes, static_cast<uint16_t>(nameBytes));
    used_ += length;
    staged_ += kCopyName + nameBytes;
    recordStart_ = staged_;
    recordBytes_ = 0;
    return copy + kCopyName;
  }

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
  size_t used_ = 0;          // staged bytes as they will stand in the block
  size_t staged_ = 0;        // bytes of staging_ in use: less, where copies are staged
  size_t recordStart_ = 0;   // offset of the open record in staging_
  size_t recordBytes_ = 0;   // bytes of the open record written so far
  CopyStaging copyStaging_;
  static constexpr size_t kMostNameBytes = UINT16_MAX;  // a u16 in the fixed part

  // A copy of the kept record, as staged: its length as it will stand in
  // the block, where the kept record lies (an offset in staging, or
  // apart), its name's byte count, and then the name.  It is smaller than
  // the record it stands for, so the staging buffer always has room for it
  // where the record's full length fits the batch.
  static constexpr size_t kCopyLength = 0;
  static constexpr size_t kCopyFrom = 4;
  static constexpr size_t kCopyNameBytes = 8;
  static constexpr size_t kCopyName = 10;
  static constexpr uint32_t kCopyFromApart = UINT32_MAX;
  static constexpr uint32_t kCopyFromNowhere = UINT32_MAX - 1;  // what no copy names
  static_assert(kCopyName < format::style_record::kName);

  // Where the kept record lies: an offset in staging_, or kKeptApart once
  // its batch went to the block and kept_ holds it instead.  Both marks
  // lie above any offset a copy can name.
  static constexpr size_t kNothingKept = SIZE_MAX;
  static constexpr size_t kKeptApart = SIZE_MAX - 1;
  size_t keptAt_ = kNothingKept;
  size_t keptNameBytes_ = 0;   // of the kept record
  size_t keptEntryBytes_ = 0;
  // Where the staged copies start in staging_, in order.
  std::vector<size_t> copies_;
  std::vector<uint8_t> kept_;
  // The most of the staging buffer's free end that copies written out in
  // full take on their way to the block.
  static constexpr size_t kMostExpandedBytes = 8192;

  filter::GrowingBlock block_;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_
