// The test hooks: definitions of the Windows-named services that count,
// fail on request, keep track of live and locked blocks and record the
// calls, and pass every call they do not fail on to the next definition,
// libcssfilter_platform's.
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "cssfilter/platform.h"
#include "platform/posix/win32_services.h"
#include "platform/testing/call_log.h"
#include "platform/testing/platform_testing.h"

namespace {

// A reference to the platform library that the hooks do not define, so that
// a linker that drops unused libraries keeps it for the calls passed on.
[[gnu::used]] void (*const gPlatformLibrary)(int) = &cssfilter_platform_set_screen_dpi;

// The next definition of a service: the platform library's.
template <class Function>
Function* nextDefinition(const char* name) {
  // RTLD_NEXT starts the search after the object that holds this code, so it skips the hook of the
  // same name. A search from the start could find the hook itself, which would then call itself
  // without end.
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    // The hooks call the result untested, so a missing definition has to stop the program here.
    std::fprintf(stderr, "test hooks: no definition of %s behind them\n", name);
    std::abort();
  }
  return reinterpret_cast<Function*>(found);
}
// The static local makes the lookup run once per service, at its first call, with thread-safe
// initialization. Type and text both come from the one name, and the hooks must stay extern "C",
// since dlsym looks for the unmangled name.
#define CSSFILTER_NEXT(name) \
  static auto* const next = nextDefinition<decltype(name)>(#name)

// ---- Fault injection and counters ------------------------------------------

// failAt is an absolute call number (0: off), so that arming "n calls from
// now" needs no lock against concurrent callers.
struct KindState {
  // Calls since the last reset; the value after the increment is that call's own number, starting
  // at 1.
  std::atomic<uint64_t> calls{0};
  std::atomic<uint64_t> failAt{0};
  // Read only for calls past failAt: true makes them fail as well, false lets them through.
  std::atomic<bool> persistent{false};
};

KindState gKinds[CSSFILTER_PLATFORM_TEST_KIND_COUNT];

KindState* stateOf(int kind) {
  if (kind < 0 || kind >= CSSFILTER_PLATFORM_TEST_KIND_COUNT) return nullptr;
  return &gKinds[kind];
}

// Turns a distance into an absolute number: with 7 calls counted, n = 1 stores 8, the number the
// next call will get. Disarming may leave persistent set, because injectedFailure tests failAt for
// 0 first.
void arm(int kind, uint64_t n, bool persistent) {
  KindState* state = stateOf(kind);
  if (state == nullptr) return;
  if (n == 0) {
    state->failAt.store(0);
    return;
  }
  state->persistent.store(persistent);
  state->failAt.store(state->calls.load() + n);
}

// Counts one call of kind and tells whether the tests asked it to fail.
bool injectedFailure(cssfilter_platform_test_kind kind) {
  KindState& state = gKinds[kind];
  // fetch_add gives the old value, hence the + 1. Concurrent calls get different numbers, so just
  // one of them can equal failAt. With failAt 8, call 7 passes, call 8 fails and call 9 fails only
  // if persistent is set.
  const uint64_t call = state.calls.fetch_add(1) + 1;
  const uint64_t failAt = state.failAt.load(std::memory_order_relaxed);
  if (failAt == 0) return false;
  return call == failAt || (call > failAt && state.persistent.load());
}

// ---- Live and locked blocks -------------------------------------------------

struct Tracked {
  // Taken from the flags of GlobalAlloc; GlobalLock raises the count only where this is set.
  bool moveable = false;
  unsigned locks = 0;  // fixed blocks do not count locks
};

// The bookkeeping takes its memory from malloc, not from operator new, so
// that tests which make operator new run out see only the allocations of
// the filter and of the platform library.
template <class T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  // The map rebinds the allocator to its own node and bucket types and converts between them;
  // there is no state to carry over.
  template <class U>
  MallocAllocator(const MallocAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::malloc(n * sizeof(T));
    // Ends the program instead of throwing, so that no exception from the bookkeeping reaches a
    // caller of a service.
    if (p == nullptr) std::abort();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  // Equal whatever the type, since memory from one instance can be freed through another.
  template <class U>
  bool operator==(const MallocAllocator<U>&) const {
    return true;
  }
};

// The mutex guards live, which holds a block from its GlobalAlloc until a GlobalFree that succeeds
// or a GlobalReAlloc that gives it a new handle.
struct Blocks {
  std::mutex mutex;
  std::unordered_map<HGLOBAL, Tracked, std::hash<HGLOBAL>, std::equal_to<HGLOBAL>,
                     MallocAllocator<std::pair<const HGLOBAL, Tracked>>>
      live;
};

Blocks& blocks() {
  // Never destroyed: blocks may be freed by static destructors.
  alignas(Blocks) static unsigned char storage[sizeof(Blocks)];
  // Placement new takes nothing from operator new, and a static pointer registers no destructor
  // for the object it points to.
  static Blocks* instance = new (storage) Blocks;
  return *instance;
}

// ---- The record ---------------------------------------------------------------

std::atomic<bool> gRecording{false};
// Guards the CallLog, which has no locking of its own; hold it for every use of record(),
// including the reference that text() gives.
std::mutex gRecordMutex;
cssfilter::testing::CallLog& record() {
  static auto* log = new cssfilter::testing::CallLog;
  return *log;
}

// Writes one line when recording: fill(log) adds the arguments.
template <class Fill>
void note(const char* name, Fill fill) {
  // Tested before the mutex is taken, so that with recording off a call costs one atomic load here
  // and fill does not run.
  if (!gRecording.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(gRecordMutex);
  auto& log = record().call(name);
  fill(log);
  log.end();
}
void note(const char* name) {
  note(name, [](cssfilter::testing::CallLog&) {});
}

// CallLog prints "max" for UINT64_MAX only. Where size_t has 32 bits, SIZE_MAX is a smaller number
// and has to be widened to read the same.
uint64_t sizeArgument(size_t value) { return value == SIZE_MAX ? UINT64_MAX : value; }

}  // namespace

extern "C" {

// ---- Hooks ----------------------------------------------------------------------

void cssfilter_platform_test_fail_nth(int kind, uint64_t n) { arm(kind, n, false); }
void cssfilter_platform_test_fail_from(int kind, uint64_t n) { arm(kind, n, true); }

// Clears failAt before calls, so that a counter starting again from zero cannot run into an old
// call number. Tracked blocks and the record stay as they are.
void cssfilter_platform_test_reset(void) {
  for (auto& state : gKinds) {
    state.failAt.store(0);
    state.persistent.store(false);
    state.calls.store(0);
  }
}

uint64_t cssfilter_platform_test_calls(int kind) {
  KindState* state = stateOf(kind);
  return state == nullptr ? 0 : state->calls.load();
}

size_t cssfilter_platform_test_live_blocks(void) {
  std::lock_guard<std::mutex> lock(blocks().mutex);
  return blocks().live.size();
}

size_t cssfilter_platform_test_locked_blocks(void) {
  std::lock_guard<std::mutex> lock(blocks().mutex);
  size_t locked = 0;
  for (const auto& entry : blocks().live) locked += entry.second.locks > 0 ? 1 : 0;
  return locked;
}

// Empties the record before raising the flag, both under the mutex, so no new line can be lost to
// the clearing.
void cssfilter_platform_test_record_start(void) {
  std::lock_guard<std::mutex> lock(gRecordMutex);
  record().clear();
  gRecording.store(true);
}

// Takes no mutex: a call already past the flag test still finishes its line. The text stays
// readable until the next start.
void cssfilter_platform_test_record_stop(void) { gRecording.store(false); }

// Gives the full length even when the copy is cut: 20 characters with a capacity of 8 copy 7 and a
// terminator and return 20. A capacity of 0 leaves out untouched, which serves to ask for the
// size.
size_t cssfilter_platform_test_record(char* out, size_t capacity) {
  std::lock_guard<std::mutex> lock(gRecordMutex);
  const std::string& text = record().text();
  if (capacity > 0) {
    const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return text.size();
}

// ---- Global memory ------------------------------------------------------------

HGLOBAL GlobalAlloc(unsigned flags, size_t bytes) {
  CSSFILTER_NEXT(GlobalAlloc);
  // An injected failure never reaches the library, so no block exists that would have to be freed.
  HGLOBAL block = injectedFailure(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC) ? nullptr : next(flags, bytes);
  if (block != nullptr) {
    std::lock_guard<std::mutex> lock(blocks().mutex);
    blocks().live[block] = Tracked{(flags & GMEM_MOVEABLE) != 0, 0};
  }
  // Noted after the call because the line carries the result; an injected failure reads "-> null".
  note("GlobalAlloc", [&](auto& log) { log.hex(flags).number(sizeArgument(bytes)).result(block); });
  return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, unsigned flags) {
  CSSFILTER_NEXT(GlobalReAlloc);
  // Noted before the call, so the line has no result; a new handle gets its name when a later line
  // first mentions it.
  note("GlobalReAlloc", [&](auto& log) { log.handle(block).number(sizeArgument(bytes)).hex(flags); });
  HGLOBAL grown =
      injectedFailure(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC) ? nullptr : next(block, bytes, flags);
  // A null result keeps the old entry, since a failed reallocation leaves the old block valid. An
  // unchanged handle needs no update.
  if (grown != nullptr && grown != block) {
    std::lock_guard<std::mutex> lock(blocks().mutex);
    auto& live = blocks().live;
    if (auto it = live.find(block); it != live.end()) {
      // Copied before the erase destroys the entry, so that the lock count and kind move to the
      // new handle.
      const Tracked tracked = it->second;
      live.erase(it);
      live[grown] = tracked;
    }
  }
  return grown;
}

void* GlobalLock(HGLOBAL block) {
  CSSFILTER_NEXT(GlobalLock);
  note("GlobalLock", [&](auto& log) { log.handle(block); });
  void* data = injectedFailure(CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK) ? nullptr : next(block);
  // Only a lock that succeeded counts, so an injected failure needs no matching GlobalUnlock.
  if (data != nullptr) {
    std::lock_guard<std::mutex> lock(blocks().mutex);
    if (auto it = blocks().live.find(block); it != blocks().live.end() && it->second.moveable)
      ++it->second.locks;
  }
  return data;
}

int GlobalUnlock(HGLOBAL block) {
  CSSFILTER_NEXT(GlobalUnlock);
  note("GlobalUnlock", [&](auto& log) { log.handle(block); });
  {
    // The test for a count above zero keeps the unsigned number from wrapping when a block is
    // unlocked once too often.
    std::lock_guard<std::mutex> lock(blocks().mutex);
    if (auto it = blocks().live.find(block); it != blocks().live.end() && it->second.locks > 0)
      --it->second.locks;
  }
  return next(block);
}

size_t GlobalSize(HGLOBAL block) {
  CSSFILTER_NEXT(GlobalSize);
  note("GlobalSize", [&](auto& log) { log.handle(block); });
  return next(block);
}

HGLOBAL GlobalFree(HGLOBAL block) {
  CSSFILTER_NEXT(GlobalFree);
  note("GlobalFree", [&](auto& log) { log.handle(block); });
  HGLOBAL left = next(block);
  // GlobalFree gives null on success and the handle on failure, so a block that could not be freed
  // stays counted as live.
  if (block != nullptr && left == nullptr) {
    std::lock_guard<std::mutex> lock(blocks().mutex);
    blocks().live.erase(block);
  }
  return left;
}

// ---- File output ----------------------------------------------------------------

int WriteFile(HANDLE file, const void* data, uint32_t bytes, uint32_t* written, void* overlapped) {
  CSSFILTER_NEXT(WriteFile);
  // Noted before the injection test, so calls made to fail appear in the record too.
  note("WriteFile", [&](auto& log) { log.number(bytes); });
  if (injectedFailure(CSSFILTER_PLATFORM_TEST_WRITE_FILE)) {
    // Zeroed so that the caller does not read a stale count after the failure.
    if (written != nullptr) *written = 0;
    return 0;
  }
  return next(file, data, bytes, written, overlapped);
}

int SetEndOfFile(HANDLE file) {
  CSSFILTER_NEXT(SetEndOfFile);
  note("SetEndOfFile");
  if (injectedFailure(CSSFILTER_PLATFORM_TEST_SET_END_OF_FILE)) return 0;
  return next(file);
}

// ---- Pointer probes -------------------------------------------------------------

int IsBadReadPtr(const void* p, size_t bytes) {
  CSSFILTER_NEXT(IsBadReadPtr);
  // The pointer is left out because addresses differ from run to run.
  note("IsBadReadPtr", [&](auto& log) { log.number(sizeArgument(bytes)); });
  return next(p, bytes);
}

int IsBadWritePtr(void* p, size_t bytes) {
  CSSFILTER_NEXT(IsBadWritePtr);
  note("IsBadWritePtr", [&](auto& log) { log.number(sizeArgument(bytes)); });
  return next(p, bytes);
}

int IsBadStringPtrA(const char* p, size_t maxBytes) {
  CSSFILTER_NEXT(IsBadStringPtrA);
  note("IsBadStringPtrA", [&](auto& log) { log.number(sizeArgument(maxBytes)); });
  return next(p, maxBytes);
}

// ---- Text ---------------------------------------------------------------------------

int MultiByteToWideChar(unsigned codePage, uint32_t flags, const char* text, int length,
                        char16_t* out, int capacity) {
  CSSFILTER_NEXT(MultiByteToWideChar);
  // Length is signed because -1 is a legal value: code page 1252, flags 1, length -1 and capacity
  // 0 read "MultiByteToWideChar 1252 0x1 -1 0".
  note("MultiByteToWideChar",
       [&](auto& log) { log.number(codePage).hex(flags).signedNumber(length).signedNumber(capacity); });
  return next(codePage, flags, text, length, out, capacity);
}

int WideCharToMultiByte(unsigned codePage, uint32_t flags, const char16_t* text, int length,
                        char* out, int capacity, const char* defaultChar, int* usedDefaultChar) {
  CSSFILTER_NEXT(WideCharToMultiByte);
  note("WideCharToMultiByte",
       [&](auto& log) { log.number(codePage).hex(flags).signedNumber(length).signedNumber(capacity); });
  return next(codePage, flags, text, length, out, capacity, defaultChar, usedDefaultChar);
}

int lstrlenW(const char16_t* text) {
  CSSFILTER_NEXT(lstrlenW);
  note("lstrlenW");
  return next(text);
}

int lstrcmpA(const char* a, const char* b) {
  CSSFILTER_NEXT(lstrcmpA);
  note("lstrcmpA");
  return next(a, b);
}

// ---- User interface -------------------------------------------------------------

HANDLE LoadCursorA(void* instance, const char* name) {
  CSSFILTER_NEXT(LoadCursorA);
  // Standard cursors are small integers cast to pointers, so IDC_ARROW reads 32512.
  note("LoadCursorA", [&](auto& log) { log.number(reinterpret_cast<uintptr_t>(name)); });
  return next(instance, name);
}

HANDLE SetCursor(HANDLE cursor) {
  CSSFILTER_NEXT(SetCursor);
  note("SetCursor");
  return next(cursor);
}

uint32_t GetSysColor(int index) {
  CSSFILTER_NEXT(GetSysColor);
  note("GetSysColor", [&](auto& log) { log.signedNumber(index); });
  return next(index);
}

HANDLE GetDC(void* window) {
  CSSFILTER_NEXT(GetDC);
  note("GetDC");
  return next(window);
}

int ReleaseDC(void* window, HANDLE dc) {
  CSSFILTER_NEXT(ReleaseDC);
  note("ReleaseDC");
  return next(window, dc);
}

int GetDeviceCaps(HANDLE dc, int index) {
  CSSFILTER_NEXT(GetDeviceCaps);
  // The index is recorded as a plain number: LOGPIXELSX reads 88.
  note("GetDeviceCaps", [&](auto& log) { log.signedNumber(index); });
  return next(dc, index);
}

}  // extern "C"
