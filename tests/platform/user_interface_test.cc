// Cursor per thread, system colours and screen resolution.
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "cssfilter/platform.h"
#include "platform/posix/win32_services.h"

namespace {

TEST(Cursor, WaitCursorIsAFixedHandle) {
  HANDLE wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), wait);
  // The identifier travels as a pointer value, not as a name to read; one that matches no stock
  // cursor gives null.
  EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<const char*>(uintptr_t{4711})), nullptr);
  int module = 0;
  EXPECT_EQ(LoadCursorA(&module, IDC_WAIT), nullptr);  // no cursor resources of ours
}

// Each SetCursor call is checked through what the next one returns. The thread's original cursor
// is put back at the end, since it would otherwise carry over into later tests on this thread.
TEST(Cursor, SetCursorGivesThePreviousOnePerThread) {
  HANDLE wait = LoadCursorA(nullptr, IDC_WAIT);
  HANDLE arrow = LoadCursorA(nullptr, IDC_ARROW);
  HANDLE original = GetCursor();
  EXPECT_EQ(SetCursor(arrow), original);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);

  // Starts as a non-null handle, so the null check below passes only if the new thread really
  // stored its own answer.
  HANDLE seenByOther = wait;
  std::thread other([&] {
    seenByOther = GetCursor();
    SetCursor(arrow);
  });
  // Joining first makes seenByOther safe to read and guarantees that the other thread's SetCursor
  // has already happened when this thread's cursor is checked.
  other.join();
  EXPECT_EQ(seenByOther, nullptr);  // a new thread starts without a cursor
  EXPECT_EQ(GetCursor(), wait);     // and its change does not reach us
  SetCursor(original);
}

TEST(SysColor, DefaultsAreTheWindowsScheme) {
  struct Case {
    int index;
    // Blue sits in the high byte: index 13, 0xD77800, is blue 0xD7, green 0x78, red 0x00.
    uint32_t colorref;  // 0x00bbggrr
  };
  const Case cases[] = {
      {0, 0xC8C8C8},  {1, 0x000000},  {2, 0xD1B499},  {3, 0xDBCDBF},  {4, 0xF0F0F0},
      {5, 0xFFFFFF},  {6, 0x646464},  {7, 0x000000},  {8, 0x000000},  {9, 0x000000},
      {10, 0xB4B4B4}, {11, 0xFCF7F4}, {12, 0xABABAB}, {13, 0xD77800}, {14, 0xFFFFFF},
      {15, 0xF0F0F0}, {16, 0xA0A0A0}, {17, 0x6D6D6D}, {18, 0x000000}, {19, 0x000000},
      {20, 0xFFFFFF}, {21, 0x696969}, {22, 0xE3E3E3}, {23, 0x000000}, {24, 0xE1FFFF},
      {26, 0xCC6600}, {27, 0xEAD1B9}, {28, 0xF2E4D7}, {29, 0xFF9933}, {30, 0xF0F0F0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.colorref) << c.index;
  // Zero is also the colour of black entries such as index 1, so the result alone does not reveal
  // a bad index.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
}

TEST(SysColor, SetterChangesOneIndex) {
  // Kept for the last line: the defaults test expects the original value at index 13, whichever
  // test runs first.
  const uint32_t saved = GetSysColor(13);
  cssfilter_platform_set_sys_color(13, 0x123456);
  EXPECT_EQ(GetSysColor(13), 0x123456u);
  EXPECT_EQ(GetSysColor(14), 0xFFFFFFu);
  cssfilter_platform_set_sys_color(31, 0x123456);  // outside the table: ignored
  EXPECT_EQ(GetSysColor(31), 0u);
  cssfilter_platform_set_sys_color(13, saved);
}

TEST(ScreenDc, ReportsTheResolutionThatWasSet) {
  HANDLE dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  cssfilter_platform_set_screen_dpi(120);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
  cssfilter_platform_set_screen_dpi(0);  // ignored: nothing could divide by it
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
  // Back to the value this test expects at its start, so that a repeated run passes too.
  cssfilter_platform_set_screen_dpi(96);
  EXPECT_EQ(GetDeviceCaps(dc, 12345), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

}  // namespace
