#include "css/arena_chunks.h"

#include <array>
#include <mutex>
#include <new>

namespace cssfilter::css::arena_chunks {
namespace {

void release(Chunk chunk) noexcept { ::operator delete(chunk.data); }

// Call with the lock held.
class ChunkCache {
 public:
  bool take(size_t bytes, Chunk& out) {
    // Among chunks of the best size, the one given back last: an arena
    // gives its chunks back last filled first, so an import that repeats
    // the one before takes each chunk for the same part of its model again,
    // and touches no page of a chunk that the earlier import left unused
    // (a page touched for the first time costs a fault).
    size_t best = count_;
    for (size_t i = 0; i < count_; ++i) {
      if (kept_[i].size >= bytes && (best == count_ || kept_[i].size <= kept_[best].size)) best = i;
    }
    if (best == count_) return false;
    out = kept_[best];
    bytesKept_ -= out.size;
    kept_[best] = kept_[--count_];
    return true;
  }

  void give(Chunk chunk) noexcept {
    // Make room by dropping smaller chunks; a chunk smaller than all that
    // would have to go is itself the one not kept.
    while (count_ == kMostChunksKept || bytesKept_ + chunk.size > kMostBytesKept) {
      const size_t smallest = smallestKept();
      if (smallest == count_ || kept_[smallest].size >= chunk.size) {
        release(chunk);
        return;
      }
      bytesKept_ -= kept_[smallest].size;
      release(kept_[smallest]);
      kept_[smallest] = kept_[--count_];
    }
    kept_[count_++] = chunk;
    bytesKept_ += chunk.size;
  }

 private:
  size_t smallestKept() const {
    size_t smallest = count_;
    for (size_t i = 0; i < count_; ++i) {
      if (smallest == count_ || kept_[i].size < kept_[smallest].size) smallest = i;
    }
    return smallest;
  }

  std::array<Chunk, kMostChunksKept> kept_{};
  size_t count_ = 0;
  size_t bytesKept_ = 0;
};

struct SharedCache {
  std::mutex lock;
  ChunkCache chunks;
};

SharedCache& sharedCache() {
  // Never destroyed (see the header).
  static SharedCache* const cache = new SharedCache;
  return *cache;
}

}  // namespace

Chunk take(size_t bytes) {
  Chunk chunk{};
  {
    SharedCache& cache = sharedCache();
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.chunks.take(bytes, chunk)) return chunk;
  }
  return Chunk{::operator new(bytes), bytes};
}

void give(Chunk chunk) noexcept {
  if (chunk.data == nullptr) return;
  if (chunk.size > kMostBytesKept) {
    release(chunk);
    return;
  }
  SharedCache& cache = sharedCache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.chunks.give(chunk);
}

}  // namespace cssfilter::css::arena_chunks
