// RecordBlockWriter: assembles host style records and collects them in the
// movable global memory block that an import hands to the host.
//
// Records are built one at a time in a staging buffer (64000 bytes to begin
// with) and moved to the global block in batches, so that the block is
// reallocated once per batch rather than once per record.  The block's
// header is written last.  The bytes of the finished block do not depend on
// where the batch boundaries fell.
//
// Use: for each style, beginRecord(); fill fixedPart() and
// appendToRecord() the attributes; finishRecord().  Then release() the
// block.  Failures of global memory raise Status::kNoMemory; what was built
// is freed by the destructor unless release() handed it over.
//
// Not thread-safe; one writer belongs to one import call.
#ifndef CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_
#define CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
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

  // Opens a record: clears the fixed-part image, presets the colours that
  // mean "not given" and the name length, and appends the room of the fixed
  // part (written by finishRecord()) and the name.  nameBytes is the UTF-16LE name with its terminator, at most
  // 65535 bytes.  Whether the name is taken is the caller's business.
  void beginRecord(const std::string& nameBytes);

  // The fixed part of the open record, for the converters to fill.
  format::ByteWriter fixedPart() {
    return format::ByteWriter(fixedPart_.data(), fixedPart_.size());
  }

  // Appends n bytes to the open record and adds n to its length.  The only
  // way bytes enter a record.
  void appendToRecord(const void* bytes, size_t n);

  // Writes the final fixed part over the first bytes of the open record.
  void finishRecord();

  uint32_t recordCount() const { return recordCount_; }

  // Moves every record into the block, writes the header and hands the
  // block's handle to the caller, who owns it from then on.  With no record
  // the block is the 12-byte header alone.
  HGLOBAL release();

  // Current staging capacity (grows only for a record larger than it).
  size_t stagingCapacity() const { return capacity_; }

 private:
  // Makes room for n more bytes of the open record, adds n to its length
  // and returns where they go; the caller fills them.
  uint8_t* reserveInRecord(size_t n);
  // Moves staged bytes to the block: all of them, or all but the open record.
  void flushStaging(bool all);

  std::array<uint8_t, format::record_block::kHeaderLength> header_{};
  std::array<uint8_t, format::style_record::kFixedPartSize> fixedPart_{};
  uint32_t totalSize_ = format::record_block::kHeaderLength;
  uint32_t recordCount_ = 0;

  std::unique_ptr<uint8_t[]> staging_;
  size_t capacity_ = kInitialStagingCapacity;
  size_t used_ = 0;
  size_t recordStart_ = 0;   // offset of the open record in staging_
  size_t recordBytes_ = 0;   // bytes of the open record written so far

  HGLOBAL block_ = nullptr;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_RECORD_BLOCK_WRITER_H_
