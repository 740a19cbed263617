// Pointer probes that never fault.
//
// The kernel copies memory of our own process with process_vm_readv and
// process_vm_writev and reports an unmapped or protected page as a short
// transfer instead of a signal, so no handler and no signal state is
// involved and the probes are safe from any thread.  One byte per page is
// enough to know a page's protection, so a probe costs one system call per
// batch of pages, not per byte.  The calls go through syscall() on purpose:
// sanitizer interceptors of these functions would check the remote range
// themselves, which is the very access being probed.
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/posix/filter_services.h"
#include "platform/posix/readable_run.h"
#include "platform/posix/win32_services.h"

namespace cssfilter::platform::posix {
namespace {

constexpr size_t kBatchPages = 64;
// No user-space mapping lies above 2^47 on the 64-bit systems we run on.
constexpr uintptr_t kUserSpaceEnd = uintptr_t{1} << 47;

size_t pageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

ssize_t copyFromSelf(void* local, size_t localBytes, const iovec* remote, size_t count) {
  iovec to{local, localBytes};
  return syscall(SYS_process_vm_readv, getpid(), &to, 1UL, remote, count, 0UL);
}

ssize_t copyToSelf(const void* local, size_t localBytes, const iovec* remote, size_t count) {
  iovec from{const_cast<void*>(local), localBytes};
  return syscall(SYS_process_vm_writev, getpid(), &from, 1UL, remote, count, 0UL);
}

bool rangeIsPlausible(uintptr_t start, size_t bytes) {
  return start != 0 && start + bytes >= start && start + bytes <= kUserSpaceEnd;
}

// True when one byte of every page of [start, start + bytes) can be read
// (and, with writeBack, written with its own value).
bool probePages(uintptr_t start, size_t bytes, bool writeBack) {
  const uintptr_t pageMask = ~(uintptr_t{pageSize()} - 1);
  const uintptr_t lastPage = (start + bytes - 1) & pageMask;
  uintptr_t at = start;
  iovec remote[kBatchPages];
  unsigned char saved[kBatchPages];
  for (;;) {
    size_t count = 0;
    bool reachedEnd = false;
    while (count < kBatchPages) {
      remote[count++] = iovec{reinterpret_cast<void*>(at), 1};
      if ((at & pageMask) == lastPage) {
        reachedEnd = true;
        break;
      }
      at = (at & pageMask) + pageSize();
    }
    const auto expected = static_cast<ssize_t>(count);
    if (copyFromSelf(saved, count, remote, count) != expected) return false;
    if (writeBack && copyToSelf(saved, count, remote, count) != expected) return false;
    if (reachedEnd) return true;
  }
}

}  // namespace

// Copies up to capacity bytes starting at p, stopping at the end of p's
// page; gives the bytes copied, 0 when the page is unreadable.
size_t copyWithinPage(const void* p, void* out, size_t capacity) {
  const size_t page = pageSize();
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  size_t bytes = page - (start & (page - 1));
  if (bytes > capacity) bytes = capacity;
  if (!rangeIsPlausible(start, bytes)) return 0;
  iovec remote{const_cast<void*>(p), bytes};
  const ssize_t got = copyFromSelf(out, bytes, &remote, 1);
  return got == static_cast<ssize_t>(bytes) ? bytes : 0;
}

namespace {

// The search behind IsBadStringPtrA: true when every byte up to and
// including the first NUL, or up to maxBytes, is readable; length is then
// the offset of that NUL, or maxBytes when there is none before it.
bool searchReadableText(const char* p, size_t maxBytes, size_t& length) {
  length = 0;
  if (maxBytes == 0) return true;
  if (p == nullptr) return false;
  // Texts run to megabytes: probe a batch of pages with one call and then
  // search them in place.  Only a batch with a bad page is searched page by
  // page through copies, so that a terminator before the bad page still
  // counts.  A text that outlasts its first batch is long: the mapping list
  // then vouches for the rest of its anonymous memory at once, which costs
  // far less than pinning each of its pages, and the probes go on after it.
  // The list is read once per call at most: where it vouches for nothing
  // (a file mapping, say) reading it again for every batch would only
  // repeat the same answer.
  const size_t page = pageSize();
  const auto start = reinterpret_cast<uintptr_t>(p);
  auto at = start;
  size_t left = maxBytes;
  bool listRead = false;
  // The terminator lies offset bytes past at.
  auto terminatorAt = [&](size_t offset) {
    length = at - start + offset;
    return true;
  };
  auto offsetOf = [](const void* hit, const char* base) {
    return static_cast<size_t>(static_cast<const char*>(hit) - base);
  };
  while (left > 0) {
    if (at >= kUserSpaceEnd) return false;
    if (at != start && !listRead) {
      listRead = true;
      if (const uintptr_t runEnd = readableAnonymousRunEnd(at); runEnd > at) {
        const size_t run = runEnd - at < left ? runEnd - at : left;
        const auto* text = reinterpret_cast<const char*>(at);
        if (const void* hit = std::memchr(text, 0, run)) return terminatorAt(offsetOf(hit, text));
        at += run;
        left -= run;
        continue;
      }
    }
    size_t span = page - (at & (page - 1)) + (kBatchPages - 1) * page;
    if (span > left) span = left;
    if (span > kUserSpaceEnd - at) span = kUserSpaceEnd - at;
    const auto* text = reinterpret_cast<const char*>(at);
    if (probePages(at, span, false)) {
      if (const void* hit = std::memchr(text, 0, span)) return terminatorAt(offsetOf(hit, text));
    } else {
      char chunk[4096];
      size_t searched = 0;
      while (searched < span) {
        const size_t want = span - searched < sizeof chunk ? span - searched : sizeof chunk;
        const size_t got = copyWithinPage(text + searched, chunk, want);
        if (got == 0) return false;
        if (const void* hit = std::memchr(chunk, 0, got))
          return terminatorAt(searched + offsetOf(hit, chunk));
        searched += got;
      }
    }
    at += span;
    left -= span;
  }
  length = maxBytes;
  return true;
}

}  // namespace

}  // namespace cssfilter::platform::posix

using cssfilter::platform::posix::copyWithinPage;
using cssfilter::platform::posix::pageSize;
using cssfilter::platform::posix::probePages;
using cssfilter::platform::posix::rangeIsPlausible;
using cssfilter::platform::posix::searchReadableText;

extern "C" {

int IsBadReadPtr(const void* p, size_t bytes) {
  if (bytes == 0) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  if (!rangeIsPlausible(start, bytes)) return 1;
  return probePages(start, bytes, false) ? 0 : 1;
}

int IsBadWritePtr(void* p, size_t bytes) {
  if (bytes == 0) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  if (!rangeIsPlausible(start, bytes)) return 1;
  return probePages(start, bytes, true) ? 0 : 1;
}

int IsBadStringPtrA(const char* p, size_t maxBytes) {
  size_t length;
  return cssfilter_platform_string_length(p, maxBytes, &length);
}

int cssfilter_platform_string_length(const char* p, size_t maxBytes, size_t* length) {
  size_t found = 0;
  const bool readable = searchReadableText(p, maxBytes, found);
  if (length != nullptr) *length = found;
  return readable ? 0 : 1;
}

int lstrlenW(const char16_t* text) {
  if (text == nullptr) return 0;
  unsigned char chunk[4096];
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  int length = 0;
  bool haveLow = false;  // a unit may straddle two pages
  unsigned char low = 0;
  for (;;) {
    const size_t got = copyWithinPage(at, chunk, sizeof chunk);
    if (got == 0) return 0;
    for (size_t i = 0; i < got; ++i) {
      if (!haveLow) {
        low = chunk[i];
        haveLow = true;
        continue;
      }
      haveLow = false;
      if (low == 0 && chunk[i] == 0) return length;
      if (length == INT32_MAX) return 0;
      ++length;
    }
    at += got;
  }
}

}  // extern "C"
