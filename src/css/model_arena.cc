#include "css/model_arena.h"

#include <algorithm>
#include <new>

namespace cssfilter::css {

ModelArena::~ModelArena() {
  arena_chunks::Chunk chunk = current_;
  while (chunk.data != nullptr) {
    const arena_chunks::Chunk previous = static_cast<ChunkHead*>(chunk.data)->previous;
    arena_chunks::give(chunk);
    chunk = previous;
  }
}

void* ModelArena::allocateInNewChunk(size_t bytes, size_t alignment) {
  // The head keeps the chunk's data aligned for anything the model holds;
  // a stricter alignment gets room to move the object up.
  constexpr size_t kHead =
      (sizeof(ChunkHead) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  const size_t slack = alignment > alignof(std::max_align_t) ? alignment : 0;
  if (bytes > SIZE_MAX - kHead - slack) throw std::bad_alloc();
  const size_t needed = kHead + slack + bytes;
  arena_chunks::Chunk chunk = arena_chunks::take(std::max(needed, nextChunkBytes_));
  if (nextChunkBytes_ < kLargestGrowthBytes) nextChunkBytes_ *= 2;

  ::new (chunk.data) ChunkHead{current_};
  used_ += static_cast<size_t>(next_ - chunkStart_);
  current_ = chunk;
  chunkStart_ = static_cast<char*>(chunk.data) + kHead;
  next_ = chunkStart_;
  end_ = static_cast<char*>(chunk.data) + chunk.size;
  return do_allocate(bytes, alignment);
}

}  // namespace cssfilter::css
