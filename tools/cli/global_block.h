// The host's side of movable global memory: an owning handle, so that every
// block the tool allocates or receives from the filter is freed on every
// path.
#ifndef CSSFILTER_TOOLS_CLI_GLOBAL_BLOCK_H_
#define CSSFILTER_TOOLS_CLI_GLOBAL_BLOCK_H_

#include <cstdint>
#include <span>
#include <vector>

#include "cssfilter/platform.h"

namespace cssfilter::cli {

class GlobalBlock {
 public:
  GlobalBlock() = default;
  ~GlobalBlock() { reset(); }
  GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  GlobalBlock& operator=(GlobalBlock&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;

  // A movable block holding a copy of `bytes`; throws ToolError(kExitInternal)
  // when the platform cannot provide it.  No bytes give no block (a null
  // handle), which is what a host hands over for an empty document.
  static GlobalBlock copyOf(std::span<const uint8_t> bytes);

  HGLOBAL get() const { return handle_; }
  // Where a filter call stores the handle it hands over.  The block must be
  // empty, so that nothing is leaked by the overwrite.
  HGLOBAL* receive() { return &handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // The first `length` bytes of the block; throws ToolError(kExitInternal)
  // when the block is smaller or cannot be locked.
  std::vector<uint8_t> read(size_t length) const;
  size_t size() const { return handle_ ? GlobalSize(handle_) : 0; }

  void reset();

 private:
  HGLOBAL handle_ = nullptr;
};

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_GLOBAL_BLOCK_H_
