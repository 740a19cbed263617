// What a host test needs from the system, the same on Linux and Windows:
// owned global memory blocks, a temporary file given as a HANDLE, and the
// screen resolution and system colours as the system reports them.
//
// Nothing here is thread-safe beyond what the underlying services are; use
// one object from one thread at a time.
#ifndef CSSFILTER_TESTS_SUPPORT_HOST_PLATFORM_H_
#define CSSFILTER_TESTS_SUPPORT_HOST_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cssfilter/platform.h"

namespace cssfilter::testing {

// Owns one global memory block (or none) and frees it on destruction.
class GlobalBlock {
 public:
  GlobalBlock() = default;
  // Adopts a handle, for instance one that the filter handed over.
  explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
  ~GlobalBlock() { reset(); }
  GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.release()) {}
  GlobalBlock& operator=(GlobalBlock&& other) noexcept;
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;

  // A GMEM_MOVEABLE | GMEM_ZEROINIT block holding a copy of the bytes.
  // Aborts the test program if the system cannot allocate it.
  static GlobalBlock withBytes(const void* data, size_t size);
  static GlobalBlock withBytes(const std::vector<uint8_t>& bytes) {
    return withBytes(bytes.data(), bytes.size());
  }
  static GlobalBlock withBytes(std::string_view bytes) {
    return withBytes(bytes.data(), bytes.size());
  }

  HGLOBAL get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the current block and gives the place where a callee stores a new
  // handle (for the HGLOBAL* result argument of the entry points).
  HGLOBAL* out() {
    reset();
    return &handle_;
  }
  HGLOBAL release() {
    HGLOBAL h = handle_;
    handle_ = nullptr;
    return h;
  }
  void reset(HGLOBAL handle = nullptr);

  // GlobalSize of the block; 0 without one.
  size_t size() const;
  // A copy of the whole block, taken under GlobalLock / GlobalUnlock; empty
  // without a block or when the lock fails.
  std::vector<uint8_t> bytes() const;
  // The same bytes as a string.
  std::string text() const;

 private:
  HGLOBAL handle_ = nullptr;
};

// A new, empty temporary file, open for reading and writing, deleted on
// destruction.  handle() is what a host passes as the output HANDLE.
class TempFile {
 public:
  TempFile();
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  HANDLE handle() const { return handle_; }
  const std::string& path() const { return path_; }
  // Moves the file position (where the next write of the filter lands).
  void seek(uint64_t position);
  // Writes bytes at the current position (to prepare a file's old contents).
  void write(std::string_view bytes);
  // The file's whole contents; the position is left unchanged.
  std::string contents() const;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::string path_;
};

// The screen's horizontal resolution and a system colour as the system
// reports them right now (GetDeviceCaps(LOGPIXELSX), GetSysColor); tests
// compute expected values from these instead of assuming defaults.
int systemScreenDpi();
uint32_t systemColor(int index);

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_SUPPORT_HOST_PLATFORM_H_
