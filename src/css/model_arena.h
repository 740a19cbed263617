// ModelArena: the memory resource a style sheet builds its model in.
//
// It hands out memory by bumping a pointer through chunks and frees
// nothing before it is destroyed; deallocate() is a no-op.  The chunks come
// from, and go back to, the chunk cache (arena_chunks.h), so an import that
// follows another finds its memory mapped and faulted in already.  Chunks
// grow by doubling from a small first one, so a small style sheet takes
// little.
//
// Thread safety: none; an arena belongs to one style sheet, used by one
// thread at a time.
#ifndef CSSFILTER_CSS_MODEL_ARENA_H_
#define CSSFILTER_CSS_MODEL_ARENA_H_

#include <cstddef>
#include <cstdint>
#include <memory_resource>

#include "css/arena_chunks.h"

namespace cssfilter::css {

class ModelArena final : public std::pmr::memory_resource {
 public:
  ModelArena() = default;
  ModelArena(const ModelArena&) = delete;
  ModelArena& operator=(const ModelArena&) = delete;
  ~ModelArena() override;

  // Gives back the bytes from usedEnd to blockEnd, the unused end of a
  // block, when the block is the last one handed out: true when it could.
  bool giveBackTail(char* usedEnd, char* blockEnd) {
    if (blockEnd != next_ || usedEnd > blockEnd || usedEnd < chunkStart_) return false;
    next_ = usedEnd;
    return true;
  }

  // Bytes handed out so far, padding included.
  size_t bytesUsed() const { return used_ + static_cast<size_t>(next_ - chunkStart_); }

 private:
  // Each chunk opens with the link to the one filled before it.
  struct ChunkHead {
    arena_chunks::Chunk previous;
  };
  static constexpr size_t kFirstChunkBytes = 4096;
  static constexpr size_t kLargestGrowthBytes = size_t{1} << 20;

  void* do_allocate(size_t bytes, size_t alignment) override {
    // Every allocation gets a distinct address, even an empty one.
    if (bytes == 0) bytes = 1;
    const auto at = reinterpret_cast<uintptr_t>(next_);
    const uintptr_t aligned = (at + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
    if (aligned - at <= static_cast<size_t>(end_ - next_) &&
        bytes <= static_cast<size_t>(end_ - next_) - (aligned - at)) {
      next_ += (aligned - at) + bytes;
      return reinterpret_cast<void*>(aligned);
    }
    return allocateInNewChunk(bytes, alignment);
  }
  void do_deallocate(void*, size_t, size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  void* allocateInNewChunk(size_t bytes, size_t alignment);

  arena_chunks::Chunk current_{};  // the chunk being filled, null before the first
  char* chunkStart_ = nullptr;     // its first byte after the head
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t used_ = 0;  // bytes handed out from the chunks before the current one
  size_t nextChunkBytes_ = kFirstChunkBytes;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_MODEL_ARENA_H_
