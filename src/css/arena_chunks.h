// Memory chunks for the style sheet arenas, kept between imports.
//
// An import builds its whole style model in one arena and drops it at the
// end of the call.  Taking the arena's chunks fresh from the heap for every
// import means that large chunks are mapped from the system and faulted in
// page by page each time; a host that imports again and again would pay
// for that on every call.  So a chunk given back here is kept for the next
// arena instead, up to a fixed number of bytes for the whole process (the
// largest chunks win).
//
// Thread safety: one lock guards the kept chunks; take() and give() run a
// few times per import, so it is never contended for long.  The cache is
// process-wide rather than per thread: a host with many threads keeps no
// more than the limit, and no thread-exit hook is needed to release it
// (thread-local objects with destructors are not reliable in every
// Windows runtime a host may load us into).  The kept chunks live until the
// process ends; they are never destroyed, so an import that runs from a
// host's static destructor still finds a working cache.
#ifndef CSSFILTER_CSS_ARENA_CHUNKS_H_
#define CSSFILTER_CSS_ARENA_CHUNKS_H_

#include <cstddef>

namespace cssfilter::css::arena_chunks {

// The most bytes kept between arenas.  A style sheet of the size of the big
// frameworks fits; a larger one still works, it merely takes the surplus
// from the heap each time.
inline constexpr size_t kMostBytesKept = size_t{16} << 20;
// The most chunks kept.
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
// next take(), or freed.
void give(Chunk chunk) noexcept;

}  // namespace cssfilter::css::arena_chunks

#endif  // CSSFILTER_CSS_ARENA_CHUNKS_H_
