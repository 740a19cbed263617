// The ASCII test and the direct widening of record names: every length
// takes its own steps (bytes, two overlapping words, overlapping vectors),
// so each length is tried with a high byte at every position, and the
// widened name must fill exactly its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ansi_text.h"

namespace cssfilter::import {
namespace {

constexpr size_t kLongestTried = 80;
constexpr char kCanary = '\x5A';

std::string asciiText(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// Widens text between canaries; gives the wide bytes and checks that
// nothing around them was written.
bool widenBetweenCanaries(const std::string& text, std::string& wide) {
  const size_t bytes = 2 * (text.size() + 1);
  std::vector<char> room(bytes + 64, kCanary);
  const bool ascii = widenAsciiInto(text, room.data() + 32);
  for (size_t i = 0; i < 32; ++i) {
    EXPECT_EQ(room[i], kCanary) << "before, length " << text.size();
    EXPECT_EQ(room[32 + bytes + i], kCanary) << "after, length " << text.size();
  }
  wide.assign(room.data() + 32, bytes);
  return ascii;
}

TEST(AnsiText, WidensEveryLengthExactly) {
  for (size_t n = 0; n <= kLongestTried; ++n) {
    const std::string text = asciiText(n);
    EXPECT_TRUE(isAscii(text)) << n;
    std::string wide;
    ASSERT_TRUE(widenBetweenCanaries(text, wide)) << n;
    std::string expected;
    for (const char c : text) expected += {c, '\0'};
    expected += {'\0', '\0'};
    EXPECT_EQ(wide, expected) << n;
  }
}

TEST(AnsiText, FindsAHighByteAnywhere) {
  for (size_t n = 1; n <= kLongestTried; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (const char high : {'\x80', '\xFF', '\xE9'}) {
        std::string text = asciiText(n);
        text[at] = high;
        EXPECT_FALSE(isAscii(text)) << n << " at " << at;
        std::string wide;
        EXPECT_FALSE(widenBetweenCanaries(text, wide)) << n << " at " << at;
      }
    }
  }
}

TEST(AnsiText, AWholeStyleSheetIsTestedToItsEnd) {
  // Longer than the long steps, with the high byte in each of their parts
  // and in the bytes after the last whole step.
  const std::string sheet = asciiText(1000) + "\x7F";
  EXPECT_TRUE(isAscii(sheet));
  for (const size_t at : {size_t{0}, size_t{17}, size_t{63}, size_t{64}, size_t{959},
                          size_t{960}, size_t{999}, size_t{1000}}) {
    std::string text = sheet;
    text[at] = '\xA0';
    EXPECT_FALSE(isAscii(text)) << at;
  }
}

}  // namespace
}  // namespace cssfilter::import
