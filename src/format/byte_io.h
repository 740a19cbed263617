// Little-endian access to host byte layouts.
//
// Two tiers, after the manner of a wire-format codec:
//  - decode/encode helpers work on a raw pointer and assume the caller has
//    already checked the extent;
//  - ByteReader and ByteWriter wrap a (data, size) range and check every
//    access.  An access outside the range raises the status the range was
//    created with (status 1 for host input), so a malformed host block can
//    never make the library read or write outside it.
//
// Host structures are never cast to C++ structs: fields are read and written
// one by one at their documented offsets, which are often unaligned.
#ifndef CSSFILTER_FORMAT_BYTE_IO_H_
#define CSSFILTER_FORMAT_BYTE_IO_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/status.h"

namespace cssfilter::format {

inline uint16_t decodeU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t decodeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void encodeU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void encodeU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// A read-only view of size bytes at data.  Every accessor checks that the
// field lies wholly inside the view.
class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* data, size_t size, Status onError = Status::kBadInput)
      : data_(data), size_(size), onError_(onError) {}

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

  // True when [offset, offset + length) lies inside the view.
  bool contains(size_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  // Raises the view's status unless [offset, offset + length) is inside.
  void require(size_t offset, size_t length) const {
    if (!contains(offset, length)) raiseStatus(onError_);
  }

  uint8_t u8(size_t offset) const {
    require(offset, 1);
    return data_[offset];
  }
  uint16_t u16(size_t offset) const {
    require(offset, 2);
    return decodeU16(data_ + offset);
  }
  int16_t i16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
  uint32_t u32(size_t offset) const {
    require(offset, 4);
    return decodeU32(data_ + offset);
  }
  int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }

  // Pointer to length checked bytes at offset.
  const uint8_t* bytes(size_t offset, size_t length) const {
    require(offset, length);
    return data_ + offset;
  }
  // A narrower view of length bytes at offset, with the same status.
  ByteReader slice(size_t offset, size_t length) const {
    require(offset, length);
    return ByteReader(data_ + offset, length, onError_);
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  Status onError_ = Status::kBadInput;
};

// A writable view with the same checks as ByteReader.  Writers over the
// library's own images use Status::kRefused: an out-of-range write there
// would be a defect, and it must still never touch memory outside the image.
class ByteWriter {
 public:
  ByteWriter(uint8_t* data, size_t size, Status onError = Status::kRefused)
      : data_(data), size_(size), onError_(onError) {}

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  ByteReader reader() const { return ByteReader(data_, size_, onError_); }

  bool contains(size_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  void require(size_t offset, size_t length) const {
    if (!contains(offset, length)) raiseStatus(onError_);
  }

  void putU8(size_t offset, uint8_t v) {
    require(offset, 1);
    data_[offset] = v;
  }
  void putU16(size_t offset, uint16_t v) {
    require(offset, 2);
    encodeU16(data_ + offset, v);
  }
  void putI16(size_t offset, int16_t v) { putU16(offset, static_cast<uint16_t>(v)); }
  void putU32(size_t offset, uint32_t v) {
    require(offset, 4);
    encodeU32(data_ + offset, v);
  }
  void putI32(size_t offset, int32_t v) { putU32(offset, static_cast<uint32_t>(v)); }
  void putBytes(size_t offset, const void* src, size_t length) {
    require(offset, length);
    if (length != 0) std::memcpy(data_ + offset, src, length);
  }
  void fill(size_t offset, size_t length, uint8_t value) {
    require(offset, length);
    if (length != 0) std::memset(data_ + offset, value, length);
  }

  uint8_t u8(size_t offset) const { return reader().u8(offset); }
  uint16_t u16(size_t offset) const { return reader().u16(offset); }
  int16_t i16(size_t offset) const { return reader().i16(offset); }
  uint32_t u32(size_t offset) const { return reader().u32(offset); }
  int32_t i32(size_t offset) const { return reader().i32(offset); }

 private:
  uint8_t* data_;
  size_t size_;
  Status onError_;
};

}  // namespace cssfilter::format

#endif  // CSSFILTER_FORMAT_BYTE_IO_H_
