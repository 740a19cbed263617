// The global memory contract that host and filter rely on.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cssfilter/platform.h"
#include "platform/testing/platform_testing.h"

namespace {

constexpr unsigned kMoveableZeroInit = GMEM_MOVEABLE | GMEM_ZEROINIT;

TEST(GlobalMemory, ZeroInitBlockHasRequestedSizeAndZeroBytes) {
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 37);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 37u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(GlobalUnlock(h), 0);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, MoveableHandleIsNotTheBlockAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  void* p = GlobalLock(h);
  EXPECT_NE(p, static_cast<void*>(h));
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_ZEROINIT, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), static_cast<void*>(h));
  EXPECT_EQ(GlobalSize(h), 8u);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ZeroSizeMoveableBlockIsDiscardedUntilReallocated) {
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);  // nothing to lock, as on Windows
  ASSERT_EQ(GlobalReAlloc(h, 3, kMoveableZeroInit), h);
  EXPECT_EQ(GlobalSize(h), 3u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0] | p[1] | p[2], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ZeroSizeFixedBlockHasAnAddress) {
  HGLOBAL h = GlobalAlloc(0, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), static_cast<void*>(h));
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ReallocMovesDataKeepsContentsAndZeroFillsGrowth) {
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 4);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  std::memcpy(p, "\x11\x22\x33\x44", 4);
  GlobalUnlock(h);

  HGLOBAL same = GlobalReAlloc(h, 10, kMoveableZeroInit);
  ASSERT_EQ(same, h);  // the handle of a moveable block stays
  EXPECT_EQ(GlobalSize(h), 10u);
  auto* q = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_NE(q, p);  // the storage did move, so stale pointers are caught
  const unsigned char expected[10] = {0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(q, expected, 10), 0);
  GlobalUnlock(h);

  ASSERT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 2u);
  auto* r = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(r[0], 0x11);
  EXPECT_EQ(r[1], 0x22);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, LargeBlockRegrowthIsZeroFilledEvenInPlace) {
  // Blocks of several MiB may grow inside spare capacity; shrinking and
  // growing again must not bring old bytes back.
  constexpr size_t kBig = size_t{3} << 20, kSmall = size_t{2} << 20;
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, kBig);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, kBig);
  GlobalUnlock(h);
  ASSERT_EQ(GlobalReAlloc(h, kSmall, kMoveableZeroInit), h);
  ASSERT_EQ(GlobalReAlloc(h, kBig, kMoveableZeroInit), h);
  EXPECT_EQ(GlobalSize(h), kBig);
  p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  size_t firstWrong = kBig;
  for (size_t i = 0; i < kBig && firstWrong == kBig; ++i)
    if (p[i] != (i < kSmall ? 0xAB : 0)) firstWrong = i;
  EXPECT_EQ(firstWrong, kBig);
  GlobalUnlock(h);
  // Growing step by step keeps every byte written so far.
  for (size_t size = kBig; size < 4 * kBig; size += kBig / 3) {
    ASSERT_EQ(GlobalReAlloc(h, size, kMoveableZeroInit), h);
  }
  p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p[kSmall - 1], 0xAB);
  EXPECT_EQ(p[kSmall], 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

// A freed large block's memory may serve the next large block: whichever
// way that block is made (allocated large, or grown from a small one), it
// must come zero-filled, not with the bytes of the block before.
void fillAndFree(HGLOBAL h, size_t size) {
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xCD, size);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

size_t firstNonZero(HGLOBAL h, size_t size) {
  auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  size_t i = 0;
  while (i < size && p[i] == 0) ++i;
  GlobalUnlock(h);
  return i;
}

TEST(GlobalMemory, LargeBlockAfterAFreedOneIsZeroFilled) {
  constexpr size_t kBig = size_t{3} << 20;
  fillAndFree(GlobalAlloc(kMoveableZeroInit, kBig), kBig);
  HGLOBAL allocated = GlobalAlloc(kMoveableZeroInit, kBig / 2);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(firstNonZero(allocated, kBig / 2), kBig / 2);
  ASSERT_EQ(GlobalReAlloc(allocated, 2 * kBig, kMoveableZeroInit), allocated);  // past the old size
  EXPECT_EQ(firstNonZero(allocated, 2 * kBig), 2 * kBig);
  fillAndFree(allocated, 2 * kBig);

  HGLOBAL grown = GlobalAlloc(kMoveableZeroInit, 16);
  ASSERT_NE(grown, nullptr);
  ASSERT_EQ(GlobalReAlloc(grown, kBig, kMoveableZeroInit), grown);
  EXPECT_EQ(firstNonZero(grown, kBig), kBig);
  GlobalFree(grown);
}

// An export call frees two large blocks, the document and the result, and
// the next call allocates both again: each new block, whichever freed
// mapping it gets, and whatever it grows to, reads zero.
TEST(GlobalMemory, LargeBlocksAfterTwoFreedOnesAreZeroFilled) {
  constexpr size_t kDocument = size_t{5} << 20, kResult = size_t{3} << 20;
  for (int call = 0; call < 3; ++call) {
    HGLOBAL document = GlobalAlloc(kMoveableZeroInit, kDocument);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(firstNonZero(document, kDocument), kDocument) << call;
    HGLOBAL result = GlobalAlloc(kMoveableZeroInit, 1);
    ASSERT_NE(result, nullptr);
    for (size_t size = 64 << 10; size <= kResult; size += size / 2) {
      ASSERT_EQ(GlobalReAlloc(result, size, kMoveableZeroInit), result);
      ASSERT_EQ(firstNonZero(result, size), size) << call << " " << size;
    }
    fillAndFree(result, GlobalSize(result));
    fillAndFree(document, kDocument);
  }
}

// Growth clears lazily, only the bytes that may still be old: those of a
// freed block whose mapping it reuses, and bytes given up by an earlier
// shrink.  Every grown byte must read zero all the same.
struct GrowthCase {
  const char* label;
  size_t initial;   // allocated, then filled with kKept
  size_t shrinkTo;  // 0: no shrink before the growth
  size_t growTo;
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.label; }

class GlobalGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(GlobalGrowth, KeepsTheBytesAndClearsEveryGrownOne) {
  constexpr unsigned char kOld = 0xCD, kKept = 0x11;
  const GrowthCase& c = GetParam();
  // A freed large block full of old bytes: its mapping serves the next one.
  HGLOBAL previous = GlobalAlloc(kMoveableZeroInit, size_t{6} << 20);
  ASSERT_NE(previous, nullptr);
  std::memset(GlobalLock(previous), kOld, size_t{6} << 20);
  GlobalUnlock(previous);
  ASSERT_EQ(GlobalFree(previous), nullptr);

  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, c.initial);
  ASSERT_NE(h, nullptr);
  std::memset(GlobalLock(h), kKept, c.initial);
  GlobalUnlock(h);
  size_t kept = c.initial;
  if (c.shrinkTo != 0) {
    ASSERT_EQ(GlobalReAlloc(h, c.shrinkTo, kMoveableZeroInit), h);
    kept = c.shrinkTo;
  }
  ASSERT_EQ(GlobalReAlloc(h, c.growTo, kMoveableZeroInit), h);
  ASSERT_EQ(GlobalSize(h), c.growTo);
  const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  size_t firstWrong = c.growTo;
  for (size_t i = 0; i < c.growTo && firstWrong == c.growTo; ++i) {
    if (p[i] != (i < kept ? kKept : 0)) firstWrong = i;
  }
  EXPECT_EQ(firstWrong, c.growTo);
  GlobalUnlock(h);
  GlobalFree(h);
}

constexpr size_t kMiB = size_t{1} << 20;
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalGrowth,
    ::testing::Values(
        GrowthCase{"small block stays small", 16, 0, 1000},
        GrowthCase{"small block grows into the kept mapping", 16, 0, 3 * kMiB},
        GrowthCase{"mapped block in place", 2 * kMiB, 0, 3 * kMiB},
        GrowthCase{"mapped block after a shrink", 3 * kMiB, kMiB, 2 * kMiB},
        GrowthCase{"mapped block after a shrink within a page", 3 * kMiB, kMiB + 100, 2 * kMiB},
        GrowthCase{"mapped block past its capacity", 2 * kMiB, 0, 9 * kMiB}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) {
      std::string name;
      for (const char* c = info.param.label; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// As an export's output grows: batch after batch, each written behind the
// last.  A mapped block takes more room than it is asked for, so most of
// these grow into room it already has; every batch must stay, and every
// byte behind the written ones must still be zero.
TEST(GlobalMemory, BlockGrownInBatchesKeepsEveryBatchAndZeroBehind) {
  constexpr size_t kBatch = 6001;
  constexpr size_t kBatches = 400;  // well past the mapping threshold
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 1);
  ASSERT_NE(h, nullptr);
  size_t size = 0;
  for (size_t batch = 0; batch < kBatches; ++batch) {
    ASSERT_EQ(GlobalReAlloc(h, size + kBatch + 1, kMoveableZeroInit), h) << batch;
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p[size], 0) << batch;
    ASSERT_EQ(p[size + kBatch], 0) << batch;
    std::memset(p + size, static_cast<int>(1 + batch % 250), kBatch);
    GlobalUnlock(h);
    size += kBatch;
  }
  ASSERT_EQ(GlobalSize(h), size + 1);
  const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  size_t firstWrong = size;
  for (size_t i = 0; i < size && firstWrong == size; ++i) {
    if (p[i] != 1 + i / kBatch % 250) firstWrong = i;
  }
  EXPECT_EQ(firstWrong, size);
  EXPECT_EQ(p[size], 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, LockedMoveableBlockGrowsOnlyWhenMoveIsAllowed) {
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 4);
  ASSERT_NE(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), nullptr);  // in place only
  EXPECT_EQ(GlobalSize(h), 4u);
  EXPECT_EQ(GlobalReAlloc(h, 2, GMEM_ZEROINIT), h);  // shrinking in place works
  EXPECT_EQ(GlobalReAlloc(h, 8, kMoveableZeroInit), h);
  EXPECT_EQ(GlobalSize(h), 8u);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, LockCountsNest) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 1);
  const size_t lockedBefore = cssfilter_platform_test_locked_blocks();
  void* a = GlobalLock(h);
  void* b = GlobalLock(h);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cssfilter_platform_test_locked_blocks(), lockedBefore + 1);
  EXPECT_EQ(GlobalUnlock(h), 1);  // still locked once
  EXPECT_EQ(GlobalUnlock(h), 0);
  EXPECT_EQ(GlobalUnlock(h), 0);  // not locked: nothing to undo
  EXPECT_EQ(cssfilter_platform_test_locked_blocks(), lockedBefore);
  GlobalFree(h);
}

TEST(GlobalMemory, StaleAndForeignHandlesFailCleanly) {
  HGLOBAL stale = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_EQ(GlobalFree(stale), nullptr);
  int local = 0;
  const HGLOBAL handles[] = {stale, &local, reinterpret_cast<HGLOBAL>(uintptr_t{0x1234})};
  for (HGLOBAL h : handles) {
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalUnlock(h), 0);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalReAlloc(h, 32, kMoveableZeroInit), nullptr);
    EXPECT_EQ(GlobalFree(h), h);  // failure gives the handle back
  }
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(GlobalMemory, HandlesAreNotReusedAfterFree) {
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4);
  GlobalFree(first);
  HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_NE(first, second);
  EXPECT_EQ(GlobalLock(first), nullptr);
  GlobalFree(second);
}

TEST(GlobalMemory, AbsurdSizeFailsWithoutAborting) {
  EXPECT_EQ(GlobalAlloc(kMoveableZeroInit, SIZE_MAX), nullptr);
  HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 4);
  EXPECT_EQ(GlobalReAlloc(h, SIZE_MAX / 2, kMoveableZeroInit), nullptr);
  EXPECT_EQ(GlobalSize(h), 4u);  // a failed reallocation leaves the block alone
  GlobalFree(h);
}

TEST(GlobalMemory, LiveBlockCountFollowsAllocAndFree) {
  const size_t before = cssfilter_platform_test_live_blocks();
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 1);
  HGLOBAL b = GlobalAlloc(0, 1);
  EXPECT_EQ(cssfilter_platform_test_live_blocks(), before + 2);
  GlobalFree(a);
  GlobalFree(b);
  EXPECT_EQ(cssfilter_platform_test_live_blocks(), before);
}

TEST(GlobalMemory, ConcurrentUseKeepsBlocksApart) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 8);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        std::memset(p, t, 8);
        GlobalUnlock(h);
        GlobalReAlloc(h, 64, kMoveableZeroInit);
        p = static_cast<unsigned char*>(GlobalLock(h));
        EXPECT_EQ(p[7], t);
        EXPECT_EQ(p[8], 0);
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), nullptr);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

#if defined(__SANITIZE_ADDRESS__)
#define CSSFILTER_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CSSFILTER_TEST_ASAN 1
#endif
#endif

#if defined(CSSFILTER_TEST_ASAN)
// The point of moving on every reallocation: a caller that keeps the old
// pointer is caught at once.
TEST(GlobalMemoryDeathTest, PointerKeptAcrossReallocIsReported) {
  EXPECT_DEATH(
      {
        HGLOBAL h = GlobalAlloc(kMoveableZeroInit, 8);
        auto* stale = static_cast<volatile unsigned char*>(GlobalLock(h));
        GlobalUnlock(h);
        GlobalReAlloc(h, 64, kMoveableZeroInit);
        stale[0] = 1;
      },
      "heap-use-after-free");
}
TEST(GlobalMemoryDeathTest, AccessPastTheSizeOfALargeBlockIsReported) {
  EXPECT_DEATH(
      {
        HGLOBAL h = GlobalAlloc(kMoveableZeroInit, size_t{3} << 20);
        GlobalReAlloc(h, size_t{2} << 20, kMoveableZeroInit);  // keeps spare capacity
        auto* p = static_cast<volatile unsigned char*>(GlobalLock(h));
        p[size_t{2} << 20] = 1;
      },
      "use-after-poison|heap-buffer-overflow");
}
TEST(GlobalMemoryDeathTest, AccessPastTheSizeOfAGrownBlockIsReported) {
  EXPECT_DEATH(
      {
        HGLOBAL h = GlobalAlloc(kMoveableZeroInit, size_t{1} << 20);
        GlobalReAlloc(h, (size_t{1} << 20) + 4096, kMoveableZeroInit);  // takes more room
        auto* p = static_cast<volatile unsigned char*>(GlobalLock(h));
        p[(size_t{1} << 20) + 4096] = 1;
      },
      "use-after-poison|heap-buffer-overflow");
}
#endif

}  // namespace
