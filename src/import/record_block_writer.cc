// StyleRecordBlock, as this writer produces it:
//
//   offset 0   u32  total size: header plus all records (= block size)
//   offset 4   u32  12, the header size and offset of the first record
//   offset 8   u32  number of records
//   offset 12       the records, back to back in creation order, each a
//                   274-byte fixed part, the UTF-16LE name with its NUL,
//                   then its StyleAttribute entries
//
// The header stays zero in the block until release(); only complete records
// ever reach the block, the open one always lies wholly in staging.
#include "import/record_block_writer.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "filter/status.h"
#include "platform/platform.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace blk = format::record_block;

namespace {

// Keeps a global block locked for the lifetime of the guard.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL block)
      : block_(block), data_(static_cast<uint8_t*>(platform::globalLock(block))) {
    if (data_ == nullptr) raiseStatus(Status::kNoMemory);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  ~BlockLock() { platform::globalUnlock(block_); }
  uint8_t* data() const { return data_; }

 private:
  HGLOBAL block_;
  uint8_t* data_;
};

// Clears a fixed part, or copies one.  One memset or memcpy of all 274
// bytes compiles to a string instruction whose start-up costs more than the
// bytes themselves; pieces of a constant 64 bytes become plain vector
// stores.
constexpr size_t kFixedPartPiece = 64;
constexpr size_t kFixedPartTail = rec::kFixedPartSize % kFixedPartPiece;
constexpr size_t kFixedPartPieces = rec::kFixedPartSize - kFixedPartTail;

void clearFixedPart(uint8_t* p) {
  for (size_t at = 0; at < kFixedPartPieces; at += kFixedPartPiece) std::memset(p + at, 0, kFixedPartPiece);
  std::memset(p + kFixedPartPieces, 0, kFixedPartTail);
}

void copyFixedPart(uint8_t* to, const uint8_t* from) {
  for (size_t at = 0; at < kFixedPartPieces; at += kFixedPartPiece)
    std::memcpy(to + at, from + at, kFixedPartPiece);
  std::memcpy(to + kFixedPartPieces, from + kFixedPartPieces, kFixedPartTail);
}

// One staging buffer of the initial capacity, kept between imports: taken
// from the heap and given back on every call, its pages go back to the
// system whenever the heap trims its top, and the next import faults them
// in again.  A second writer at the same time takes a buffer of its own.
// Never destroyed, so that an import from a host's static destructor still
// finds it working; the buffer kept lives until the process ends.
struct SpareStaging {
  std::mutex lock;
  uint8_t* buffer = nullptr;
};

SpareStaging& spareStaging() {
  static SpareStaging* const spare = new SpareStaging;
  return *spare;
}

uint8_t* takeInitialStaging() {
  SpareStaging& spare = spareStaging();
  {
    std::lock_guard<std::mutex> hold(spare.lock);
    if (spare.buffer != nullptr) return std::exchange(spare.buffer, nullptr);
  }
  return new uint8_t[RecordBlockWriter::kInitialStagingCapacity];
}

}  // namespace

void RecordBlockWriter::StagingRelease::operator()(uint8_t* buffer) const {
  if (spare) {
    SpareStaging& kept = spareStaging();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.buffer == nullptr) {
      kept.buffer = buffer;
      return;
    }
  }
  delete[] buffer;
}

RecordBlockWriter::RecordBlockWriter()
    : staging_(takeInitialStaging(), StagingRelease{true}) {
  format::ByteWriter header(header_.data(), header_.size());
  header.putU32(blk::kTotalSize, totalSize_);
  header.putU32(blk::kHeaderSize, static_cast<uint32_t>(blk::kHeaderLength));
  header.putU32(blk::kRecordCount, 0);
}

RecordBlockWriter::~RecordBlockWriter() {
  if (block_ != nullptr) platform::globalFree(block_);
}

void RecordBlockWriter::beginRecord(std::string_view nameBytes, const uint8_t* fixedPart) {
  uint8_t* const name = beginRecordForName(nameBytes.size(), fixedPart);
  if (!nameBytes.empty()) std::memcpy(name, nameBytes.data(), nameBytes.size());
}

uint8_t* RecordBlockWriter::beginRecordForName(size_t nameBytes, const uint8_t* fixedPart) {
  if (nameBytes > std::numeric_limits<uint16_t>::max()) raiseStatus(Status::kRefused);
  ++recordCount_;
  recordStart_ = used_;
  recordBytes_ = 0;

  // The fixed part and the name take their room in one step: the name would
  // only ever go right behind the fixed part, and the one reservation
  // flushes and grows exactly as the two would (a flush moves the same
  // complete records, and growth comes to the same exact size).
  uint8_t* const room = reserveInRecord(rec::kFixedPartSize + nameBytes);
  format::ByteWriter fixed(room, rec::kFixedPartSize);
  if (fixedPart != nullptr) {
    copyFixedPart(room, fixedPart);
  } else {
    clearFixedPart(room);
    fixed.putU32(rec::kTextColor, rec::kTextColorNotGiven);
    fixed.putU32(rec::kBackgroundColor, rec::kBackgroundNotGiven);
  }
  fixed.putU16(rec::kNameByteLength, static_cast<uint16_t>(nameBytes));
  return room + rec::kFixedPartSize;
}

void RecordBlockWriter::makeRoom(size_t n) {
  if (recordStart_ != 0) flushStaging(false);
  if (used_ + n > capacity_) {
    // A single record larger than the buffer: grow to exactly what it needs.
    const size_t newCapacity = used_ + n;
    std::unique_ptr<uint8_t[], StagingRelease> grown(new uint8_t[newCapacity], StagingRelease{});
    if (used_ != 0) std::memcpy(grown.get(), staging_.get(), used_);
    staging_ = std::move(grown);
    capacity_ = newCapacity;
  }
}

void RecordBlockWriter::finishRecord() {
  // Every byte of the record went through reserveInRecord(), so its byte
  // count is the sum of what was appended: the record length, fixed part
  // included.
  fixedPart().putU32(rec::kRecordLength, static_cast<uint32_t>(recordBytes_));
}

void RecordBlockWriter::flushStaging(bool all) {
  const size_t m = all ? used_ : used_ - recordBytes_;
  if (m == 0) return;
  // The header's total size is a u32: a block that would pass 4 GiB cannot
  // be described, so it counts as a block that cannot be enlarged.
  if (m > std::numeric_limits<uint32_t>::max() - totalSize_) raiseStatus(Status::kNoMemory);
  const size_t newSize = totalSize_ + m;

  if (block_ == nullptr) {
    block_ = platform::globalAlloc(platform::kMoveableZeroInit, newSize);
    if (block_ == nullptr) raiseStatus(Status::kNoMemory);
  } else {
    HGLOBAL grown = platform::globalReAlloc(block_, newSize, platform::kMoveableZeroInit);
    if (grown == nullptr) raiseStatus(Status::kNoMemory);  // block_ still owns the old one
    block_ = grown;
  }
  {
    BlockLock lock(block_);
    std::memcpy(lock.data() + totalSize_, staging_.get(), m);
  }
  totalSize_ += static_cast<uint32_t>(m);

  if (m < used_) {
    std::memmove(staging_.get(), staging_.get() + m, recordBytes_);
  } else {
    recordBytes_ = 0;
  }
  used_ = recordBytes_;
  recordStart_ = 0;
}

HGLOBAL RecordBlockWriter::release() {
  if (recordCount_ != 0) {
    flushStaging(true);
  } else {
    block_ = platform::globalAlloc(platform::kMoveableZeroInit, blk::kHeaderLength);
    if (block_ == nullptr) raiseStatus(Status::kNoMemory);
  }
  format::ByteWriter header(header_.data(), header_.size());
  header.putU32(blk::kTotalSize, totalSize_);
  header.putU32(blk::kRecordCount, recordCount_);
  {
    BlockLock lock(block_);
    std::memcpy(lock.data(), header_.data(), header_.size());
  }
  HGLOBAL handed = block_;
  block_ = nullptr;
  return handed;
}

}  // namespace cssfilter::import
