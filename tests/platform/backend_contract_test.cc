// The filter's platform interface behaves the same over the Linux platform
// library and over the Windows services.  This suite runs in both builds.
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/posix/code_page_table.h"
#include "support/host_platform.h"

namespace {

namespace platform = cssfilter::platform;

// Pins down the platform calls by their exact results: text conversion and its sizes, pointer
// probes, moveable memory, writes at the file position, the cursor and the display values. The two
// text helpers call the platform twice, first for the size and then for the text, and the
// exhaustive conversion tests compare the outcome with the generated code page table. No test
// needs the result of another, and the cursor test puts back the cursor it replaced.
std::string toAnsi(const std::u16string& text) {
  const int n = static_cast<int>(text.size());
  // A null buffer with capacity 0 asks for the size alone. The explicit length leaves out the
  // terminator and lets text with a zero unit inside go through whole, which the test over all
  // units relies on.
  const int needed = platform::wideToAnsi(text.data(), n, nullptr, 0);
  std::string out(static_cast<size_t>(needed), '\0');
  // EXPECT rather than ASSERT, since the fatal form returns without a value and compiles only in
  // void functions.
  EXPECT_EQ(platform::wideToAnsi(text.data(), n, out.data(), needed), needed);
  return out;
}

std::u16string toWide(const std::string& text) {
  const int n = static_cast<int>(text.size());
  const int needed = platform::ansiToWide(text.data(), n, nullptr, 0);
  std::u16string out(static_cast<size_t>(needed), u'\0');
  EXPECT_EQ(platform::ansiToWide(text.data(), n, out.data(), needed), needed);
  return out;
}

TEST(BackendContract, AnsiCodePageIs1252WithTheFiveUndefinedBytesKept) {
  EXPECT_EQ(toWide("\x80\x81\x8D\x8F\x90\x9D\x9F\xE9"),
            u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00E9");
  EXPECT_EQ(toAnsi(u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00E9"),
            "\x80\x81\x8D\x8F\x90\x9D\x9F\xE9");
  // Ideographs have no form in 1252 and no look-alike either.
  EXPECT_EQ(toAnsi(u"a\u4E2Db"), "a?b");
}

// What Windows makes of one unit in the ANSI code page, read from the
// table generated on it: on Windows this checks the table against the
// system, on Linux the platform library against the table, so that both
// builds give the same bytes for every unit.
char expectedAnsi(char16_t unit) {
  namespace table = cssfilter::platform::posix::code_page_table;
  // Units 0x80 to 0x9F are left to the table: byte 0x80, for one, belongs to U+20AC and not to
  // U+0080.
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  // The index is the distance from byte 0x80, so U+20AC at index 0 gives 0x80. An exact match has
  // to win before a look-alike is tried.
  for (size_t i = 0; i < table::kHighHalf.size(); ++i)
    if (table::kHighHalf[i] == unit) return static_cast<char>(0x80 + i);
  for (const auto& run : table::kBestFit) {
    // Within a run the byte moves by the step for each unit: from byte 'A' with step 1 the third
    // unit gives 'C', while step 0 gives one byte for the whole run.
    if (unit >= run.first && unit <= run.last)
      return static_cast<char>(run.byte + run.step * (unit - run.first));
  }
  return '?';
}

TEST(BackendContract, EveryUnitConvertsAsOnWindows) {
  std::u16string all;
  std::string expected;
  int wrong = 0;
  // The counter must be wider than char16_t, which would wrap to 0 after 0xFFFF and never end the
  // loop.
  for (unsigned u = 0; u < 0x10000; ++u) {
    const auto unit = static_cast<char16_t>(u);
    all.push_back(unit);
    expected.push_back(expectedAnsi(unit));
    char out[4] = {};
    const int n = platform::wideToAnsi(&unit, 1, out, 4);
    // The count goes up only on a mismatch and covers all of them, but just the first ten are
    // printed.
    if ((n != 1 || out[0] != expected.back()) && ++wrong <= 10) {
      ADD_FAILURE() << std::hex << "U+" << u << " gives " << n << " bytes, 0x"
                    << int{static_cast<unsigned char>(out[0])} << ", not 0x"
                    << int{static_cast<unsigned char>(expected.back())};
    }
  }
  EXPECT_EQ(wrong, 0);
  // Converted in one text, each unit gives what it gives alone: surrogate
  // pairs included, which give two default characters.
  EXPECT_TRUE(toAnsi(all) == expected);
  EXPECT_EQ(toAnsi(u"\U0001F600"), "??");
  // Look-alikes in turn: A with macron and fullwidth A both give "A", the ideographic space a
  // plain one and pi "p"; the ideograph has none.
  EXPECT_EQ(toAnsi(u"\u0100\uFF21\u3000\u03C0\u4E2D"), "AA p?");
}

TEST(BackendContract, EveryByteConvertsAsOnWindows) {
  namespace table = cssfilter::platform::posix::code_page_table;
  for (unsigned b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    char16_t unit = 0;
    ASSERT_EQ(platform::ansiToWide(&byte, 1, &unit, 1), 1);
    const char16_t expected = b >= 0x80 && b <= 0x9F ? table::kHighHalf[b - 0x80] : char16_t(b);
    EXPECT_EQ(unit, expected) << std::hex << b;
  }
}

TEST(BackendContract, ConversionSizes) {
  char16_t wide[4];
  char narrow[4];
  // Length -1 means up to and including the terminator, so "abc" needs 4. A buffer of 3 gives 0,
  // not a partial count.
  EXPECT_EQ(platform::ansiToWide("abc", -1, nullptr, 0), 4);
  EXPECT_EQ(platform::ansiToWide("abc", -1, wide, 3), 0);
  EXPECT_EQ(platform::ansiToWide("abc", -1, wide, 4), 4);
  EXPECT_EQ(wide[3], 0);
  EXPECT_EQ(platform::wideToAnsi(u"abc", -1, nullptr, 0), 4);
  EXPECT_EQ(platform::wideToAnsi(u"abc", -1, narrow, 3), 0);
  EXPECT_EQ(platform::wideToAnsi(u"abc", -1, narrow, 4), 4);
  EXPECT_STREQ(narrow, "abc");
}

TEST(BackendContract, WideLengthAndCompare) {
  EXPECT_EQ(platform::wideLength(u"Heading"), 7);
  EXPECT_EQ(platform::wideLength(u""), 0);
  EXPECT_EQ(platform::wideLength(nullptr), 0);
  EXPECT_EQ(platform::compareAnsi("Arial", "Arial"), 0);
  EXPECT_NE(platform::compareAnsi("Arial", "arial"), 0);
  EXPECT_NE(platform::compareAnsi("Arial", "Arial "), 0);
}

// Constant and at namespace scope so that it lies in read-only memory; the write probe below needs
// an address that can be read but not written.
const char kReadOnlyText[] = "constant";

TEST(BackendContract, Probes) {
  char local[16] = "x";
  EXPECT_FALSE(platform::isBadReadPtr(local, sizeof local));
  EXPECT_FALSE(platform::isBadWritePtr(local, sizeof local));
  EXPECT_TRUE(platform::isBadReadPtr(nullptr, 1));
  // An empty range passes even at null, as no byte of it would be touched.
  EXPECT_FALSE(platform::isBadReadPtr(nullptr, 0));
  EXPECT_TRUE(platform::isBadWritePtr(nullptr, 4));
  EXPECT_FALSE(platform::isBadReadPtr(kReadOnlyText, sizeof kReadOnlyText));
  EXPECT_TRUE(platform::isBadWritePtr(const_cast<char*>(kReadOnlyText), 1));
  // With no useful limit, the probe has to stop at the terminator instead of running on past the
  // text.
  EXPECT_FALSE(platform::isBadStringPtr(kReadOnlyText, SIZE_MAX));
  EXPECT_TRUE(platform::isBadStringPtr(nullptr, 1));
}

TEST(BackendContract, MoveableBlocks) {
  HGLOBAL h = platform::globalAlloc(platform::kMoveableZeroInit, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(platform::globalSize(h), 3u);
  auto* p = static_cast<unsigned char*>(platform::globalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0] | p[1] | p[2], 0);
  std::memcpy(p, "abc", 3);
  // Unlocked before growing so that the block may move; the pointer is then fetched again from the
  // new handle, and the old handle is not used any more.
  platform::globalUnlock(h);
  HGLOBAL grown = platform::globalReAlloc(h, 4000, platform::kMoveableZeroInit);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(platform::globalSize(grown), 4000u);
  p = static_cast<unsigned char*>(platform::globalLock(grown));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
  bool zero = true;
  // Bytes 3 to 3999 were added by growing and must be zero too; one flag gives a single failure
  // instead of thousands.
  for (size_t i = 3; i < 4000; ++i) zero = zero && p[i] == 0;
  EXPECT_TRUE(zero);
  platform::globalUnlock(grown);
  platform::globalFree(grown);
}

TEST(BackendContract, FileOutputAtThePosition) {
  cssfilter::testing::TempFile file;
  uint32_t written = 0;
  ASSERT_TRUE(platform::writeFile(file.handle(), "0123456789", 10, &written));
  EXPECT_EQ(written, 10u);
  // Writing "ab" at 4 makes "0123ab6789" and leaves the position at 6, where setEndOfFile cuts off
  // the rest.
  file.seek(4);
  ASSERT_TRUE(platform::writeFile(file.handle(), "ab", 2, &written));
  ASSERT_TRUE(platform::setEndOfFile(file.handle()));
  EXPECT_EQ(file.contents(), "0123ab");
  EXPECT_FALSE(platform::writeFile(INVALID_HANDLE_VALUE, "x", 1, &written));
}

TEST(BackendContract, CursorIsPerThreadAndSetGivesThePrevious) {
  HANDLE wait = platform::loadWaitCursor();
  ASSERT_NE(wait, nullptr);
  HANDLE before = platform::setCursor(wait);
  EXPECT_EQ(platform::setCursor(before), wait);
  // Starts out as the wait cursor, so the check fails unless the new thread reports a different
  // one of its own. The join makes the value ready before it is read.
  HANDLE inThread = wait;
  std::thread([&] { inThread = platform::setCursor(nullptr); }).join();
  EXPECT_NE(inThread, wait);
}

TEST(BackendContract, DisplayValuesAreTheSystems) {
  EXPECT_EQ(platform::screenDpiX(), cssfilter::testing::systemScreenDpi());
  EXPECT_GT(platform::screenDpiX(), 0);
  for (int index : {0, 5, 8, 13, 24}) EXPECT_EQ(platform::sysColor(index), cssfilter::testing::systemColor(index));
}

}  // namespace
