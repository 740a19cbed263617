// The style sheet arena and the kept chunks behind it.
#include "css/model_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "css/arena_chunks.h"
#include "css/model_memory.h"
#include "css/rule.h"
#include "css/selector.h"
#include "css/style_factory.h"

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

// An arena gives its chunks back last filled first; the next arena that
// asks for the same sizes in the same order gets each chunk for the same
// request as before, so that it touches the pages the earlier one touched
// and no others.
TEST(ArenaChunks, ARepeatedSequenceOfRequestsGetsTheSameChunksInOrder) {
  // Larger than any chunk the tests before leave in the cache, and
  // together small enough for the cache to keep all three (it drops the
  // smaller chunks it holds to make room).  Two of one size, whose order
  // is the point, and a smaller one between them.
  constexpr size_t kSizes[] = {kLargeChunk + 200000, kLargeChunk + 100000, kLargeChunk + 200000};
  static_assert(kLargeChunk * 3 + 500000 <= arena_chunks::kMostBytesKept);
  std::vector<arena_chunks::Chunk> first;
  for (const size_t size : kSizes) first.push_back(arena_chunks::take(size));
  for (auto it = first.rbegin(); it != first.rend(); ++it) arena_chunks::give(*it);
  std::vector<arena_chunks::Chunk> again;
  for (const size_t size : kSizes) again.push_back(arena_chunks::take(size));
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].data, first[i].data) << i;
  for (auto it = again.rbegin(); it != again.rend(); ++it) arena_chunks::give(*it);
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
    const auto dot = makeOwnedWithText<DotSelector>(c.memory, {element, ".", name}, element.size());
    const auto hash = makeOwnedWithText<HashSelector>(c.memory, {"", "#", "x"}, 0);
    const auto simple = makeOwnedWithText<SimpleSelector>(c.memory, {"div>p"});
    std::string piece = "p#x.y";
    const auto fromPiece = selectorFromPiece(piece, c.memory);
    // The selectors copied their texts: changing the sources changes nothing.
    element.assign("?");
    name.assign(name.size(), '?');
    piece.assign(piece.size(), '?');
    EXPECT_EQ(dot->selectorText(), "p.a-class-name-longer-than-a-short-string");
    EXPECT_EQ(dot->name(), "p");
    EXPECT_EQ(dot->className(), "a-class-name-longer-than-a-short-string");
    EXPECT_EQ(dot->kind(), SelectorKind::kDot);
    EXPECT_EQ(hash->selectorText(), "#x");
    EXPECT_EQ(hash->name(), "");
    EXPECT_EQ(hash->id(), "x");
    EXPECT_EQ(simple->name(), "div>p");
    EXPECT_EQ(simple->kind(), SelectorKind::kSimple);
    EXPECT_EQ(fromPiece->selectorText(), "p#x.y");
    EXPECT_EQ(fromPiece->kind(), SelectorKind::kDot);
    EXPECT_EQ(static_cast<const DotSelector&>(*fromPiece).name(), "p#x");
    EXPECT_EQ(static_cast<const DotSelector&>(*fromPiece).className(), "y");
  }
}

TEST(DeclarationText, ArenaAndHeapDeclarationsKeepACopyOfTheirValue) {
  ModelArena arena;
  const StyleFactory& factory = StyleFactory::instance();
  for (std::pmr::memory_resource* memory : {static_cast<std::pmr::memory_resource*>(&arena),
                                            static_cast<std::pmr::memory_resource*>(nullptr)}) {
    std::string value = "Arial, 'Helvetica Neue', sans-serif";
    const auto font = factory.createDeclaration(prop::kFontFamily, value, memory);
    const auto color = factory.createDeclaration(prop::kColor, "'red'", memory);
    const auto empty = factory.createDeclaration(prop::kColor, "", memory);
    value.assign(value.size(), '?');
    EXPECT_EQ(font->value(), "Arial, 'Helvetica Neue', sans-serif");
    EXPECT_EQ(color->value(), "red");
    EXPECT_TRUE(color->valueIs("RED"));
    EXPECT_EQ(empty->value(), "");
  }
}

// The rule's block holds its lists in order; the lists it took from are
// left empty.  A rule meant for an arena whose lists hold a heap object
// goes to the heap instead, so that the object is still destroyed (the
// leak checker of the sanitizer build reports it otherwise).
TEST(RuleBlock, TakesTheListsInOrderInTheArenaOrOnTheHeap) {
  const StyleFactory& factory = StyleFactory::instance();
  struct Case {
    const char* what;
    bool listsInArena;
    bool heapSelector;
    size_t selectors;
    size_t declarations;
    bool ruleInArena;
  } cases[] = {
      {"arena lists", true, false, 3, 2, true},
      {"arena lists, no declarations", true, false, 1, 0, true},
      {"arena lists with a heap selector", true, true, 2, 3, false},
      {"heap lists", false, false, 2, 1, false},
      {"heap lists, many elements", false, false, 40, 70, false},
      // From this many on, an arena list hands its storage to the rule.
      {"arena lists, many selectors", true, false, Rule::kSelectorsHandedOver, 2, true},
      {"arena lists, many selectors, one on the heap", true, true, 300, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelArena arena;
    std::pmr::memory_resource* memory = c.listsInArena ? &arena : nullptr;
    std::pmr::memory_resource* lists = c.listsInArena ? &arena : std::pmr::get_default_resource();
    SelectorList selectors(lists);
    DeclarationList declarations(lists);
    for (size_t i = 0; i < c.selectors; ++i) {
      const bool heap = c.heapSelector && i == 1;
      selectors.push_back(
          factory.createSimpleSelector("s" + std::to_string(i), heap ? nullptr : memory));
    }
    for (size_t i = 0; i < c.declarations; ++i) {
      declarations.push_back(factory.createDeclaration(
          prop::kMarginLeft, std::to_string(i) + "pt, a value longer than a short string", memory));
    }
    const Owned<Rule> rule = factory.createRule(&selectors, &declarations);
    EXPECT_EQ(rule.get_deleter().inArena(), c.ruleInArena);
    EXPECT_TRUE(selectors.empty());
    EXPECT_TRUE(declarations.empty());
    ASSERT_EQ(rule->selectors().size(), c.selectors);
    ASSERT_EQ(rule->declarations().size(), c.declarations);
    for (size_t i = 0; i < c.selectors; ++i)
      EXPECT_EQ(rule->selectors()[i]->selectorText(), "s" + std::to_string(i));
    size_t i = 0;
    for (const DeclarationRef d : rule->declarations()) {
      EXPECT_EQ(d.id(), prop::kMarginLeft);
      EXPECT_EQ(d.value(), std::to_string(i++) + "pt, a value longer than a short string");
    }
    EXPECT_EQ(i, c.declarations);
    // The lists are ready for the next rule.
    selectors.push_back(factory.createSimpleSelector("next", memory));
    declarations.push_back(factory.createDeclaration(prop::kColor, "red", memory));
    const Owned<Rule> next = factory.createRule(&selectors, &declarations);
    ASSERT_EQ(next->selectors().size(), 1u);
    EXPECT_EQ(next->selectors()[0]->selectorText(), "next");
    EXPECT_TRUE(rule->appliesTo(rule->selectors()[0].get()));
    EXPECT_FALSE(rule->appliesTo(next->selectors()[0].get()));
    // The next rule took nothing of the first one's selectors.
    for (size_t i = 0; i < c.selectors; ++i)
      ASSERT_EQ(rule->selectors()[i]->selectorText(), "s" + std::to_string(i));
  }
}

}  // namespace
}  // namespace cssfilter::css
