// How an output block grows: the sizes it asks the platform for, the block
// the host receives, and what a failure leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "filter/growing_block.h"
#include "filter/status.h"
#include "platform/testing/platform_testing.h"

namespace cssfilter::filter {
namespace {

// The byte counts of the recorded GlobalAlloc and GlobalReAlloc calls, in
// order ("GlobalAlloc 0x42 572 -> h1", "GlobalReAlloc h1 453 0x42").
std::vector<size_t> requestedSizes(const std::string& calls) {
  std::vector<size_t> sizes;
  std::istringstream lines(calls);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, first;
    size_t bytes = 0;
    words >> name >> first >> bytes;
    if (name == "GlobalAlloc" || name == "GlobalReAlloc") sizes.push_back(bytes);
  }
  return sizes;
}

struct Grown {
  std::vector<size_t> requests;
  std::vector<uint8_t> block;
};

// Reserves each size in turn, writes a mark byte at each new end, releases
// at the last size and gives the calls and the block's bytes.
Grown grow(const std::vector<size_t>& reserves) {
  cssfilter_platform_test_reset();
  cssfilter_platform_test_record_start();
  GrowingBlock growing;
  for (size_t bytes : reserves) {
    growing.reserve(bytes);
    auto* data = static_cast<uint8_t*>(GlobalLock(growing.handle()));
    data[bytes - 1] = 0xAB;
    GlobalUnlock(growing.handle());
  }
  HGLOBAL block = growing.release(reserves.back());
  cssfilter_platform_test_record_stop();
  std::string calls(cssfilter_platform_test_record(nullptr, 0), '\0');
  cssfilter_platform_test_record(calls.data(), calls.size() + 1);

  Grown out;
  out.requests = requestedSizes(calls);
  const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
  out.block.assign(data, data + GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  cssfilter_platform_test_reset();
  return out;
}

constexpr size_t kMiB = size_t{1} << 20;
static_assert(GrowingBlock::kDoublingFrom == kMiB);

struct GrowthCase {
  const char* label;
  std::vector<size_t> reserves;
  std::vector<size_t> requests;
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.label; }

class Growth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(Growth, AsksForTwiceAndHandsOverTheExactSize) {
  const GrowthCase& c = GetParam();
  const Grown grown = grow(c.reserves);
  EXPECT_EQ(grown.requests, c.requests);
  // Exactly the last size, zero wherever nothing was written.
  std::vector<uint8_t> expected(c.reserves.back(), 0);
  for (size_t bytes : c.reserves) expected[bytes - 1] = 0xAB;
  EXPECT_EQ(grown.block, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reserves, Growth,
    ::testing::Values(
        // One batch: allocated at its size, nothing to trim.
        GrowthCase{"OneBatch", {572}, {572}},
        // An export's first text: the 1-byte block grows to what the text needs.
        GrowthCase{"FromOneByte", {1, 453}, {1, 453}},
        // A small block grows by what each batch needs, and is not trimmed.
        GrowthCase{"SmallGrowsExactly", {64012, 128012, 150012}, {64012, 128012, 150012}},
        // From 1 MiB on it doubles: needs within the storage cost no call,
        // and the last size trims it.
        GrowthCase{"Doubles", {kMiB, kMiB + 64000, kMiB + 128000},
                   {kMiB, 2 * kMiB, kMiB + 128000}},
        GrowthCase{"CrossesIntoDoubling", {900000, 1000000, 1100000, 1200000},
                   {900000, 1000000, 1100000, 2200000, 1200000}},
        GrowthCase{"NeedsBeyondDouble", {kMiB, 3 * kMiB, 3 * kMiB + 1},
                   {kMiB, 3 * kMiB, 6 * kMiB, 3 * kMiB + 1}},
        GrowthCase{"EndsOnTheStorage", {kMiB, kMiB + 1, 2 * kMiB}, {kMiB, 2 * kMiB}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(GrowingBlock, BatchByBatchCopiesTheBlockAFewTimesOnly) {
  // 400 batches of 64000 bytes: a platform that moves the block on every
  // resize copies it once per call, so past 1 MiB the storage must grow
  // geometrically and all the moves together stay within a few times the
  // block.
  std::vector<size_t> reserves;
  for (size_t bytes = 12 + 64000; bytes <= 12 + 400 * size_t{64000}; bytes += 64000)
    reserves.push_back(bytes);
  const Grown grown = grow(reserves);
  ASSERT_GE(grown.requests.size(), 2u);
  EXPECT_LE(grown.requests.size(), 24u);
  size_t moved = 0;
  for (size_t i = 1; i + 1 < grown.requests.size(); ++i) {
    if (grown.requests[i - 1] >= kMiB) {
      EXPECT_GE(grown.requests[i], 2 * grown.requests[i - 1]) << i;
    }
    moved += grown.requests[i - 1];
  }
  EXPECT_LE(moved, 2 * reserves.back());
  EXPECT_EQ(grown.block.size(), reserves.back());
}

class GrowingBlockFailure : public ::testing::Test {
 protected:
  void SetUp() override { cssfilter_platform_test_reset(); }
  void TearDown() override { cssfilter_platform_test_reset(); }

  static Status statusOf(void (*steps)(GrowingBlock&)) {
    try {
      GrowingBlock growing;
      steps(growing);
    } catch (const StatusError& error) {
      return error.status();
    }
    return Status::kOk;
  }
};

TEST_F(GrowingBlockFailure, EachFailingCallRaisesNoMemoryAndFreesTheBlock) {
  const auto steps = [](GrowingBlock& growing) {
    growing.reserve(100);
    growing.reserve(kMiB);
    growing.reserve(kMiB + 1);
    HGLOBAL block = growing.release(kMiB + 1);
    GlobalFree(block);
  };
  struct Failure {
    int kind;
    uint64_t nth;
  };
  // The allocation, the growth, the second growth, and the trim.
  for (const Failure f : {Failure{CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC, 1},
                          Failure{CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 1},
                          Failure{CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 2},
                          Failure{CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 3}}) {
    cssfilter_platform_test_reset();
    cssfilter_platform_test_fail_nth(f.kind, f.nth);
    EXPECT_EQ(statusOf(steps), Status::kNoMemory) << f.kind << " " << f.nth;
    EXPECT_EQ(cssfilter_platform_test_live_blocks(), 0u) << f.kind << " " << f.nth;
  }
  cssfilter_platform_test_reset();
  EXPECT_EQ(statusOf(steps), Status::kOk);
}

}  // namespace
}  // namespace cssfilter::filter
