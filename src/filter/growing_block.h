// The movable, zero-filled global block that a call's output grows in: the
// import's record block and the export's text block.
//
// Output arrives in batches (64000 bytes of records, 6000 to 8000 bytes of
// text), and the platform's GlobalReAlloc may copy the whole block to grow
// it: Windows' heap moves a large block into fresh pages on every growth.
// Growing by exactly one batch each time would then copy the block once per
// batch, which is quadratic in the output (an 18 MB record block took 2.5 s
// of reallocation alone).  So from kDoublingFrom on, the block's storage at
// least doubles when it grows, which copies the output about twice in all
// whatever its size, and release() trims it to exactly the bytes that were
// asked for.  A smaller block grows by what is needed: a heap grows small
// blocks in place, and storage grown ahead would cost the zero-filling of
// bytes that the trim gives back (a 300 KB block imported 15 % slower under
// Wine when it doubled).  The host receives the same block as from growth
// batch by batch: the same size, the same bytes (GMEM_ZEROINIT zero-fills
// whatever the batches did not write) and the same flags.
//
// Failures raise Status::kNoMemory; the destructor frees a block that was
// not released.
#ifndef CSSFILTER_FILTER_GROWING_BLOCK_H_
#define CSSFILTER_FILTER_GROWING_BLOCK_H_

#include <cstddef>

#include "filter/status.h"
#include "platform/platform.h"

namespace cssfilter::filter {

class GrowingBlock {
 public:
  GrowingBlock() = default;
  GrowingBlock(const GrowingBlock&) = delete;
  GrowingBlock& operator=(const GrowingBlock&) = delete;
  ~GrowingBlock() {
    if (handle_ != nullptr) platform::globalFree(handle_);
  }

  // Below this size the storage grows to what is asked for.
  static constexpr size_t kDoublingFrom = size_t{1} << 20;

  // Makes the block hold at least bytes: the first call allocates exactly
  // that many, a later one that needs more grows the storage to bytes or,
  // from kDoublingFrom on, to twice what it had, whichever is more.  On
  // failure the block keeps what it held.
  void reserve(size_t bytes) {
    if (handle_ == nullptr) {
      handle_ = platform::globalAlloc(platform::kMoveableZeroInit, bytes);
      if (handle_ == nullptr) raiseStatus(Status::kNoMemory);
      capacity_ = bytes;
      return;
    }
    if (bytes <= capacity_) return;
    // No output reaches half the address space: the doubling cannot wrap.
    const size_t grown = capacity_ >= kDoublingFrom ? 2 * capacity_ : bytes;
    resize(bytes > grown ? bytes : grown);
  }

  // The block, trimmed to exactly bytes (at most what it holds), for the
  // host to own from now on.
  HGLOBAL release(size_t bytes) {
    if (bytes != capacity_) resize(bytes);
    HGLOBAL handed = handle_;
    handle_ = nullptr;
    capacity_ = 0;
    return handed;
  }

  // Null until the first reserve().
  HGLOBAL handle() const { return handle_; }

 private:
  void resize(size_t bytes) {
    HGLOBAL resized = platform::globalReAlloc(handle_, bytes, platform::kMoveableZeroInit);
    if (resized == nullptr) raiseStatus(Status::kNoMemory);  // handle_ still owns the old one
    handle_ = resized;
    capacity_ = bytes;
  }

  HGLOBAL handle_ = nullptr;
  size_t capacity_ = 0;  // the block's size as last requested
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_GROWING_BLOCK_H_
