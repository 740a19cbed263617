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
// freed memory, which AddressSanitizer and valgrind report.  A large
// moveable block (over kAlwaysMoveBytes) lives in an anonymous mapping of
// its own that grows with mremap: the kernel moves page tables instead of
// the bytes, and fresh pages come zeroed, so a block grown batch by batch
// costs no copy per batch; the mapping at least doubles when it grows, so
// such a block is remapped only now and then, not for every batch.  Under
// AddressSanitizer the bytes of a mapping past the block's size are
// poisoned, so an access past the requested size is still reported.
//
// The mappings of the last kSpareMappings large blocks freed are kept
// (together holding up to kMostSpareBytes of memory) for the next large
// blocks: a host that
// imports or exports again and again (freeing its document block and the
// call's result each time) then writes warm pages, where a fresh mapping
// would fault in every page anew, which costs several times the clearing.
// While kept they are poisoned under AddressSanitizer, so a pointer kept
// past GlobalFree is still reported.
//
// A mapping is cleared lazily.  Each mapped block knows how far old bytes
// may reach past its size (the bytes of the block that had the mapping
// before, or bytes given up by shrinking); growth clears what it takes of
// that range, so every byte a caller can read past the old size is zero, as
// GMEM_ZEROINIT asks.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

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

namespace cssfilter::platform::posix {
namespace {

constexpr unsigned kModify = 0x0080u;  // GMEM_MODIFY: change flags only
// Larger requests fail as they would on a machine without that much memory;
// the cap keeps a sanitizer's allocator from aborting on absurd sizes.
constexpr size_t kMaxBlockBytes = size_t{1} << 34;
// Moveable handles: far from any mapping, 16-byte steps.
constexpr uintptr_t kHandleBase = uintptr_t{0x7c5f} << 32;
constexpr uintptr_t kHandleStep = 16;

// Moveable blocks up to this size move on every reallocation; larger ones
// are mapped.  A block built in batches of 64000 bytes (the importer's) is
// mapped from its first batch on, so that its growth never copies it.
constexpr size_t kAlwaysMoveBytes = size_t{32} << 10;

size_t roundUpToPage(size_t bytes) {
  static const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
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

// The bytes of one block: heap memory from new[], or a private anonymous
// mapping whose length (the capacity) is a whole number of pages.
class Storage {
 public:
  Storage() = default;
  Storage(Storage&& other) noexcept { *this = std::move(other); }
  Storage& operator=(Storage&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
      mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
  }
  ~Storage() { release(); }

  static Storage onHeap(size_t bytes, bool zero) {
    Storage s;
    if (bytes > kMaxBlockBytes) return s;
    // new[] of 0 bytes gives a distinct pointer that owns no byte, so a
    // fixed zero-size block has an address, and any access through it is
    // reported.
    s.data_ = zero ? new (std::nothrow) unsigned char[bytes]()
                   : new (std::nothrow) unsigned char[bytes];
    if (s.data_ != nullptr) s.capacity_ = bytes;
    return s;
  }

  // Zero-filled by the kernel.
  static Storage mapping(size_t bytes) {
    Storage s;
    if (bytes == 0 || bytes > kMaxBlockBytes) return s;
    const size_t length = roundUpToPage(bytes);
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return s;
    s.data_ = static_cast<unsigned char*>(p);
    s.capacity_ = length;
    s.mapped_ = true;
    unpoisonAll(s.data_, s.capacity_);
    return s;
  }

  // Grows a mapping to hold bytes, moving it if need be; the new pages are
  // zero.  False, with the mapping unchanged, when that is impossible.
  bool growMapping(size_t bytes) {
    if (bytes > kMaxBlockBytes) return false;
    const size_t length = roundUpToPage(bytes);
    void* p = mremap(data_, capacity_, length, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<unsigned char*>(p);
    capacity_ = length;
    // Moved, the mapping may lie where a sanitizer still remembers the
    // poison of memory that was there before.
    unpoisonAll(data_, capacity_);
    return true;
  }

  explicit operator bool() const { return data_ != nullptr; }
  unsigned char* data() const { return data_; }
  size_t capacity() const { return capacity_; }
  bool mapped() const { return mapped_; }

 private:
  void release() {
    if (data_ == nullptr) return;
    if (mapped_)
      munmap(data_, capacity_);
    else
      delete[] data_;
    data_ = nullptr;
  }

  unsigned char* data_ = nullptr;
  size_t capacity_ = 0;
  bool mapped_ = false;
};

struct Block {
  Storage data;
  size_t size = 0;
  // Of a mapping: every byte at or past max(size, dirtyEnd) is zero; bytes
  // from size up to dirtyEnd may be old and are cleared by growth.
  size_t dirtyEnd = 0;
  unsigned lockCount = 0;
  bool moveable = false;
};

// A freed mapping whose written pages (those below its dirty end: the pages
// past it were never written, or were given back by a shrink) take more
// than this is unmapped rather than kept.  Its length beyond them is
// address space only, so it does not count: a block of 60 MB grown by
// doubling lies in a mapping of 64 MB or more.
constexpr size_t kMostSpareBytes = size_t{64} << 20;

// The memory a kept mapping holds.
size_t heldBytes(size_t dirty) { return roundUpToPage(dirty); }

// Two: an export call's document block and its result.
constexpr size_t kSpareMappings = 2;

// A freed mapping kept for a later block; its bytes from dirty on are zero.
struct SpareMapping {
  Storage storage;
  size_t dirty = 0;
  uint64_t freedAt = 0;  // when it was kept: the one kept longest goes first
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block> blocks;
  uintptr_t nextHandle = kHandleBase;
  std::array<SpareMapping, kSpareMappings> spares;
  uint64_t freeCount = 0;
};

Registry& registry() {
  // Never destroyed: hosts may free blocks from their own static destructors.
  static Registry* instance = new Registry;
  return *instance;
}

uintptr_t keyOf(HGLOBAL handle) { return reinterpret_cast<uintptr_t>(handle); }

Block* find(Registry& r, HGLOBAL handle) {
  auto it = r.blocks.find(keyOf(handle));
  return it == r.blocks.end() ? nullptr : &it->second;
}

// Zeroes the bytes of [from, to) that may still be old, those below
// dirtyEnd.
void clearOld(unsigned char* data, size_t dirtyEnd, size_t from, size_t to) {
  if (to > dirtyEnd) to = dirtyEnd;
  if (from < to) std::memset(data + from, 0, to - from);
}

// The kept mapping a block of bytes takes: the smallest that holds them,
// else the largest, which then grows; null when none is kept.
SpareMapping* bestSpare(Registry& r, size_t bytes) {
  SpareMapping* best = nullptr;
  for (SpareMapping& spare : r.spares) {
    if (!spare.storage) continue;
    if (best == nullptr) {
      best = &spare;
      continue;
    }
    const size_t capacity = spare.storage.capacity();
    const size_t bestCapacity = best->storage.capacity();
    const bool fits = bytes <= capacity;
    const bool bestFits = bytes <= bestCapacity;
    if (fits != bestFits ? fits : (fits ? capacity < bestCapacity : capacity > bestCapacity))
      best = &spare;
  }
  return best;
}

// A mapping of at least bytes: a kept one when there is one, else a fresh
// one.  Its bytes from dirtyEnd on are zero; the caller clears what it
// needs below that.  Call with r's lock held.
Storage takeMapping(Registry& r, size_t bytes, size_t& dirtyEnd) {
  dirtyEnd = 0;
  if (SpareMapping* spare = bestSpare(r, bytes)) {
    Storage kept = std::move(spare->storage);
    unpoisonAll(kept.data(), kept.capacity());
    const size_t dirty = std::exchange(spare->dirty, 0);
    if (bytes <= kept.capacity() || kept.growMapping(bytes)) {
      dirtyEnd = dirty;
      return kept;
    }
  }
  return Storage::mapping(bytes);
}

// Where a freed mapping is kept: an empty place, else that of the mapping
// kept longest, which goes instead.
SpareMapping& placeForSpare(Registry& r) {
  SpareMapping* place = &r.spares.front();
  for (SpareMapping& spare : r.spares) {
    if (!spare.storage) return spare;
    if (spare.freedAt < place->freedAt) place = &spare;
  }
  return *place;
}

// Shrinks a block where it stands.  Of a mapping, the whole pages past the
// new size go back to the kernel, which gives them zeroed when they are
// touched again: a block grown far and trimmed (the filter grows a large
// output block by doubling and trims it at the end) then holds no memory
// past its size, and growing over those pages later needs no clearing,
// which would bring them in.  What is left of the last page is cleared when
// the block grows over it again.
void shrinkInPlace(Block& block, size_t bytes) {
  if (block.data.mapped()) {
    const size_t oldEnd = std::max(block.size, block.dirtyEnd);
    const size_t kept = roundUpToPage(bytes);
    size_t dirtyEnd = oldEnd;
    if (oldEnd > kept) {
      if (madvise(block.data.data() + kept, roundUpToPage(oldEnd) - kept, MADV_DONTNEED) == 0)
        dirtyEnd = kept;
    }
    block.dirtyEnd = dirtyEnd;
  }
  block.size = bytes;
  poisonSpare(block.data.data(), block.size, block.data.capacity());
}

// The mapping a growing block of capacity bytes gets to hold bytes: at
// least twice the old one.  A block grown batch by batch (an export's
// output) is then remapped a logarithmic number of times instead of once
// per batch, and each remap may move the page tables of the whole block.
// The pages beyond the size are not touched, so they cost address space
// only, and they are zero, as growth needs them.
size_t grownCapacity(size_t capacity, size_t bytes) {
  const size_t doubled = capacity > kMaxBlockBytes / 2 ? kMaxBlockBytes : 2 * capacity;
  return std::max(bytes, doubled);
}

// Resizes a mapped block; false when the mapping cannot grow.
bool resizeMapping(Block& block, size_t bytes) {
  if (bytes <= block.size) {
    shrinkInPlace(block, bytes);
    return true;
  }
  unpoisonAll(block.data.data(), block.data.capacity());
  // mremap's new pages are zero, and the old bytes all lie in the pages
  // the mapping had.
  const bool fits = bytes <= block.data.capacity() ||
                    block.data.growMapping(grownCapacity(block.data.capacity(), bytes)) ||
                    block.data.growMapping(bytes);
  if (fits) {
    clearOld(block.data.data(), block.dirtyEnd, block.size, bytes);
    block.size = bytes;
  }
  poisonSpare(block.data.data(), block.size, block.data.capacity());
  return fits;
}

// Takes one lock on block, as GlobalLock does; false when there is nothing
// to lock.  Call with r's lock held.
bool lockHeld(Block& block) {
  // A moveable block of no bytes is a discarded block on Windows: it has a
  // handle and can be reallocated, but there is nothing to lock.
  if (block.moveable && block.size == 0) return false;
  if (block.moveable) ++block.lockCount;
  return true;
}

// Releases one lock on block, as GlobalUnlock does, and gives the locks
// left (0 too when there was none).  Call with r's lock held.
unsigned unlockHeld(Block& block) {
  if (block.lockCount == 0) return 0;
  return --block.lockCount;
}

// GlobalReAlloc with r's lock held.
HGLOBAL reallocate(Registry& r, HGLOBAL handle, size_t bytes, unsigned flags) {
  Block* block = find(r, handle);
  if (block == nullptr) return nullptr;
  if (flags & kModify) return handle;

  // A locked moveable block, and a fixed one, may move only when the caller
  // allows it; otherwise only shrinking (in place) is possible.
  const bool mayMove = block->moveable ? (block->lockCount == 0 || (flags & GMEM_MOVEABLE))
                                       : (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove) {
    if (bytes > block->size) return nullptr;
    shrinkInPlace(*block, bytes);
    return handle;
  }
  if (block->data.mapped()) return resizeMapping(*block, bytes) ? handle : nullptr;

  // A fixed block is re-registered under its new address below; room for
  // that entry is made first, so that running out of memory there cannot
  // lose the block (nor let an exception out of a C function).
  if (!block->moveable) {
    try {
      r.blocks.reserve(r.blocks.size() + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

  const size_t kept = bytes < block->size ? bytes : block->size;
  const bool toMapping = block->moveable && bytes > kAlwaysMoveBytes;
  size_t dirtyEnd = 0;
  Storage storage = toMapping ? takeMapping(r, bytes, dirtyEnd) : Storage::onHeap(bytes, false);
  if (!storage) return nullptr;
  // A fixed block is known by its address, which must not be a live handle.
  if (!block->moveable && r.blocks.count(reinterpret_cast<uintptr_t>(storage.data())) != 0)
    return nullptr;
  unpoisonAll(block->data.data(), block->data.capacity());
  if (kept > 0) std::memcpy(storage.data(), block->data.data(), kept);
  if (toMapping) {
    // A mapping is zero from dirtyEnd on.
    clearOld(storage.data(), dirtyEnd, kept, bytes);
  } else if (bytes > kept && (flags & GMEM_ZEROINIT)) {
    std::memset(storage.data() + kept, 0, bytes - kept);
  }
  block->data = std::move(storage);
  block->size = bytes;
  block->dirtyEnd = dirtyEnd;
  poisonSpare(block->data.data(), block->size, block->data.capacity());
  if (block->moveable) return handle;

  // A fixed block's handle is its address: re-register it under the new one.
  // Moving the node allocates nothing, and the room reserved above keeps the
  // insertion from rehashing.
  const uintptr_t key = reinterpret_cast<uintptr_t>(block->data.data());
  auto node = r.blocks.extract(keyOf(handle));
  node.key() = key;
  r.blocks.insert(std::move(node));
  return reinterpret_cast<HGLOBAL>(key);
}

}  // namespace
}  // namespace cssfilter::platform::posix

using namespace cssfilter::platform::posix;

extern "C" {

HGLOBAL GlobalAlloc(unsigned flags, size_t bytes) {
  Registry& r = registry();
  Block block;
  block.moveable = (flags & GMEM_MOVEABLE) != 0;
  if (block.moveable && bytes > kAlwaysMoveBytes) {
    std::lock_guard<std::mutex> lock(r.mutex);
    block.data = takeMapping(r, bytes, block.dirtyEnd);
    // A mapped block always comes zero-filled.
    if (block.data) clearOld(block.data.data(), block.dirtyEnd, 0, bytes);
  } else {
    block.data = Storage::onHeap(bytes, (flags & GMEM_ZEROINIT) != 0);
  }
  if (!block.data) return nullptr;
  block.size = bytes;
  poisonSpare(block.data.data(), block.size, block.data.capacity());

  std::lock_guard<std::mutex> lock(r.mutex);
  uintptr_t key;
  if (block.moveable) {
    // Skip a value that a fixed block's address happens to occupy.
    do {
      key = r.nextHandle;
      r.nextHandle += kHandleStep;
    } while (r.blocks.count(key) != 0);
  } else {
    key = reinterpret_cast<uintptr_t>(block.data.data());
  }
  // A fixed block whose address is already a moveable handle cannot be
  // told apart from it: fail rather than alias the two.  The registry's
  // entry is ordinary memory; when there is none the block cannot be had,
  // and a caller (a C host among them) must see NULL, not an exception.
  try {
    if (!r.blocks.emplace(key, std::move(block)).second) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(key);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, unsigned flags) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return reallocate(r, handle, bytes, flags);
}

void* GlobalLock(HGLOBAL handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = find(r, handle);
  if (block == nullptr || !lockHeld(*block)) return nullptr;
  return block->data.data();
}

int GlobalUnlock(HGLOBAL handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = find(r, handle);
  return block != nullptr && unlockHeld(*block) > 0 ? 1 : 0;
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
  Storage storage = std::move(it->second.data);
  const size_t size = it->second.size;
  const size_t dirtyEnd = it->second.dirtyEnd;
  r.blocks.erase(it);
  Storage crowdedOut;
  if (storage.mapped() && heldBytes(std::max(size, dirtyEnd)) <= kMostSpareBytes) {
    // Kept for a later large block; the mapping it replaces goes instead.
    SpareMapping& place = placeForSpare(r);
    std::swap(storage, place.storage);
    place.dirty = std::max(size, dirtyEnd);
    place.freedAt = ++r.freeCount;
    poisonSpare(place.storage.data(), 0, place.storage.capacity());
    // The kept mappings together hold no more than one may, so that keeping
    // several does not raise what an idle process holds.
    for (SpareMapping& other : r.spares) {
      if (&other == &place || !other.storage) continue;
      if (heldBytes(other.dirty) + heldBytes(place.dirty) > kMostSpareBytes) {
        crowdedOut = std::move(other.storage);
        other.dirty = 0;
        unpoisonAll(crowdedOut.data(), crowdedOut.capacity());
      }
    }
  }
  unpoisonAll(storage.data(), storage.capacity());
  lock.unlock();
  return nullptr;
}

}  // extern "C"
