// Where an export call's CSS text goes: an open file, or a movable global
// memory block handed to the host.
//
// Text is collected in an 8000-byte buffer and delivered by flush(): in file
// mode written at the file's position, in block mode appended to the output
// block, which always holds the text delivered so far and zeros behind it
// (see GrowingBlock) and is handed over at exactly the total plus 1 bytes,
// the last a terminator.  append() never writes past the
// buffer: a piece that does not fit into the room left is delivered in
// parts, flushing whenever the buffer is full, so the delivered bytes are
// the same and only the batch boundaries move.
//
// Failures raise Status::kOutputFailed (5) for the file and for a missing
// result location, Status::kNoMemory (3) when the block cannot be
// allocated, resized or locked.  A block that was not handed over is freed
// by the destructor; text already written to a file stays there.
#ifndef CSSFILTER_FILTER_OUTPUT_SINK_H_
#define CSSFILTER_FILTER_OUTPUT_SINK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "filter/growing_block.h"
#include "platform/platform.h"

namespace cssfilter::filter {

class OutputSink {
 public:
  static constexpr size_t kBufferSize = 8000;

  // file: the host's file handle, or INVALID_HANDLE_VALUE for block mode.
  // result: block mode's result location.  byteCount: receives the number
  // of bytes delivered at handover.  The sink keeps the pointers only.
  OutputSink(HANDLE file, HGLOBAL* result, uint32_t* byteCount)
      : file_(file), result_(result), byteCount_(byteCount) {}
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  // File mode: truncates the file at its position.  Block mode: checks the
  // result location and allocates the 1-byte output block.
  void open();

  // Adds text behind the buffered text.
  void append(std::string_view text) {
    // Most pieces are a few bytes and fit.
    if (text.size() <= kBufferSize - buffered_) {
      std::memcpy(buffer_ + buffered_, text.data(), text.size());
      buffered_ += text.size();
      return;
    }
    appendInParts(text);
  }

  // Bytes waiting in the buffer.
  size_t buffered() const { return buffered_; }

  // Delivers the buffered bytes and empties the buffer; nothing happens when
  // the buffer is empty.
  void flush();

  // Block mode: stores the block's handle at the result location; from then
  // on the host owns it.  Both modes: stores the total at the byte-count
  // location when that is writable.  Call after the last flush.
  void handover();

 private:
  bool blockMode() const { return file_ == INVALID_HANDLE_VALUE; }
  void appendInParts(std::string_view text);

  HANDLE file_;
  HGLOBAL* result_;
  uint32_t* byteCount_;
  GrowingBlock block_;       // block mode, until handover
  uint32_t total_ = 0;       // bytes already delivered
  size_t buffered_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_OUTPUT_SINK_H_
