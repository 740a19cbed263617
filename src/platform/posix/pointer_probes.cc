// Pointer probes that never fault.
//
// Memory of the calling thread's live stack, from the probe's own frame up
// to the top of the thread's stack, is readable and writable as long as the
// frames in it live, so a range wholly inside it (a host's result slot in
// its own frame, say) is answered without asking the kernel.  The stack's
// top is looked up once per thread.  A probe made on another stack (a
// signal stack, a coroutine's) is not inside that range and goes the slow
// way.
//
// Everything else asks the kernel, which reports an unmapped or protected
// page as a failed call instead of a signal, so no handler and no signal
// state is involved and the probes are safe from any thread.  One byte per
// page is enough to know a page's protection.  A read probe asks page by
// page with a call that reads a few bytes of the page and changes nothing
// (see pageReadable), several times cheaper per page than pinning pages
// for a copy.  A write probe has the kernel copy one byte of each page onto
// itself with process_vm_readv, a batch of pages per call: the same call
// reads the byte where it lies and writes it back there, and a short
// transfer marks the first unusable page.  The process's id is looked up
// once, and again in a child after fork.  The calls go through syscall()
// on purpose: sanitizer interceptors would check the ranges themselves,
// which is the very access being probed.
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

// The process's id, 0 until it is looked up; a child of fork starts over.
std::atomic<pid_t> gSelf{0};
[[maybe_unused]] const int gForgetSelfInChild = pthread_atfork(nullptr, nullptr, [] { gSelf.store(0); });

pid_t self() {
  pid_t pid = gSelf.load(std::memory_order_relaxed);
  if (pid == 0) {
    pid = getpid();
    gSelf.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// Reads the bytes the remote pieces name into the local ones; gives the
// bytes copied (short at the first unusable page) or -1.
ssize_t copyWithinSelf(const iovec* local, size_t localCount, const iovec* remote,
                       size_t remoteCount) {
  return syscall(SYS_process_vm_readv, self(), local, localCount, remote, remoteCount, 0UL);
}

ssize_t copyFromSelf(void* local, size_t localBytes, const iovec* remote, size_t count) {
  iovec to{local, localBytes};
  return copyWithinSelf(&to, 1, remote, count);
}

// Where we know the kernel's interval timer value (two pairs of 64-bit
// numbers, 32 bytes) to fit at the start of any page.
#if defined(__x86_64__) || defined(__aarch64__)
constexpr bool kTimerProbe = true;
#else
constexpr bool kTimerProbe = false;  // copy a byte instead
#endif

// True when the page that holds address can be read.  The kernel copies an
// interval timer value from the start of the page for setitimer, and
// refuses a timer it does not know (which = -1) only after the copy: the
// call changes nothing, and fails with EINVAL when the bytes could be read,
// with EFAULT when reading them would fault.  It costs a fraction of
// pinning the page for a copy.  Any other answer (a sandbox that refuses
// the call, say) tells nothing, and a byte is copied instead.  (Memory
// checkers see the call read whatever the page holds; .ci/valgrind.supp
// tells valgrind so.)
bool pageReadable(uintptr_t address) {
  const uintptr_t page = address & ~(uintptr_t{pageSize()} - 1);
  if (kTimerProbe) {
    const long got = syscall(SYS_setitimer, -1, reinterpret_cast<const void*>(page), nullptr);
    if (got < 0 && errno == EINVAL) return true;
    if (got < 0 && errno == EFAULT) return false;
  }
  unsigned char byte;
  iovec remote{reinterpret_cast<void*>(page), 1};
  return copyFromSelf(&byte, 1, &remote, 1) == 1;
}

// The calling thread's stack: [low, top), looked up once per thread (top 0:
// unknown, no shortcut).
struct StackExtent {
  bool looked = false;
  uintptr_t low = 0;
  uintptr_t top = 0;
};
thread_local StackExtent tStack;

const StackExtent& threadStack() {
  if (!tStack.looked) {
    tStack.looked = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* low = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &low, &size) == 0 && size != 0) {
        tStack.low = reinterpret_cast<uintptr_t>(low);
        tStack.top = tStack.low + size;
      }
      pthread_attr_destroy(&attr);
    }
  }
  return tStack;
}

// True when [start, start + bytes) lies in the live part of the calling
// thread's stack: above this frame, below the stack's top.
__attribute__((noinline)) bool onLiveStack(uintptr_t start, size_t bytes) {
  const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const StackExtent& stack = threadStack();
  if (frame < stack.low || frame >= stack.top) return false;  // on another stack
  return start >= frame && start < stack.top && bytes <= stack.top - start;
}

bool rangeIsPlausible(uintptr_t start, size_t bytes) {
  return start != 0 && start + bytes >= start && start + bytes <= kUserSpaceEnd;
}

// True when one byte of every page of [start, start + bytes) can be read
// (and, with writeBack, written with its own value).
bool probePages(uintptr_t start, size_t bytes, bool writeBack) {
  const uintptr_t pageMask = ~(uintptr_t{pageSize()} - 1);
  const uintptr_t lastPage = (start + bytes - 1) & pageMask;
  if (!writeBack) {
    for (uintptr_t page = start & pageMask;; page += pageSize()) {
      if (!pageReadable(page)) return false;
      if (page == lastPage) return true;
    }
  }
  // Writes: one byte of each page copied onto itself, a batch per call.
  uintptr_t at = start;
  iovec pieces[kBatchPages];
  for (;;) {
    size_t count = 0;
    bool reachedEnd = false;
    while (count < kBatchPages) {
      pieces[count++] = iovec{reinterpret_cast<void*>(at), 1};
      if ((at & pageMask) == lastPage) {
        reachedEnd = true;
        break;
      }
      at = (at & pageMask) + pageSize();
    }
    if (copyWithinSelf(pieces, count, pieces, count) != static_cast<ssize_t>(count)) return false;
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
  // Texts run from a few bytes to megabytes: probe the first page alone,
  // then batches that double up to kBatchPages pages, each searched in
  // place once probed, so that a short text is probed and searched only as
  // far as its own pages.  Only a batch with a bad page is searched page by
  // page through copies, so that a terminator before the bad page still
  // counts.  A text that outlasts the doubling batches is long: the mapping
  // list then vouches for the rest of its anonymous memory at once, which
  // costs far less than a probe of each of its pages, and the probes go on
  // after it.  The list is read once per call at most: where
  // it vouches for nothing (a file mapping, say) reading it again for every
  // batch would only repeat the same answer.
  const size_t page = pageSize();
  const auto start = reinterpret_cast<uintptr_t>(p);
  auto at = start;
  size_t left = maxBytes;
  size_t batchPages = 1;
  bool listRead = false;
  // The terminator lies offset bytes past at.
  auto terminatorAt = [&](size_t offset) {
    length = at - start + offset;
    return true;
  };
  auto offsetOf = [](const void* hit, const char* base) {
    return static_cast<size_t>(static_cast<const char*>(hit) - base);
  };
  // A text in the live stack needs no probe up to the stack's top.
  if (onLiveStack(start, 1)) {
    const size_t run = threadStack().top - start < left ? threadStack().top - start : left;
    if (const void* hit = std::memchr(p, 0, run)) return terminatorAt(offsetOf(hit, p));
    at += run;
    left -= run;
  }
  while (left > 0) {
    if (at >= kUserSpaceEnd) return false;
    if (batchPages > kBatchPages && !listRead) {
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
    const size_t pages = batchPages < kBatchPages ? batchPages : kBatchPages;
    batchPages *= 2;
    size_t span = page - (at & (page - 1)) + (pages - 1) * page;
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
using cssfilter::platform::posix::onLiveStack;
using cssfilter::platform::posix::probePages;
using cssfilter::platform::posix::rangeIsPlausible;
using cssfilter::platform::posix::searchReadableText;

extern "C" {

int IsBadReadPtr(const void* p, size_t bytes) {
  if (bytes == 0) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  if (!rangeIsPlausible(start, bytes)) return 1;
  if (onLiveStack(start, bytes)) return 0;
  return probePages(start, bytes, false) ? 0 : 1;
}

int IsBadWritePtr(void* p, size_t bytes) {
  if (bytes == 0) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  if (!rangeIsPlausible(start, bytes)) return 1;
  if (onLiveStack(start, bytes)) return 0;
  return probePages(start, bytes, true) ? 0 : 1;
}

int IsBadStringPtrA(const char* p, size_t maxBytes) {
  size_t length;
  return searchReadableText(p, maxBytes, length) ? 0 : 1;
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
