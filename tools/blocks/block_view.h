// A bounds-checked, read-only view of a host block for the tool's decoder.
//
// Unlike the library's reader, a failed check here carries a sentence and the
// offset where the structure went wrong, because the decoder exists to tell a
// person what is in a file, and what is wrong with it.
#ifndef CSSFILTER_TOOLS_BLOCKS_BLOCK_VIEW_H_
#define CSSFILTER_TOOLS_BLOCKS_BLOCK_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "format/byte_io.h"

namespace cssfilter::tools {

// A structural fault of a block: the byte offset (from the start of the
// block) of the structure that is malformed, and a sentence saying how.
class DecodeError : public std::runtime_error {
 public:
  DecodeError(size_t offset, const std::string& message)
      : std::runtime_error(message), offset_(offset) {}
  size_t offset() const noexcept { return offset_; }

 private:
  size_t offset_;
};

class BlockView {
 public:
  explicit BlockView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }

  bool contains(size_t offset, size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // Throws a DecodeError naming `what` unless [offset, offset + length) lies
  // inside the block.
  void require(size_t offset, size_t length, const std::string& what) const {
    if (!contains(offset, length)) {
      throw DecodeError(offset, what + " (" + std::to_string(length) + " bytes at offset " +
                                    std::to_string(offset) + ") reaches past the end of the " +
                                    std::to_string(bytes_.size()) + "-byte block");
    }
  }

  // Unchecked reads: the caller has required the enclosing structure.
  uint8_t u8(size_t offset) const { return bytes_[offset]; }
  uint16_t u16(size_t offset) const { return format::decodeU16(bytes_.data() + offset); }
  int16_t i16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
  uint32_t u32(size_t offset) const { return format::decodeU32(bytes_.data() + offset); }
  int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_BLOCK_VIEW_H_
