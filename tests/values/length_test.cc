// Lengths, numbers, units, keyword sizes, rounding and twips.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "values/length.h"

namespace cssfilter::values {
namespace {

// Tables of short texts and numbers pin down the length helpers: the predicates that classify a
// text, the parser that splits it into number and unit, the keyword lookups, and the rounding and
// twips arithmetic. Two predicates and the parser run as parameterized suites, so a failing row is
// reported as a test of its own; the other tests loop over local arrays and add the input to the
// failure message. No test shares state with another. The saturation test is the one place where
// parser output flows on into toTwips, as a pair of number and unit.
struct PredicateCase {
  const char* text;
  bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. The quotes keep an empty text or a trailing blank visible in a failure.
void PrintTo(const PredicateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The fixture adds nothing of its own. It exists because TEST_P and INSTANTIATE_TEST_SUITE_P are
// joined by the class name, and isLength and isNumber need separate tables of the same row type.
class IsLengthTest : public testing::TestWithParam<PredicateCase> {};

TEST_P(IsLengthTest, Classifies) {
  EXPECT_EQ(isLength(GetParam().text), GetParam().expected) << GetParam().text;
}

// At least one sign, digit or dot must come before the unit, which is why "-%" passes and "%"
// alone fails. A single leading minus is skipped, so "-1.5em" passes while "--1px" and "+1px" do
// not.
INSTANTIATE_TEST_SUITE_P(Table, IsLengthTest,
                         testing::Values(
                             // every unit the validation knows
                             PredicateCase{"12pt", true}, PredicateCase{"-1.5em", true},
                             PredicateCase{".5in", true}, PredicateCase{"50%", true},
                             PredicateCase{"3mm", true}, PredicateCase{"2cm", true},
                             PredicateCase{"1pc", true}, PredicateCase{"10px", true},
                             // only two unit letters are examined; dots skip like digits
                             PredicateCase{"12pxx", true}, PredicateCase{"3ems", true},
                             PredicateCase{"1.2.3pt", true}, PredicateCase{"-%", true},
                             PredicateCase{".%", true},
                             // not lengths
                             PredicateCase{"", false}, PredicateCase{"0", false},
                             PredicateCase{"12", false}, PredicateCase{"12 pt", false},
                             PredicateCase{"2ex", false}, PredicateCase{"5e", false},
                             PredicateCase{"1p", false}, PredicateCase{"auto", false},
                             PredicateCase{"%", false}, PredicateCase{"-", false},
                             PredicateCase{".", false}, PredicateCase{"+1px", false},
                             PredicateCase{"--1px", false},
                             // letter case counts here; validation lower-cases first
                             PredicateCase{"12PX", false}));

class IsNumberTest : public testing::TestWithParam<PredicateCase> {};

TEST_P(IsNumberTest, Classifies) {
  EXPECT_EQ(isNumber(GetParam().text), GetParam().expected) << GetParam().text;
}

// Blanks are accepted before the digits, even after the minus, but not behind them: "- 5" passes
// and "5 " fails. One dot is allowed and needs no digit beside it, so "." counts as a number while
// "0.5.1" does not.
INSTANTIATE_TEST_SUITE_P(Table, IsNumberTest,
                         testing::Values(PredicateCase{"-5", true}, PredicateCase{"0.5", true},
                                         PredicateCase{".5", true}, PredicateCase{"5.", true},
                                         PredicateCase{".", true}, PredicateCase{"- 5", true},
                                         PredicateCase{" 5", true}, PredicateCase{"", false},
                                         PredicateCase{"-", false}, PredicateCase{"- ", false},
                                         PredicateCase{"1e3", false}, PredicateCase{"+1", false},
                                         PredicateCase{"0.5.1", false},
                                         PredicateCase{"5 ", false}, PredicateCase{"--5", false}));

TEST(DigitsAndIntegers, Classify) {
  // The empty text counts as all digits because no character breaks the rule. isInteger below
  // differs here: it wants at least one digit after the optional minus.
  const PredicateCase digits[] = {{"12", true},  {"", true},     {"007", true},
                                  {"12a", false}, {"-1", false}, {"1.5", false}, {" 1", false}};
  for (const PredicateCase& c : digits) EXPECT_EQ(isDigits(c.text), c.expected) << c.text;

  const PredicateCase integers[] = {{"-3", true},   {"0", true},    {"123", true},
                                    {"-", false},   {"", false},    {"1.5", false},
                                    {"3x", false},  {"--3", false}, {"+3", false}};
  for (const PredicateCase& c : integers) EXPECT_EQ(isInteger(c.text), c.expected) << c.text;
}

// The expected parts of one parsed text. The keyword is empty in each row except those with
// kFontSizeKeyword, and in those the number is 0.
struct ParseCase {
  const char* text;
  double number;
  Unit unit;
  const char* keyword;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseLengthTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLengthTest, GivesNumberUnitAndKeyword) {
  const ParseCase& c = GetParam();
  LengthValue v = parseLength(c.text);
  // This comparison tolerates a few units in the last place. The exact bits are checked by
  // NumbersRoundAsTheDecimalConversionDoes.
  EXPECT_DOUBLE_EQ(v.number, c.number);
  EXPECT_EQ(v.unit, c.unit);
  EXPECT_EQ(v.keywordText, c.keyword);
}

// The parser and isLength do not accept the same texts. "--5px" parses to -5 px although isLength
// refuses a double minus, and "12pts" parses to no unit although isLength looks no further than
// two letters. A caller that needs both answers has to ask both.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseLengthTest,
    testing::Values(ParseCase{"12pt", 12, Unit::kPt, ""}, ParseCase{"-1.5em", -1.5, Unit::kEm, ""},
                    ParseCase{"50%", 50, Unit::kPercent, ""}, ParseCase{"3px", 3, Unit::kPx, ""},
                    ParseCase{"2cm", 2, Unit::kCm, ""}, ParseCase{"4mm", 4, Unit::kMm, ""},
                    ParseCase{"1pc", 1, Unit::kPc, ""}, ParseCase{".5in", 0.5, Unit::kIn, ""},
                    // unit letters compare after lower-casing
                    ParseCase{"12PT", 12, Unit::kPt, ""},
                    // a bare number yields nothing usable
                    ParseCase{"12", 0, Unit::kNone, ""},
                    // the unit text must match whole, the number stays set
                    ParseCase{"12 pt", 12, Unit::kNone, ""},
                    ParseCase{"12pts", 12, Unit::kNone, ""},
                    ParseCase{"2ex", 2, Unit::kNone, ""},
                    // the number as atof reads it, with a "-" just before it
                    ParseCase{"1.2.3pt", 1.2, Unit::kPt, ""},
                    ParseCase{"x-5px", -5, Unit::kPx, ""},
                    ParseCase{"--5px", -5, Unit::kPx, ""},
                    ParseCase{"abc12px", 12, Unit::kPx, ""},
                    ParseCase{".pt", 0, Unit::kPt, ""}, ParseCase{"5.px", 5, Unit::kPx, ""},
                    // keyword sizes keep the text as passed
                    ParseCase{"LARGE", 0, Unit::kFontSizeKeyword, "LARGE"},
                    ParseCase{"xx-small", 0, Unit::kFontSizeKeyword, "xx-small"},
                    ParseCase{"larger", 0, Unit::kNone, ""},
                    ParseCase{"", 0, Unit::kNone, ""}));

TEST(ParseLength, HugeDigitRunsSaturateInTwips) {
  // This is 10 to the power 400, far above the largest double of about 1.8e308. The unit must
  // still be found behind the digits, and the conversion to twips must clamp instead of wrapping.
  const std::string huge = "1" + std::string(400, '0') + "pt";
  LengthValue big = parseLength(huge);
  EXPECT_EQ(big.unit, Unit::kPt);
  EXPECT_EQ(toTwips(big.number, big.unit), std::numeric_limits<int32_t>::max());

  LengthValue negative = parseLength("-" + huge);
  EXPECT_EQ(toTwips(negative.number, negative.unit), std::numeric_limits<int32_t>::min());

  // The opposite end: 10 to the power -401 is below the smallest positive double, so the result
  // has to come out as 0 twips with the unit intact.
  LengthValue tiny = parseLength("0." + std::string(400, '0') + "1pt");
  EXPECT_EQ(tiny.unit, Unit::kPt);
  EXPECT_EQ(toTwips(tiny.number, tiny.unit), 0);
}

// The number of a length is the double that the correctly rounded decimal
// conversion gives, bit for bit, for the short plain numbers as for the
// long ones: random digit runs of 1 to 20 digits around a dot, signed or
// not, each compared with from_chars on the same digits.
TEST(ParseLength, NumbersRoundAsTheDecimalConversionDoes) {
  // The fixed seed and the plain modulo give the same sequence with every standard library, so a
  // failing round can be repeated. The standard distributions would not promise that.
  std::mt19937 random(3);
  for (int round = 0; round < 20000; ++round) {
    const size_t count = 1 + random() % 20;
    // Three times in four the dot lands at 0 to count, otherwise at count + 1, which the loop
    // below never reaches. With count 3, position 0 gives ".123", position 3 gives "123." and
    // position 4 gives no dot.
    const size_t dotAt = random() % 4 != 0 ? random() % (count + 1) : count + 1;
    std::string digits = random() % 2 == 0 ? "-" : "";
    // The loop runs one step past the last digit so that a trailing dot can be written; the second
    // condition keeps that extra step from adding a digit.
    for (size_t i = 0; i <= count; ++i) {
      if (i == dotAt) digits += '.';
      if (i < count) digits += static_cast<char>('0' + random() % 10);
    }
    double expected = 0;
    // The result code can be ignored because count is at least 1, so there is always a digit to
    // convert. The unit is appended only afterwards, for the parser.
    std::from_chars(digits.data(), digits.data() + digits.size(), expected,
                    std::chars_format::fixed);
    const LengthValue length = parseLength(digits + "pt");
    ASSERT_EQ(length.unit, Unit::kPt) << digits;
    // Comparing bits also tells -0.0 from 0.0, which == treats as equal, so a text such as "-0"
    // must keep its sign.
    ASSERT_EQ(std::bit_cast<uint64_t>(length.number), std::bit_cast<uint64_t>(expected)) << digits;
  }
}

TEST(KeywordSizes, FontSizeStepAndBorderWidth) {
  // Letter case is ignored but the whole text must match, so "xx-large " with its blank gives 0.
  // An unknown word and "medium" both give 0, so the step alone cannot tell them apart.
  const std::pair<const char*, int> steps[] = {
      {"xx-small", -3}, {"x-small", -2}, {"Small", -1}, {"medium", 0}, {"large", 1},
      {"x-large", 2},   {"XX-Large", 3}, {"huge", 0},   {"", 0},       {"smaller", 0},
      {"xx-large ", 0}, {"a-text-much-longer-than-any-keyword", 0}};
  for (const auto& [text, step] : steps) EXPECT_EQ(fontSizeStep(text), step) << text;

  // Here 0 means no match, as the three keywords give 2, 4 and 6.
  const std::pair<const char*, int> widths[] = {{"thin", 2},  {"THIN", 2}, {"medium", 4},
                                                {"Thick", 6}, {"thin ", 0}, {"", 0},
                                                {"thick2", 0}};
  for (const auto& [text, pixels] : widths) EXPECT_EQ(borderWidthKeyword(text), pixels) << text;
}

TEST(Rounding, HalvesAwayFromZero) {
  // The last two rows exceed the int32_t range. Converting such a double directly is undefined in
  // C++, so the clamp has to come before the cast.
  const std::pair<double, int32_t> cases[] = {{2.5, 3},  {-2.5, -3}, {0.49, 0}, {-0.49, 0},
                                              {0.0, 0},  {-0.5, -1}, {1.5, 2},  {2.4999, 2},
                                              {1e12, std::numeric_limits<int32_t>::max()},
                                              {-1e12, std::numeric_limits<int32_t>::min()}};
  for (const auto& [x, rounded] : cases) EXPECT_EQ(roundHalfAway(x), rounded) << x;
}

TEST(Rounding, TwipsToPixels) {
  struct Case {
    int32_t twips, dpi, pixels;
  };
  // A pixel is 1440 / dpi twips, thus 15 at 96 dpi. 22 twips are 1.47 pixels and give 1, 23 are
  // 1.53 and give 2. In the last row twips times dpi no longer fits 32 bits, so the product needs
  // a wider type.
  const Case cases[] = {{15, 96, 1},   {20, 96, 1},     {22, 96, 1},  {23, 96, 2},
                        {-23, 96, -2}, {1440, 120, 120}, {0, 96, 0},   {7, 96, 0},
                        {8, 96, 1},    {std::numeric_limits<int32_t>::max(), 96, 143165576}};
  for (const Case& c : cases) {
    EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  }
}

TEST(Twips, ByUnitTruncatedTowardZero) {
  struct Case {
    double number;
    Unit unit;
    int32_t twips;
  };
  // One centimetre is 1440 / 2.54 = 566.9 twips and gives 566; -1 cm gives -566, not -567. Half a
  // pixel is 7.5 twips and gives 7, where roundHalfAway would give 8. Em, percent and no unit give
  // 0 whatever the number. Keyword steps come out negative, and step 1 is 1.2 times step 0.
  const Case cases[] = {
      {1, Unit::kPx, 15},         {12, Unit::kPt, 240},     {1, Unit::kCm, 566},
      {1, Unit::kMm, 56},         {1, Unit::kIn, 1440},     {1, Unit::kPc, 240},
      {0, Unit::kFontSizeKeyword, -220}, {1, Unit::kFontSizeKeyword, -264},
      {2, Unit::kEm, 0},          {50, Unit::kPercent, 0},  {12, Unit::kNone, 0},
      {-1, Unit::kCm, -566},      {0.5, Unit::kPx, 7},      {1.5, Unit::kIn, 2160},
      {1e300, Unit::kPt, std::numeric_limits<int32_t>::max()},
      {-1e300, Unit::kIn, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toTwips(c.number, c.unit), c.twips)
        << c.number << " unit " << static_cast<int>(c.unit);
  }
}

}  // namespace
}  // namespace cssfilter::values
