// Windows-1252 conversion in both directions and the buffer-size rules.
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/win32_services.h"

namespace {

std::u16string toWide(const std::string& bytes) {
  std::u16string out(bytes.size(), u'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(n, static_cast<int>(bytes.size()));
  return out;
}

std::string toAnsi(const std::u16string& units) {
  std::string out(units.size(), '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(units.size()),
                                    out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  EXPECT_EQ(n, static_cast<int>(units.size()));
  return out;
}

TEST(CodePage, BytesMapToTheirCodePoints) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  };
  const Case cases[] = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
      {0x82, 0x201A}, {0x83, 0x0192}, {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8D, 0x008D},
      {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x96, 0x2013},
      {0x99, 0x2122}, {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178},
      {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(toWide(byte), std::u16string(1, c.unit)) << std::hex << int{c.byte};
    EXPECT_EQ(toAnsi(std::u16string(1, c.unit)), byte) << std::hex << int{c.byte};
  }
}

TEST(CodePage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(toAnsi(toWide(all)), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeLookAlikesOrTheDefault) {
  // Best fit, as Windows converts: A with macron becomes "A", pi "p"; the C1
  // controls that 1252 assigns elsewhere, ideographs and surrogates have no
  // look-alike and give one mark per unit.
  const std::u16string text = u"a\u0100b\u0080\u4E2D\U0001F600c\u03C0\uFF21\u3000";
  EXPECT_EQ(toAnsi(text), "aAb???" "?cpA ");

  int usedDefault = -1;
  char out[8] = {};
  const char16_t pi[] = u"\u03C0=\u4E2D";
  // A look-alike is no use of the default character.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, pi, 2, out, 8, "#", &usedDefault), 2);
  EXPECT_EQ(std::string(out, 2), "p=");
  EXPECT_EQ(usedDefault, 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, pi, 3, out, 8, "#", &usedDefault), 3);
  EXPECT_EQ(std::string(out, 3), "p=#");
  EXPECT_EQ(usedDefault, 1);
  // Without best fit every character outside the code page is the default.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, pi, 3, out, 8, "#", &usedDefault),
            3);
  EXPECT_EQ(std::string(out, 3), "#=#");
  EXPECT_EQ(usedDefault, 1);
  const char16_t page[] = u"\u20AC\u0178\u00E9\u0081";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, page, 4, out, 8, "#", &usedDefault),
            4);
  EXPECT_EQ(std::string(out, 4), "\x80\x9F\xE9\x81");
  EXPECT_EQ(usedDefault, 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ok", 2, out, 8, nullptr, &usedDefault), 2);
  EXPECT_EQ(usedDefault, 0);
}

TEST(CodePage, SizeRulesFollowWindows) {
  char16_t wide[8];
  char narrow[8];
  // Length -1 counts the terminator and converts it.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8), 4);
  EXPECT_EQ(wide[3], 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, narrow, 8, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(narrow), "abc");
  // An explicit length does not add a terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, nullptr, 0), 2);
  // Exactly enough room works, one unit less fails.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 3), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, narrow, 3, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, narrow, 3, nullptr, nullptr), 0);
  // Invalid calls fail with 0.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -2, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, -1), 0);
  EXPECT_EQ(MultiByteToWideChar(1251, 0, "abc", 3, wide, 8), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 0, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, 3, narrow, 8, nullptr, nullptr), 0);
  // The code page may be named by number.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "\x80", 1, wide, 8), 1);
  EXPECT_EQ(wide[0], 0x20AC);
  // Every byte is defined, so strict conversion accepts them all.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\x81\x8D\x8F\x90\x9D", 5, wide, 8),
            5);
}

TEST(CodePage, CompareIsZeroOnlyForIdenticalTexts) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"Heading 1", "Heading 1", 0}, {"", "", 0},        {"abc", "abd", -1},
      {"abd", "abc", 1},             {"ab", "abc", -1},  {"abc", "ab", 1},
      {"a", "B", -1},                {"B", "a", 1},      {"a", "A", -1},
      {"A", "a", 1},                 {nullptr, nullptr, 0}, {nullptr, "a", -1},
      {"a", nullptr, 1},
  };
  for (const Case& c : cases) {
    const int r = lstrcmpA(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign)
        << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
  }
}

}  // namespace
