// The style sheet arena and the kept chunks behind it.
#include "css/model_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "css/arena_chunks.h"
#include "css/model_memory.h"
#include "css/selector.h"

namespace cssfilter::css {
namespace {

bool aligned(const void* p, size_t alignment) {
  return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

TEST(ModelArena, GivesDisjointAlignedMemoryAcrossChunks) {
  ModelArena arena;
  struct Piece {
    char* at;
    size_t size;
  };
  std::vector<Piece> pieces;
  // Odd sizes and mixed alignments, far past the first chunks, with one
  // piece larger than any growth step.
  const size_t sizes[] = {1, 3, 8, 17, 100, 1000, 5000, (size_t{3} << 20)};
  const size_t alignments[] = {1, 2, 8, 16, 64};
  for (int round = 0; round < 300; ++round) {
    const size_t size = sizes[round % 7] + (round == 150 ? sizes[7] : 0);
    const size_t alignment = alignments[round % 5];
    auto* p = static_cast<char*>(arena.allocate(size, alignment));
    ASSERT_TRUE(aligned(p, alignment)) << round;
    std::memset(p, round & 0xFF, size);  // ASan reports a piece outside its chunk
    pieces.push_back({p, size});
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    const unsigned char mark = static_cast<unsigned char>(i & 0xFF);
    for (size_t k = 0; k < pieces[i].size; k += 97)
      ASSERT_EQ(static_cast<unsigned char>(pieces[i].at[k]), mark)
          << "piece " << i << " overwritten";
  }
  EXPECT_GE(arena.bytesUsed(), sizes[7]);
}

TEST(ModelArena, EmptyRequestsGetDistinctAddresses) {
  ModelArena arena;
  void* a = arena.allocate(0, 1);
  void* b = arena.allocate(0, 1);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
}

TEST(ModelArena, CountsAsAnArenaForTheModel) {
  ModelArena arena;
  EXPECT_TRUE(isArena(&arena));
  EXPECT_FALSE(isArena(nullptr));
  EXPECT_FALSE(isArena(std::pmr::get_default_resource()));
}

// Sizes no other test of this program asks for, so the chunks compared are
// the ones these tests gave back.
constexpr size_t kLargeChunk = size_t{5} << 20;

TEST(ArenaChunks, AChunkGivenBackServesTheNextLargeEnoughRequest) {
  const arena_chunks::Chunk first = arena_chunks::take(kLargeChunk);
  ASSERT_NE(first.data, nullptr);
  EXPECT_GE(first.size, kLargeChunk);
  arena_chunks::give(first);
  // A smaller request is served from the kept chunk, not from the heap.
  const arena_chunks::Chunk again = arena_chunks::take(kLargeChunk - 1000);
  EXPECT_EQ(again.data, first.data);
  EXPECT_EQ(again.size, first.size);
  arena_chunks::give(again);
}

TEST(ArenaChunks, ChunksMoveSafelyBetweenThreads) {
  // Many threads take and give at once (run under the thread sanitizer in
  // CI); a chunk is never handed to two takers at the same time.
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int round = 0; round < kRounds; ++round) {
        const size_t bytes = 4096 * static_cast<size_t>(1 + (t + round) % 16);
        const arena_chunks::Chunk chunk = arena_chunks::take(bytes);
        ASSERT_GE(chunk.size, bytes);
        auto* p = static_cast<unsigned char*>(chunk.data);
        // Written whole and read back: another thread holding the same
        // chunk would spoil the pattern.
        std::memset(p, t + 1, bytes);
        for (size_t i = 0; i < bytes; i += 512) ASSERT_EQ(p[i], t + 1);
        arena_chunks::give(chunk);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

TEST(SelectorText, ArenaAndHeapSelectorsKeepTheirPartsApart) {
  ModelArena arena;
  struct Case {
    std::pmr::memory_resource* memory;
  } cases[] = {{&arena}, {nullptr}};
  for (const Case& c : cases) {
    std::string element = "p";
    std::string name = "a-class-name-longer-than-a-short-string";
    const auto dot = makeOwned<DotSelector>(c.memory, element, name, c.memory);
    const auto hash = makeOwned<HashSelector>(c.memory, "", "x", c.memory);
    const auto simple = makeOwned<SimpleSelector>(c.memory, "div>p", c.memory);
    // The selectors copied their texts: changing the sources changes nothing.
    element.assign("?");
    name.assign(name.size(), '?');
    EXPECT_EQ(dot->selectorText(), "p.a-class-name-longer-than-a-short-string");
    EXPECT_EQ(dot->name(), "p");
    EXPECT_EQ(dot->className(), "a-class-name-longer-than-a-short-string");
    EXPECT_EQ(dot->kind(), SelectorKind::kDot);
    EXPECT_EQ(hash->selectorText(), "#x");
    EXPECT_EQ(hash->name(), "");
    EXPECT_EQ(hash->id(), "x");
    EXPECT_EQ(simple->name(), "div>p");
    EXPECT_EQ(simple->kind(), SelectorKind::kSimple);
  }
}

}  // namespace
}  // namespace cssfilter::css
