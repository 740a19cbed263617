// Global memory blocks with a registry of live handles.
//
// A handle is a number that is never reused and never points at memory, so
// a stale handle (freed block) or a foreign one (any other value) is simply
// absent from the registry and fails cleanly, and a caller that mistakes a
// handle for a pointer faults at once.  GMEM_FIXED blocks follow Windows:
// their handle is the block's address.
//
// Reallocating a small moveable block always gives it new storage and frees
// the old, so that a caller that keeps a pointer across GlobalReAlloc reads
// freed memory, which AddressSanitizer and valgrind report.  A large block
// (over kAlwaysMoveBytes) grows inside a capacity that doubles when it runs
// out, so that a host or filter growing a block batch by batch stays linear
// instead of copying the whole block at every step; under AddressSanitizer
// the spare capacity is poisoned, so an access past the requested size is
// still reported.
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "cssfilter/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define CSSFILTER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CSSFILTER_ASAN 1
#endif
#endif
#if defined(CSSFILTER_ASAN)
#include <sanitizer/asan_interface.h>
#endif
#include "platform/posix/fault_injection.h"
#include "platform/posix/platform_testing.h"

namespace cssfilter::platform::posix {
namespace {

constexpr unsigned kModify = 0x0080u;  // GMEM_MODIFY: change flags only
// Larger requests fail as they would on a machine without that much memory;
// the cap keeps a sanitizer's allocator from aborting on absurd sizes.
constexpr size_t kMaxBlockBytes = size_t{1} << 34;
// Moveable handles: far from any mapping, 16-byte steps.
constexpr uintptr_t kHandleBase = uintptr_t{0x7c5f} << 32;
constexpr uintptr_t kHandleStep = 16;

// Blocks up to this size move on every reallocation; larger ones keep
// spare capacity.
constexpr size_t kAlwaysMoveBytes = size_t{1} << 20;

struct Block {
  std::unique_ptr<unsigned char[]> data;
  size_t size = 0;
  size_t capacity = 0;  // bytes owned by data; at least size
  unsigned lockCount = 0;
  bool moveable = false;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block> blocks;
  uintptr_t nextHandle = kHandleBase;
};

Registry& registry() {
  // Never destroyed: hosts may free blocks from their own static destructors.
  static Registry* instance = new Registry;
  return *instance;
}

std::unique_ptr<unsigned char[]> newStorage(size_t bytes, bool zero) {
  if (bytes > kMaxBlockBytes) return nullptr;
  // new[] of 0 bytes gives a distinct pointer that owns no byte, so a fixed
  // zero-size block has an address, and any access through it is reported.
  unsigned char* p = zero ? new (std::nothrow) unsigned char[bytes]()
                          : new (std::nothrow) unsigned char[bytes];
  return std::unique_ptr<unsigned char[]>(p);
}

// Marks [size, capacity) of a block as off limits to sanitized code.
void poisonSpare(unsigned char* data, size_t size, size_t capacity) {
#if defined(CSSFILTER_ASAN)
  if (capacity > size) ASAN_POISON_MEMORY_REGION(data + size, capacity - size);
#else
  (void)data, (void)size, (void)capacity;
#endif
}

void unpoisonAll(unsigned char* data, size_t capacity) {
#if defined(CSSFILTER_ASAN)
  if (capacity > 0) ASAN_UNPOISON_MEMORY_REGION(data, capacity);
#else
  (void)data, (void)capacity;
#endif
}

uintptr_t keyOf(HGLOBAL handle) { return reinterpret_cast<uintptr_t>(handle); }

Block* find(Registry& r, HGLOBAL handle) {
  auto it = r.blocks.find(keyOf(handle));
  return it == r.blocks.end() ? nullptr : &it->second;
}

}  // namespace
}  // namespace cssfilter::platform::posix

using namespace cssfilter::platform::posix;

extern "C" {

HGLOBAL GlobalAlloc(unsigned flags, size_t bytes) {
  if (injectedFailure(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC)) return nullptr;
  Block block;
  block.data = newStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!block.data) return nullptr;
  block.size = bytes;
  block.capacity = bytes;
  block.moveable = (flags & GMEM_MOVEABLE) != 0;

  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  uintptr_t key;
  if (block.moveable) {
    // Skip a value that a fixed block's address happens to occupy.
    do {
      key = r.nextHandle;
      r.nextHandle += kHandleStep;
    } while (r.blocks.count(key) != 0);
  } else {
    key = reinterpret_cast<uintptr_t>(block.data.get());
  }
  // A fixed block whose address is already a moveable handle cannot be
  // told apart from it: fail rather than alias the two.
  if (!r.blocks.emplace(key, std::move(block)).second) return nullptr;
  return reinterpret_cast<HGLOBAL>(key);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, unsigned flags) {
  if (injectedFailure(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC)) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = find(r, handle);
  if (block == nullptr) return nullptr;
  if (flags & kModify) return handle;

  // A locked moveable block, and a fixed one, may move only when the caller
  // allows it; otherwise only shrinking (in place) is possible.
  const bool mayMove = block->moveable ? (block->lockCount == 0 || (flags & GMEM_MOVEABLE))
                                       : (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove) {
    if (bytes > block->size) return nullptr;
    block->size = bytes;
    poisonSpare(block->data.get(), block->size, block->capacity);
    return handle;
  }

  const size_t kept = bytes < block->size ? bytes : block->size;
  const bool large = block->moveable && bytes > kAlwaysMoveBytes;
  if (large && bytes <= block->capacity) {
    // In place: the bytes beyond the old size may hold data of an earlier,
    // larger size, so growth is cleared like fresh storage.
    unpoisonAll(block->data.get(), block->capacity);
    if (bytes > kept && (flags & GMEM_ZEROINIT)) std::memset(block->data.get() + kept, 0, bytes - kept);
    block->size = bytes;
    poisonSpare(block->data.get(), block->size, block->capacity);
    return handle;
  }

  size_t capacity = bytes;
  if (large && block->capacity <= kMaxBlockBytes / 2 && 2 * block->capacity > bytes)
    capacity = 2 * block->capacity;
  auto storage = newStorage(capacity, false);
  if (!storage) return nullptr;
  // A fixed block is known by its address, which must not be a live handle.
  if (!block->moveable && r.blocks.count(reinterpret_cast<uintptr_t>(storage.get())) != 0)
    return nullptr;
  unpoisonAll(block->data.get(), block->capacity);
  if (kept > 0) std::memcpy(storage.get(), block->data.get(), kept);
  if (bytes > kept && (flags & GMEM_ZEROINIT)) std::memset(storage.get() + kept, 0, bytes - kept);
  block->data = std::move(storage);
  block->size = bytes;
  block->capacity = capacity;
  poisonSpare(block->data.get(), block->size, block->capacity);
  if (block->moveable) return handle;

  // A fixed block's handle is its address: re-register it under the new one.
  const uintptr_t key = reinterpret_cast<uintptr_t>(block->data.get());
  Block moved = std::move(*block);
  r.blocks.erase(keyOf(handle));
  r.blocks.emplace(key, std::move(moved));
  return reinterpret_cast<HGLOBAL>(key);
}

void* GlobalLock(HGLOBAL handle) {
  if (injectedFailure(CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK)) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = find(r, handle);
  if (block == nullptr) return nullptr;
  // A moveable block of no bytes is a discarded block on Windows: it has a
  // handle and can be reallocated, but there is nothing to lock.
  if (block->moveable && block->size == 0) return nullptr;
  if (block->moveable) ++block->lockCount;
  return block->data.get();
}

int GlobalUnlock(HGLOBAL handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = find(r, handle);
  if (block == nullptr || block->lockCount == 0) return 0;
  --block->lockCount;
  return block->lockCount > 0 ? 1 : 0;
}

size_t GlobalSize(HGLOBAL handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = find(r, handle);
  return block == nullptr ? 0 : block->size;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (handle == nullptr) return nullptr;
  Registry& r = registry();
  std::unique_lock<std::mutex> lock(r.mutex);
  auto it = r.blocks.find(keyOf(handle));
  if (it == r.blocks.end()) return handle;
  // Free the storage outside the lock; the registry entry goes now.
  std::unique_ptr<unsigned char[]> storage = std::move(it->second.data);
  unpoisonAll(storage.get(), it->second.capacity);
  r.blocks.erase(it);
  lock.unlock();
  return nullptr;
}

size_t cssfilter_platform_test_live_blocks(void) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.blocks.size();
}

size_t cssfilter_platform_test_locked_blocks(void) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t locked = 0;
  for (const auto& entry : r.blocks) locked += entry.second.lockCount > 0 ? 1 : 0;
  return locked;
}

}  // extern "C"
