// Global memory failing at any point of an import: the call gives status 3,
// stores nothing at the result location and leaves no block behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cssfilter/cssfilter.h"
#include "platform/testing/platform_testing.h"

namespace {

// Enough records for several 64000-byte batches.
std::string manyRules(int rules = 800) {
  std::string css;
  for (int i = 0; i < rules; ++i) {
    css += ".r" + std::to_string(i) + " { color: red; margin-left: 1pt; font-family: Arial }\n";
  }
  return css;
}

// Fails the nth call of kind, for each n up to calls, in a fresh import of
// css: each gives status 3, leaves the result location as it was and no
// block allocated or locked.
void expectEachFailureGivesStatus3(const std::string& css, int kind, uint64_t calls) {
  for (uint64_t n = 1; n <= calls; ++n) {
    cssfilter_platform_test_reset();
    cssfilter_platform_test_fail_nth(kind, n);
    HGLOBAL slot = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(VQ_Import(nullptr, nullptr, css.c_str(), &slot, nullptr, nullptr), 3)
        << "call " << n;
    EXPECT_EQ(slot, reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x1234))) << "call " << n;
    EXPECT_EQ(cssfilter_platform_test_live_blocks(), 0u) << "call " << n;
    EXPECT_EQ(cssfilter_platform_test_locked_blocks(), 0u) << "call " << n;
  }
}

class ImportFailure : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { cssfilter_platform_test_reset(); }
  void TearDown() override { cssfilter_platform_test_reset(); }
};

TEST_P(ImportFailure, EveryFailingCallGivesStatus3AndNoBlock) {
  const int kind = GetParam();
  const std::string css = manyRules();

  HGLOBAL block = nullptr;
  ASSERT_EQ(VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr), 0);
  const uint64_t calls = cssfilter_platform_test_calls(kind);
  GlobalFree(block);
  ASSERT_GT(calls, 0u);

  expectEachFailureGivesStatus3(css, kind, calls);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportFailure,
                         ::testing::Values(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC,
                                           CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC,
                                           CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK),
                         [](const auto& info) {
                           switch (info.param) {
                             case CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC: return std::string("Alloc");
                             case CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC: return std::string("ReAlloc");
                             default: return std::string("Lock");
                           }
                         });

TEST(ImportFailure, BlockPastOneMiBIsTrimmedAndEveryFailingResizeGivesStatus3) {
  // About 1.3 MB of records: the block doubles past 1 MiB and is trimmed
  // at the end, and each of those resizes may fail like any other.
  const std::string css = manyRules(4000);
  cssfilter_platform_test_reset();
  HGLOBAL block = nullptr;
  ASSERT_EQ(VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr), 0);
  const uint64_t calls = cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC);
  const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
  ASSERT_NE(data, nullptr);
  const uint32_t total = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
  GlobalUnlock(block);
  EXPECT_GT(total, 1u << 20);
  EXPECT_EQ(GlobalSize(block), total);
  GlobalFree(block);

  expectEachFailureGivesStatus3(css, CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, calls);
  cssfilter_platform_test_reset();
}

TEST(ImportFailure, EmptyBlockAllocationFailsWithStatus3) {
  cssfilter_platform_test_reset();
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC, 1);
  HGLOBAL slot = nullptr;
  EXPECT_EQ(VQ_Import(nullptr, nullptr, ",{ color: red }", &slot, nullptr, nullptr), 3);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(cssfilter_platform_test_live_blocks(), 0u);
  cssfilter_platform_test_reset();
}

}  // namespace
