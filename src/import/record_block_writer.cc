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

#include <algorithm>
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

// A copy in 64-byte pieces can still become a string instruction per
// piece; 16-byte pieces are always a vector load and store.
constexpr size_t kCopyPiece = 16;
constexpr size_t kCopyTail = rec::kFixedPartSize % kCopyPiece;

void copyFixedPart(uint8_t* to, const uint8_t* from) {
  for (size_t at = 0; at + kCopyPiece <= rec::kFixedPartSize; at += kCopyPiece)
    std::memcpy(to + at, from + at, kCopyPiece);
  std::memcpy(to + rec::kFixedPartSize - kCopyTail, from + rec::kFixedPartSize - kCopyTail,
              kCopyTail);
}

// Fills a copy of a kept record at record, length bytes: the kept fixed
// part with the copy's two lengths, and the kept entries behind the copy's
// name, which the caller writes.
void fillCopy(uint8_t* record, size_t length, size_t nameBytes, const uint8_t* fixedPart,
              const uint8_t* entries, size_t entryBytes) {
  copyFixedPart(record, fixedPart);
  format::encodeU32(record + rec::kRecordLength, static_cast<uint32_t>(length));
  format::encodeU16(record + rec::kNameByteLength, static_cast<uint16_t>(nameBytes));
  if (entryBytes != 0) std::memcpy(record + rec::kName + nameBytes, entries, entryBytes);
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

RecordBlockWriter::RecordBlockWriter(CopyStaging copies)
    : staging_(takeInitialStaging(), StagingRelease{true}), copyStaging_(copies) {
  format::ByteWriter header(header_.data(), header_.size());
  header.putU32(blk::kTotalSize, totalSize_);
  header.putU32(blk::kHeaderSize, static_cast<uint32_t>(blk::kHeaderLength));
  header.putU32(blk::kRecordCount, 0);
}

RecordBlockWriter::~RecordBlockWriter() = default;

void RecordBlockWriter::beginRecord(std::string_view nameBytes) {
  uint8_t* const name = beginRecordForName(nameBytes.size());
  if (!nameBytes.empty()) std::memcpy(name, nameBytes.data(), nameBytes.size());
}

uint8_t* RecordBlockWriter::beginRecordForName(size_t nameBytes) {
  if (nameBytes > kMostNameBytes) raiseStatus(Status::kRefused);
  ++recordCount_;
  recordStart_ = staged_;
  recordBytes_ = 0;

  // The fixed part and the name take their room in one step: the name would
  // only ever go right behind the fixed part, and the one reservation
  // flushes and grows exactly as the two would (a flush moves the same
  // complete records, and growth comes to the same exact size).
  uint8_t* const room = reserveInRecord(rec::kFixedPartSize + nameBytes);
  format::ByteWriter fixed(room, rec::kFixedPartSize);
  clearFixedPart(room);
  fixed.putU32(rec::kTextColor, rec::kTextColorNotGiven);
  fixed.putU32(rec::kBackgroundColor, rec::kBackgroundNotGiven);
  fixed.putU16(rec::kNameByteLength, static_cast<uint16_t>(nameBytes));
  return room + rec::kFixedPartSize;
}

void RecordBlockWriter::keepOpenRecord() {
  keptNameBytes_ = fixedPart().u16(rec::kNameByteLength);
  keptAt_ = recordStart_;
  keptEntryBytes_ = recordBytes_ - rec::kName - keptNameBytes_;
}

uint8_t* RecordBlockWriter::addCopyOfKeptSlowly(size_t nameBytes) {
  if (nameBytes > kMostNameBytes) raiseStatus(Status::kRefused);
  // An offset in staging fits its u32 below the two values it may not
  // take: a buffer of 4 GiB would hold a block larger than its header can
  // tell.
  if (keptAt_ != kKeptApart && keptAt_ >= kCopyFromNowhere) raiseStatus(Status::kRefused);
  const size_t length = rec::kName + nameBytes + keptEntryBytes_;
  // The batch is cut by the record's full length, as if it were staged
  // whole: a flush here moves the kept record apart, if its batch goes.
  recordStart_ = staged_;
  recordBytes_ = 0;
  if (used_ + length > capacity_) makeRoom(length);
  if (copyStaging_ == CopyStaging::kWhole) return copyKeptWhole(nameBytes, length);
  return stageCopy(nameBytes, length);
}

uint8_t* RecordBlockWriter::copyKeptWhole(size_t nameBytes, size_t length) {
  ++recordCount_;
  recordStart_ = staged_;
  recordBytes_ = 0;
  // The room is there, so the kept record stays where it is.
  uint8_t* const record = reserveInRecord(length);
  const format::ByteReader kept =
      keptAt_ == kKeptApart ? format::ByteReader(kept_.data(), kept_.size())
                            : format::ByteReader(staging_.get() + keptAt_, recordStart_ - keptAt_);
  fillCopy(record, length, nameBytes, kept.bytes(0, rec::kFixedPartSize),
           kept.bytes(rec::kName + keptNameBytes_, keptEntryBytes_), keptEntryBytes_);
  recordStart_ = staged_;
  recordBytes_ = 0;
  return record + rec::kName;
}

void RecordBlockWriter::makeRoom(size_t n) {
  if (recordStart_ != 0) flushStaging(false);
  if (used_ + n > capacity_) {
    // A single record larger than the buffer: grow to exactly what it needs.
    const size_t newCapacity = used_ + n;
    std::unique_ptr<uint8_t[], StagingRelease> grown(new uint8_t[newCapacity], StagingRelease{});
    if (staged_ != 0) std::memcpy(grown.get(), staging_.get(), staged_);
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

size_t RecordBlockWriter::writeOutStaged(size_t end, format::ByteWriter out) {
  const format::ByteReader staged(staging_.get(), end);
  // Copies are put together in the free end of the staging buffer, whose
  // memory is at hand and in the nearest cache, and go to the block a
  // stretch at a time: one long copy into the block's fresh memory costs
  // far less than many short stores.  A copy longer than the free end
  // goes to the block directly.
  uint8_t* const expanded = staging_.get() + staged_;
  const size_t expandedBytes = std::min(kMostExpandedBytes, capacity_ - staged_);
  size_t from = 0;
  size_t to = 0;
  size_t filled = 0;  // of expanded, not yet in the block
  // The kept record that the last copy repeated.
  struct KeptSource {
    uint32_t at = kCopyFromNowhere;
    const uint8_t* fixedPart = nullptr;
    const uint8_t* entries = nullptr;
    size_t entryBytes = 0;
  } source;
  const auto writeExpanded = [&] {
    out.putBytes(to, expanded, filled);
    to += filled;
    filled = 0;
  };
  // Between the copies, and after the last one, lie records staged whole,
  // which go in one run each.
  const auto writeWhole = [&](size_t until) {
    if (until == from) return;
    writeExpanded();
    out.putBytes(to, staged.bytes(from, until - from), until - from);
    to += until - from;
    from = until;
  };
  for (const size_t at : copies_) {
    if (at >= end) break;
    writeWhole(at);
    // A copy: the kept record's fixed part and entries around its name.
    // Its header and name are checked at once, and the kept record once
    // for the copies of it that follow one another.
    staged.require(from, kCopyName);
    const uint8_t* const copy = staging_.get() + from;
    const size_t length = format::decodeU32(copy + kCopyLength);
    const size_t nameBytes = format::decodeU16(copy + kCopyNameBytes);
    const uint8_t* const name = staged.bytes(from + kCopyName, nameBytes);
    if (const uint32_t keptAt = format::decodeU32(copy + kCopyFrom); keptAt != source.at) {
      const format::ByteReader kept = keptAt == kCopyFromApart
                                          ? format::ByteReader(kept_.data(), kept_.size())
                                          : staged.slice(keptAt, end - keptAt);
      const size_t keptLength = kept.u32(rec::kRecordLength);
      const size_t entriesAt = rec::kName + kept.u16(rec::kNameByteLength);
      if (keptLength < entriesAt) raiseStatus(Status::kRefused);
      source = KeptSource{keptAt, kept.bytes(0, rec::kFixedPartSize),
                          kept.bytes(entriesAt, keptLength - entriesAt), keptLength - entriesAt};
    }
    const size_t entries = source.entryBytes;
    if (length != rec::kName + nameBytes + entries) raiseStatus(Status::kRefused);
    // One check covers the record; its fields then go in unchecked.
    uint8_t* record = nullptr;
    if (length > expandedBytes) {
      writeExpanded();
      out.require(to, length);
      record = out.data() + to;
      to += length;
    } else {
      if (filled + length > expandedBytes) writeExpanded();
      record = expanded + filled;
      filled += length;
    }
    fillCopy(record, length, nameBytes, source.fixedPart, source.entries, entries);
    std::memcpy(record + rec::kName, name, nameBytes);
    from += kCopyName + nameBytes;
  }
  writeWhole(end);
  writeExpanded();
  return to;
}

void RecordBlockWriter::flushStaging(bool all) {
  const size_t m = all ? used_ : used_ - recordBytes_;
  if (m == 0) return;
  // The header's total size is a u32: a block that would pass 4 GiB cannot
  // be described, so it counts as a block that cannot be enlarged.
  if (m > std::numeric_limits<uint32_t>::max() - totalSize_) raiseStatus(Status::kNoMemory);
  block_.reserve(totalSize_ + m);
  {
    BlockLock lock(block_.handle());
    // The staged records write out to exactly m bytes; the checked writer
    // keeps a fault in that count inside the block.
    format::ByteWriter out(lock.data() + totalSize_, m);
    size_t written = writeOutStaged(recordStart_, out);
    // The open record goes as it stands when every byte goes.
    if (all && recordBytes_ != 0) {
      out.putBytes(written, staging_.get() + recordStart_, recordBytes_);
      written += recordBytes_;
    }
    if (written != m) raiseStatus(Status::kRefused);
  }
  totalSize_ += static_cast<uint32_t>(m);

  // The kept record outlives its batch: copies of it may follow, unless
  // this was the last flush.
  if (!all && keptAt_ != kNothingKept && keptAt_ != kKeptApart) {
    if (keptAt_ < recordStart_) {
      const format::ByteReader staged(staging_.get() + keptAt_, staged_ - keptAt_);
      const size_t length = staged.u32(rec::kRecordLength);
      const uint8_t* const kept = staged.bytes(0, length);
      kept_.assign(kept, kept + length);
      keptAt_ = kKeptApart;
    } else {
      keptAt_ -= recordStart_;
    }
  }
  if (!all) {
    std::memmove(staging_.get(), staging_.get() + recordStart_, recordBytes_);
  } else {
    recordBytes_ = 0;
  }
  used_ = recordBytes_;
  staged_ = recordBytes_;
  recordStart_ = 0;
  copies_.clear();
}

HGLOBAL RecordBlockWriter::release() {
  if (recordCount_ != 0) {
    flushStaging(true);
  } else {
    block_.reserve(blk::kHeaderLength);
  }
  format::ByteWriter header(header_.data(), header_.size());
  header.putU32(blk::kTotalSize, totalSize_);
  header.putU32(blk::kRecordCount, recordCount_);
  {
    BlockLock lock(block_.handle());
    std::memcpy(lock.data(), header_.data(), header_.size());
  }
  return block_.release(totalSize_);
}

}  // namespace cssfilter::import
