// Memory chunks for the style sheet arenas, kept per thread between imports.
//
// An import builds its whole style model in one arena and drops it at the
// end of the call.  Taking the arena's chunks fresh from the heap for every
// import means that large chunks are mapped from the system and faulted in
// page by page each time; a host that imports again and again would pay
// for that on every call.  So a chunk given back here is kept for the next
// arena on the same thread instead, up to a fixed number of bytes per
// thread (the largest chunks win), and whatever is kept is released when
// the thread ends.
//
// Thread safety: each thread has its own cache, touched only by that
// thread, so concurrent imports share nothing.  A chunk taken on one thread
// may be given back on another.
#ifndef CSSFILTER_CSS_ARENA_CHUNKS_H_
#define CSSFILTER_CSS_ARENA_CHUNKS_H_

#include <cstddef>

namespace cssfilter::css::arena_chunks {

// The most bytes one thread keeps between arenas.  A style sheet of the
// size of the big frameworks fits; a larger one still works, it merely
// takes the surplus from the heap each time.
inline constexpr size_t kMostBytesKept = size_t{16} << 20;
// The most chunks one thread keeps.
inline constexpr size_t kMostChunksKept = 32;

struct Chunk {
  void* data;
  size_t size;
};

// A chunk of at least bytes bytes, aligned for any object: the smallest kept
// one that is large enough, else a new one from operator new (which may
// throw std::bad_alloc).  The chunk's size may exceed the request.
Chunk take(size_t bytes);

// Hands back a chunk that take() gave, with the size it gave.  Kept for the
// next take() on this thread, or freed.
void give(Chunk chunk) noexcept;

}  // namespace cssfilter::css::arena_chunks

#endif  // CSSFILTER_CSS_ARENA_CHUNKS_H_
