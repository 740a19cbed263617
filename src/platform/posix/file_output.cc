// File output on descriptors: a HANDLE is (HANDLE)(intptr_t)fd.
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/posix/win32_services.h"

namespace {

// A handle that cannot be a descriptor gives -1.
int descriptorOf(HANDLE file) {
  const auto value = reinterpret_cast<intptr_t>(file);
  return value < 0 || value > INT32_MAX ? -1 : static_cast<int>(value);
}

}  // namespace

extern "C" {

int WriteFile(HANDLE file, const void* data, uint32_t bytes, uint32_t* written, void* overlapped) {
  if (written != nullptr) *written = 0;
  const int fd = descriptorOf(file);
  if (fd < 0 || overlapped != nullptr || (data == nullptr && bytes > 0)) return 0;
  // write() may take less than asked (a pipe, a signal); WriteFile on a
  // synchronous handle completes the whole request or fails.
  const auto* at = static_cast<const unsigned char*>(data);
  uint32_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::write(fd, at + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written != nullptr) *written = done;
      return 0;
    }
    done += static_cast<uint32_t>(n);
  }
  if (written != nullptr) *written = done;
  return 1;
}

int SetEndOfFile(HANDLE file) {
  const int fd = descriptorOf(file);
  if (fd < 0) return 0;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return 0;
  return ::ftruncate(fd, position) == 0 ? 1 : 0;
}

}  // extern "C"
