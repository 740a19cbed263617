/*
 * Copies bytes into and out of movable global memory, holding each lock only for the length of one
 * copy. copyOf() makes a block to hand over, and read() takes the bytes out of one the filter
 * stored through receive(). Both throw when a lock fails instead of copying through a null
 * pointer.
 */
#include "cli/global_block.h"

#include <cstring>
#include <string>

#include "cli/tool_error.h"

namespace cssfilter::cli {

GlobalBlock GlobalBlock::copyOf(std::span<const uint8_t> bytes) {
  GlobalBlock block;
  if (bytes.empty()) return block;
  block.handle_ = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block.handle_) {
    throw ToolError(kExitInternal, "cannot allocate a global memory block of " +
                                       std::to_string(bytes.size()) + " bytes");
  }
  void* p = GlobalLock(block.handle_);
  if (!p) throw ToolError(kExitInternal, "cannot lock a global memory block");
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block.handle_);
  return block;
}

std::vector<uint8_t> GlobalBlock::read(size_t length) const {
  const size_t available = size();
  // GlobalSize may exceed the size asked for at allocation, so this bounds the copy but does not
  // prove the length exact.
  if (length > available) {
    throw ToolError(kExitInternal, "the filter reported " + std::to_string(length) +
                                       " bytes, but its block holds only " +
                                       std::to_string(available));
  }
  if (length == 0) return {};
  const void* p = GlobalLock(handle_);
  if (!p) throw ToolError(kExitInternal, "cannot lock the block the filter handed over");
  const auto* bytes = static_cast<const uint8_t*>(p);
  std::vector<uint8_t> out(bytes, bytes + length);
  GlobalUnlock(handle_);
  return out;
}

void GlobalBlock::reset() {
  if (handle_) GlobalFree(handle_);
  handle_ = nullptr;
}

}  // namespace cssfilter::cli
