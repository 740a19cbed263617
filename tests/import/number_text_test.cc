// The C library's number readers, as the converters need them whatever the
// process locale: the leading number of an opacity or alpha text (atof) and
// the leading integer of a z-index, widows or orphans text (strtol).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "import/number_text.h"

namespace cssfilter::import {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

// Leading white space and one sign directly before the number are taken, and reading stops at the
// first character that cannot continue it. An exponent without digits is left unread, so "1e" is
// 1. Hexadecimal counts too: "0X1p-1" is 1 times 2 to the -1, or 0.5, while "0x" without a digit
// is just its 0.
TEST(LeadingNumber, ReadsLikeAtofInTheClassicLocale) {
  const NumberCase cases[] = {
      {"0.5", 0.5},     {".5", 0.5},       {"5.", 5},        {"-0.25", -0.25},
      {"+2", 2},        {"  1.5x", 1.5},   {"1e-1", 0.1},    {"2E1", 20},
      {"1e", 1},        {"0x1", 1},        {"0X1p-1", 0.5},  {"0x", 0},
      {"0xg", 0},       {"1.2.3", 1.2},    {"", 0},          {"abc", 0},
      {"- 5", 0},       {"--5", 0},        {"+-5", 0},       {"1e-999", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
  // Overflow gives infinity, unlike the underflow of "1e-999", which gives 0.
  EXPECT_TRUE(std::isinf(leadingNumber("1e999")));
  EXPECT_TRUE(std::isinf(leadingNumber("inf")));
  EXPECT_TRUE(std::isnan(leadingNumber("nan")));
}

struct IntegerCase {
  const char* text;
  int32_t value;
};

// The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(LeadingInteger, ReadsLikeStrtolSaturatedToThirtyTwoBits) {
  const IntegerCase cases[] = {
      {"5", 5},           {"-3", -3},           {"+7", 7},
      {" \t12px", 12},    {"auto", 0},          {"", 0},
      {"1.9", 1},         {"- 1", 0},           {"2147483647", 2147483647},
      {"2147483648", 2147483647},               {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
      {"99999999999999999999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(leadingInteger(c.text), c.value) << c.text;
}

// The byte is the value times 255: 0.5 gives 127.5 and rounds up to 128.
TEST(OpacityByte, ClampsAndRoundsHalfAwayFromZero) {
  EXPECT_EQ(opacityByte(0.5), 128);
  EXPECT_EQ(opacityByte(0.1), 26);   // 25.5
  EXPECT_EQ(opacityByte(1.7), 255);
  EXPECT_EQ(opacityByte(-3), 0);
  EXPECT_EQ(opacityByte(HUGE_VAL), 255);
  EXPECT_EQ(opacityByte(std::nan("")), 0);
}

// In C++ a cast of an out-of-range double or a NaN to an integer is undefined, so these inputs
// need an answer of their own.
TEST(TruncateToInt32, SaturatesInsteadOfOverflowing) {
  EXPECT_EQ(truncateToInt32(-1.9), -1);
  EXPECT_EQ(truncateToInt32(1e30), 2147483647);
  EXPECT_EQ(truncateToInt32(-1e30), -2147483647 - 1);
  EXPECT_EQ(truncateToInt32(std::nan("")), 0);
}

}  // namespace
}  // namespace cssfilter::import
