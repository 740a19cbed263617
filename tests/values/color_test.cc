// Colour recognition, colour parsing and the colour name table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "values/color.h"
#include "values/color_names.h"

namespace cssfilter::values {
namespace {

// Checks the colour code at two levels that have to agree: the table that maps lower-case names to
// "#rrggbb" text, and the functions that recognise or convert a value as a style sheet writes it.
// The parse rows feed one parameterised test, and a row gives both results for its input: the
// number returned and the alpha text left behind. The other tests call component parsing,
// recognition, token splitting and name lookup directly. System colours are compared with what the
// platform reports during the run, so no fixed values are expected for them.
struct ParseCase {
  const char* text;
  int32_t color;  // blue in the high byte, -1 for no colour
  const char* alpha;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// ParseCase. A failing row is then reported by its text instead of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseColorTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseColorTest, GivesColorAndAlpha) {
  const ParseCase& c = GetParam();
  // Starts non-empty so that a row expecting "" proves that parseColor clears the string, on
  // failure as well as for a colour without alpha.
  std::string alpha = "left over";
  EXPECT_EQ(parseColor(c.text, alpha), c.color);
  EXPECT_EQ(alpha, c.alpha);
}

// Three or six characters must follow the '#' once trailing spaces are dropped. Three are doubled:
// "#1a2" is 11 AA 22 and comes out as 0x22AA11. In "#12345g" reading stops at 0x012345, so red is
// 01, green 23 and blue 45. "#-12345" is negated and cut to 24 bits, FEDCBB, which gives 0xBBDCFE.
INSTANTIATE_TEST_SUITE_P(
    Hex, ParseColorTest,
    testing::Values(ParseCase{"#ff0000", 0x0000FF, ""}, ParseCase{"#F00", 0x0000FF, ""},
                    ParseCase{"#FF8000", 0x0080FF, ""}, ParseCase{"#1a2", 0x22AA11, ""},
                    ParseCase{"#336699  ", 0x996633, ""},
                    // read like strtol with base 16: stops at the first non-digit,
                    // takes white space, a sign and "0x" in front
                    ParseCase{"#12345g", 0x452301, ""}, ParseCase{"#0x1234", 0x341200, ""},
                    ParseCase{"# 12345", 0x452301, ""}, ParseCase{"#-12345", 0xBBDCFE, ""},
                    ParseCase{"#12345", -1, ""}, ParseCase{"#1234567", -1, ""},
                    ParseCase{"#", -1, ""}, ParseCase{"", -1, ""}, ParseCase{"   ", -1, ""}));

// Letter case and trailing spaces do not matter, but a leading space makes the name unknown.
// "graytext" fails because the table spells that row "greytext".
INSTANTIATE_TEST_SUITE_P(
    Names, ParseColorTest,
    testing::Values(ParseCase{"red", 0x0000FF, ""}, ParseCase{"Red", 0x0000FF, ""},
                    ParseCase{"RED ", 0x0000FF, ""}, ParseCase{"navy", 0x800000, ""},
                    ParseCase{"aliceblue", 0xFFF8F0, ""},
                    ParseCase{"LightGoldenrodYellow", 0xD2FAFA, ""},
                    // the two rows that keep their historical values
                    ParseCase{"mediumpurple", 0xD87093, ""},
                    ParseCase{"palevioletred", 0x9370D8, ""},
                    ParseCase{"transparent", -1, ""}, ParseCase{"graytext", -1, ""},
                    ParseCase{"buttonshadow", -1, ""}, ParseCase{" red", -1, ""}));

// Components may be separated by commas, spaces or both, and too large a number is held at 255.
// The count must fit the prefix: three for "rgb", four for "rgba", whose last part is returned in
// lower case. In "rgb(1,2,3) x)" the last bracket closes, so the text inside is "1,2,3) x" and the
// parse fails.
INSTANTIATE_TEST_SUITE_P(
    Functions, ParseColorTest,
    testing::Values(ParseCase{"rgb(255, 128, 0)", 0x0080FF, ""},
                    ParseCase{"rgb(255,128,0)", 0x0080FF, ""},
                    ParseCase{"rgb( 255 128 0 )", 0x0080FF, ""},
                    ParseCase{"RGB(1,2,3)", 0x030201, ""},
                    ParseCase{"rgb(100%, 50%, 0%)", 0x007FFF, ""},
                    ParseCase{"rgb(1%,3%,200%)", 0xFF0803, ""},
                    ParseCase{"rgba(0, 0, 255, 0.5)", 0xFF0000, "0.5"},
                    ParseCase{"RGBA(0,0,0,Half)", 0x000000, "half"},
                    ParseCase{"rgb(0, 0, 255, 0.5)", -1, ""}, ParseCase{"rgba(0, 0, 255)", -1, ""},
                    ParseCase{"rgb(300, 0, 0)", 0x0000FF, ""},
                    ParseCase{"rgb(99999999999999, 0, 0)", 0x0000FF, ""},
                    ParseCase{"rgb(1.5, 0, 0)", -1, ""}, ParseCase{"rgb(-5, 0, 0)", -1, ""},
                    ParseCase{"rgb(+5, 0, 0)", -1, ""},
                    // an unclosed bracket runs to the end; the last one closes
                    ParseCase{"rgb(255, 0, 0", 0x0000FF, ""},
                    ParseCase{"rgb(1,2,3) x)", -1, ""},
                    // an alpha is only written once the colour is whole
                    ParseCase{"rgba(1, x, 3, 0.5)", -1, ""}, ParseCase{"rgb(", -1, ""},
                    ParseCase{"rgbxyz", -1, ""}, ParseCase{"rgb", -1, ""}));

TEST(ParseColorComponent, BytesAndFailures) {
  struct Case {
    const char* text;
    int byte;  // -1 for failure
  };
  // Percentages go to the nearest byte: 1% is 2.55 and gives 3, while 50% is 127.5 and gives 127.
  // No digits at all count as 0, but a sign, a point or a trailing space is a failure.
  const Case cases[] = {{"0", 0},     {"255", 255}, {"256", 255}, {"99999999999", 255},
                        {"50%", 127}, {"1%", 3},    {"100%", 255}, {"101%", 255},
                        {"0%", 0},    {"%", 0},     {"", 0},      {"-5", -1},
                        {"1.5", -1},  {"+5", -1},   {"5%%", -1},  {"5 ", -1}};
  for (const Case& c : cases) {
    std::optional<uint8_t> byte = parseColorComponent(c.text);
    if (c.byte < 0) {
      EXPECT_FALSE(byte.has_value()) << c.text;
    } else {
      ASSERT_TRUE(byte.has_value()) << c.text;
      EXPECT_EQ(*byte, c.byte) << c.text;
    }
  }
}

TEST(IsColor, QuickTest) {
  // Recognition is looser and stricter than parsing. "rgbxyz" passes on its prefix alone though
  // parseColor refuses it, while "RGB(1,2,3)" fails here, because the prefix must be lower case,
  // yet parses.
  const std::pair<const char*, bool> cases[] = {
      {"rgbxyz", true},      {"rgb(1,2,3)", true},   {"#abc", true},     {"#AABBCC  ", true},
      {"Tan", true},         {"greytext", true},     {"windowtext", true}, {"#12g", false},
      {"#abcd", false},      {"#f", false},          {"rg", false},      {"transparent", false},
      {"RGB(1,2,3)", false}, {"graytext", false},    {"inactivecaptiontext", false},
      {"", false},           {"red important", false}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(isColor(text), expected) << text;
}

TEST(SplitTokens, SkipsEveryDelimiterRun) {
  using Tokens = std::vector<std::string_view>;
  // The second argument is a set of single characters, not one separator string, so the space in
  // "b c" splits as well.
  EXPECT_EQ(splitTokens(",a,,b c,", ", "), (Tokens{"a", "b", "c"}));
  EXPECT_EQ(splitTokens("", ", "), Tokens{});
  EXPECT_EQ(splitTokens(",,  ,", ", "), Tokens{});
  EXPECT_EQ(splitTokens("Arial, Times New Roman", ","), (Tokens{"Arial", " Times New Roman"}));
}

TEST(ColorNames, TableShape) {
  const std::vector<ColorName>& table = colorNames();
  ASSERT_EQ(table.size(), 173u);
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = 0; j < i; ++j) EXPECT_NE(table[j].name, table[i].name);
    // Has to be a reference: the lookup below is expected to return the address of the table's own
    // string, which a copy would not have.
    const std::string& text = table[i].text;
    ASSERT_EQ(text.size(), 7u) << table[i].name;
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef", 1), std::string::npos) << text;
    EXPECT_EQ(colorNameText(table[i].name), &text);
  }
  EXPECT_EQ(colorNameText("Red"), nullptr);  // callers lower-case first
  ASSERT_NE(findColorName("Red"), nullptr);
  EXPECT_EQ(*findColorName("Red"), "#ff0000");
  EXPECT_EQ(colorNameText(""), nullptr);
}

TEST(ColorNames, KeywordRows) {
  const std::pair<const char*, const char*> rows[] = {
      {"aliceblue", "#f0f8ff"},     {"darkgrey", "#a9a9a9"},  {"fuchsia", "#ff00ff"},
      {"mediumpurple", "#9370d8"},  {"palevioletred", "#d87093"},
      {"rebeccapurple", nullptr},   {"yellowgreen", "#9acd32"}};
  for (const auto& [name, text] : rows) {
    const std::string* found = colorNameText(name);
    if (text == nullptr) {
      EXPECT_EQ(found, nullptr) << name;
    } else {
      ASSERT_NE(found, nullptr) << name;
      EXPECT_EQ(*found, text) << name;
    }
  }
}

TEST(ColorNames, SystemRowsComeFromThePlatform) {
  const std::pair<const char*, int> rows[] = {
      {"activeborder", 10},    {"activecaption", 2},     {"appworkspace", 12},
      {"background", 1},       {"buttonface", 15},       {"buttonhighlight", 20},
      {"buttontext", 18},      {"captiontext", 9},       {"greytext", 17},
      {"highlight", 13},       {"highlighttext", 14},    {"inactiveborder", 11},
      {"inactivecaption", 3},  {"infobackground", 24},   {"infotext", 23},
      {"menu", 4},             {"menutext", 7},          {"scrollbar", 0},
      {"threeddarkshadow", 21}, {"threedface", 15},      {"threedhighlight", 20},
      {"threedlightshadow", 22}, {"threedshadow", 16},   {"window", 5},
      {"windowframe", 6},      {"windowtext", 8}};
  for (const auto& [name, index] : rows) {
    uint32_t c = platform::sysColor(index);
    char expected[16];
    // The platform value has red in the low byte, so the bytes are written lowest first: 0x0080FF
    // becomes "#ff8000".
    std::snprintf(expected, sizeof expected, "#%02x%02x%02x", c & 0xff, (c >> 8) & 0xff,
                  (c >> 16) & 0xff);
    const std::string* found = colorNameText(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(*found, expected) << name;
    std::string alpha;
    EXPECT_EQ(parseColor(name, alpha), static_cast<int32_t>(c & 0xffffff)) << name;
  }
}

TEST(ColorNames, ConcurrentReaders) {
  // The table is read-only after load: readers on many threads need no lock.
  std::vector<std::thread> threads;
  // One counter per thread, sized before any thread starts. Each thread writes its own element, so
  // the counters need no lock either.
  std::vector<int> mismatches(8, 0);
  for (size_t t = 0; t < mismatches.size(); ++t) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&mismatches, t] {
      std::string alpha;
      for (int i = 0; i < 2000; ++i) {
        if (parseColor("Tomato", alpha) != 0x4763FF) ++mismatches[t];
        if (!isColor("steelblue")) ++mismatches[t];
      }
    });
  }
  // Joining comes before the counters are read; without it the reads would race with the threads.
  for (std::thread& thread : threads) thread.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace cssfilter::values
