/*
 * Gives tests global memory blocks, a scratch file and screen values through one interface, with a
 * Win32 and a POSIX implementation chosen at compile time. GlobalBlock is common to both and
 * relies on the Global* calls, which a platform header supplies outside Windows. A TempFile keeps
 * one handle open from constructor to destructor, and contents() reads the file without moving
 * that handle's position. When a block or file cannot be set up, the program aborts instead of
 * letting a test run on.
 */
#include "support/host_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/win32_services.h"
#endif

namespace cssfilter::testing {

namespace {

[[noreturn]] void fatal(const char* what) {
  std::fprintf(stderr, "host_platform: %s\n", what);
  std::abort();
}

}  // namespace

// The other object is emptied before reset() frees the old block, so the handle has one owner
// throughout.
GlobalBlock& GlobalBlock::operator=(GlobalBlock&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

GlobalBlock GlobalBlock::withBytes(const void* data, size_t size) {
  GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  if (!block) fatal("GlobalAlloc failed");
  // An empty source skips the lock and the copy: its data pointer may be null, and a zero-sized
  // movable block has no memory to lock.
  if (size > 0) {
    void* p = GlobalLock(block.get());
    if (p == nullptr) fatal("GlobalLock failed");
    std::memcpy(p, data, size);
    GlobalUnlock(block.get());
  }
  return block;
}

// Resetting to the handle already held must not free it, or the object would keep a dead handle.
void GlobalBlock::reset(HGLOBAL handle) {
  if (handle_ != nullptr && handle_ != handle) GlobalFree(handle_);
  handle_ = handle;
}

// GlobalSize may report more than was requested, so bytes() and text() can end in extra bytes.
size_t GlobalBlock::size() const { return handle_ == nullptr ? 0 : GlobalSize(handle_); }

std::vector<uint8_t> GlobalBlock::bytes() const {
  const size_t n = size();
  if (n == 0) return {};
  const void* p = GlobalLock(handle_);
  if (p == nullptr) return {};
  const auto* first = static_cast<const uint8_t*>(p);
  // Copied before the unlock, as the pointer is only good while the block is locked.
  std::vector<uint8_t> copy(first, first + n);
  GlobalUnlock(handle_);
  return copy;
}

std::string GlobalBlock::text() const {
  const std::vector<uint8_t> b = bytes();
  return std::string(b.begin(), b.end());
}

#if defined(_WIN32)

TempFile::TempFile() {
  char dir[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  // On success the result is the length without the terminator; a result above the buffer size
  // means that the path did not fit.
  const DWORD n = GetTempPathA(sizeof dir, dir);
  if (n == 0 || n > sizeof dir || GetTempFileNameA(dir, "csf", 0, name) == 0)
    fatal("no temporary file name");
  path_ = name;
  // GetTempFileNameA has already created the file, hence CREATE_ALWAYS. The sharing flags let
  // contents() open it a second time.
  handle_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) fatal("CreateFileA failed");
}

TempFile::~TempFile() {
  // Closed first, because the handle does not share delete access and DeleteFileA would fail while
  // it is open.
  CloseHandle(handle_);
  DeleteFileA(path_.c_str());
}

void TempFile::seek(uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) fatal("SetFilePointerEx failed");
}

void TempFile::write(std::string_view bytes) {
  DWORD written = 0;
  if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    fatal("WriteFile failed");
}

std::string TempFile::contents() const {
  // A second handle reads without moving the position of the first.
  HANDLE reader = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (reader == INVALID_HANDLE_VALUE) fatal("cannot reopen the temporary file");
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(reader, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(reader);
  return out;
}

int systemScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return dpi;
}

uint32_t systemColor(int index) { return GetSysColor(index); }

#else

namespace {
// The HANDLE carries the descriptor number itself, not a pointer: descriptor 5 is stored as the
// pointer value 5.
int descriptorOf(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }
}  // namespace

TempFile::TempFile() {
  const char* dir = std::getenv("TMPDIR");
  path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/cssfilter-test-XXXXXX";
  // mkstemp replaces the six X in place, so path_ holds the real name afterwards.
  const int fd = mkstemp(path_.data());
  if (fd < 0) fatal("mkstemp failed");
  handle_ = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
}

TempFile::~TempFile() {
  close(descriptorOf(handle_));
  unlink(path_.c_str());
}

void TempFile::seek(uint64_t position) {
  if (lseek(descriptorOf(handle_), static_cast<off_t>(position), SEEK_SET) < 0)
    fatal("lseek failed");
}

void TempFile::write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so each turn goes on from done: if 4096 of 10000
    // are taken, the next asks for 5904. The :: picks the system call over this method.
    const ssize_t n = ::write(descriptorOf(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0) fatal("write failed");
    done += static_cast<size_t>(n);
  }
}

std::string TempFile::contents() const {
  std::string out;
  char buf[4096];
  off_t at = 0;
  ssize_t n;
  // pread takes its own offset and leaves the descriptor's position alone, so the next write lands
  // where it would have.
  while ((n = pread(descriptorOf(handle_), buf, sizeof buf, at)) > 0) {
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return out;
}

int systemScreenDpi() {
  HANDLE dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return dpi;
}

uint32_t systemColor(int index) { return GetSysColor(index); }

#endif

}  // namespace cssfilter::testing
