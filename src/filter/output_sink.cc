#include "filter/output_sink.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "filter/global_lock.h"
#include "filter/status.h"

namespace cssfilter::filter {

namespace {

constexpr size_t kResultSlotSize = sizeof(HGLOBAL);
constexpr size_t kByteCountSize = sizeof(uint32_t);

}  // namespace

void OutputSink::open() {
  if (!blockMode()) {
    if (!platform::setEndOfFile(file_)) raiseStatus(Status::kOutputFailed);
    return;
  }
  if (result_ != nullptr && platform::isBadWritePtr(result_, kResultSlotSize)) {
    result_ = nullptr;
  }
  if (result_ == nullptr) raiseStatus(Status::kOutputFailed);
  block_.reserve(1);
}

void OutputSink::appendInParts(std::string_view text) {
  while (!text.empty()) {
    if (buffered_ == kBufferSize) flush();
    size_t piece = std::min(text.size(), kBufferSize - buffered_);
    std::memcpy(buffer_ + buffered_, text.data(), piece);
    buffered_ += piece;
    text.remove_prefix(piece);
  }
}

void OutputSink::flush() {
  if (buffered_ == 0) return;
  // The byte count the host receives is 32 bits wide, and the block keeps
  // one byte for its terminator.
  if (buffered_ > std::numeric_limits<uint32_t>::max() - 1 - total_) {
    raiseStatus(Status::kOutputFailed);
  }
  const uint32_t count = static_cast<uint32_t>(buffered_);

  if (!blockMode()) {
    uint32_t written = 0;
    if (!platform::writeFile(file_, buffer_, count, &written) || written < count) {
      raiseStatus(Status::kOutputFailed);
    }
  } else {
    // The block is zero-filled as it grows, so the byte behind the text is
    // always a terminator.
    block_.reserve(size_t{total_} + count + 1);
    GlobalLock lock;
    if (!lock.lock(block_.handle())) raiseStatus(Status::kNoMemory);
    std::memcpy(lock.data() + total_, buffer_, count);
  }
  total_ += count;
  buffered_ = 0;
}

void OutputSink::handover() {
  if (blockMode()) {
    const HGLOBAL handed = block_.release(size_t{total_} + 1);
    // The host's slot need not be aligned.
    std::memcpy(static_cast<void*>(result_), &handed, kResultSlotSize);
  }
  if (byteCount_ != nullptr && !platform::isBadWritePtr(byteCount_, kByteCountSize)) {
    std::memcpy(static_cast<void*>(byteCount_), &total_, kByteCountSize);
  }
}

}  // namespace cssfilter::filter
