// Fault-injection hooks: counting, failing one call or all from one on.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "cssfilter/platform.h"
#include "platform/testing/platform_testing.h"
#include "platform/posix/win32_services.h"

namespace {

// The counters and armed failures outlive a single test, so they are reset on both sides: a
// failure left armed would otherwise hit the next test's calls.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override { cssfilter_platform_test_reset(); }
  void TearDown() override { cssfilter_platform_test_reset(); }
};

TEST_F(Hooks, CountsCallsPerKind) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  GlobalLock(h);
  GlobalLock(reinterpret_cast<HGLOBAL>(uintptr_t{8}));  // failing calls count too
  GlobalUnlock(h);
  GlobalReAlloc(h, 8, GMEM_MOVEABLE);
  GlobalFree(h);
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC), 1u);
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK), 2u);
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC), 1u);
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_WRITE_FILE), 0u);
  // 99 is no known kind of call; asking for it gives 0.
  EXPECT_EQ(cssfilter_platform_test_calls(99), 0u);
  cssfilter_platform_test_reset();
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK), 0u);
}

TEST_F(Hooks, FailNthFailsExactlyThatCall) {
  // Call 1 succeeds, call 2 fails and call 3 succeeds again, so only b is null.
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC, 2);
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 1);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 1);
  HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 1);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  GlobalFree(a);
  GlobalFree(c);
}

TEST_F(Hooks, CountingStartsWhenArmed) {
  GlobalFree(GlobalAlloc(0, 1));
  GlobalFree(GlobalAlloc(0, 1));
  // Arming restarts the count: the two allocations above do not matter, and 1 means the very next
  // call. Counted from the reset, that call would be the third.
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC, 1);
  EXPECT_EQ(GlobalAlloc(0, 1), nullptr);
}

TEST_F(Hooks, FailedLockAndReallocLeaveTheBlockIntact) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK, 1);
  // Each kind is armed on its own, so the lock and the reallocation below both fail on their first
  // call.
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 1);
  const size_t lockedBefore = cssfilter_platform_test_locked_blocks();
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(cssfilter_platform_test_locked_blocks(), lockedBefore);
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalSize(h), 4u);
  // The armed failure was used up by the first lock, so this second one succeeds.
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(Hooks, FailFromFailsEveryLaterCallAndResetDisarms) {
  char name[] = "/tmp/cssfilter-hooks-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // The open descriptor keeps the file usable without its name, and it vanishes on close.
  unlink(name);
  const auto h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
  uint32_t written = 0;
  // From 2 on: the first write succeeds, and the second and third fail.
  cssfilter_platform_test_fail_from(CSSFILTER_PLATFORM_TEST_WRITE_FILE, 2);
  EXPECT_EQ(WriteFile(h, "a", 1, &written, nullptr), 1);
  EXPECT_EQ(WriteFile(h, "a", 1, &written, nullptr), 0);
  // The failed call set this back to 0 from the 1 of the write before.
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(WriteFile(h, "a", 1, &written, nullptr), 0);
  // A position of 0 disarms writing, and the next write succeeds.
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_WRITE_FILE, 0);  // disarm one kind
  EXPECT_EQ(WriteFile(h, "a", 1, &written, nullptr), 1);

  cssfilter_platform_test_fail_from(CSSFILTER_PLATFORM_TEST_SET_END_OF_FILE, 1);
  EXPECT_EQ(SetEndOfFile(h), 0);
  EXPECT_EQ(SetEndOfFile(h), 0);
  cssfilter_platform_test_reset();
  EXPECT_EQ(SetEndOfFile(h), 1);
  close(fd);
}

}  // namespace
