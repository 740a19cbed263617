/*
 * Converts text between UTF-8, UTF-16LE and Windows-1252, and formats numbers, lengths, masks and
 * colours for display. Reading UTF-8 goes through nextUtf8, which moves its index forward on valid
 * and invalid input alike, so loops over it end. Writing UTF-8 goes through appendUtf8, which
 * leaves range and surrogate checks to its callers. No state is kept between calls.
 */
#include "blocks/text_forms.h"

#include <cstdio>

namespace cssfilter::tools {
namespace {

// Puts six bits into each continuation byte behind a lead byte that tells the length: U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i]; advances i.  Overlong forms,
// surrogates and truncated sequences give kReplacement, consume one byte and
// clear *valid.
uint32_t nextUtf8(std::string_view text, size_t& i, bool* valid = nullptr) {
  const auto b0 = static_cast<uint8_t>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // Steps over one byte only, so the bytes after a bad lead are read afresh: C3 41 gives U+FFFD
  // and then the letter A.
  const auto invalid = [&] {
    ++i;
    if (valid) *valid = false;
    return kReplacement;
  };
  int extra = 0;
  uint32_t cp = 0;
  // The smallest value that needs this many bytes. C0 80 decodes to 0, which is below 0x80, and so
  // is refused as overlong.
  uint32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return invalid();
  }
  // The sum is the index of the sequence's last byte, so a sum equal to the size already lies past
  // the end.
  if (i + extra >= text.size()) return invalid();
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) return invalid();
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid();
  i += extra + 1;
  return cp;
}

// Windows-1252 is Latin-1 but for the printable characters at 0x80 to 0x9F.
constexpr uint16_t k80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string codePointToUtf8(uint32_t cp) {
  std::string out;
  appendUtf8(out, cp);
  return out;
}

bool isValidUtf8(std::string_view text) {
  bool valid = true;
  // Stops at the first bad sequence; an empty text counts as valid.
  for (size_t i = 0; i < text.size() && valid;) nextUtf8(text, i, &valid);
  return valid;
}

char16_t windows1252ToUnicode(uint8_t byte) {
  // Outside the table the byte value is the code point: 0xE9 gives U+00E9, but 0x80 gives U+20AC.
  return byte >= 0x80 && byte <= 0x9F ? k80To9F[byte - 0x80] : char16_t{byte};
}

bool windows1252Holds(uint32_t cp) {
  // Code points from 0x80 to 0x9F are left to the table, which holds U+0081 but not U+0080.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return true;
  for (const uint16_t c : k80To9F) {
    if (c == cp) return true;
  }
  return false;
}

std::string utf16ToUtf8(const uint8_t* data, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    // Built from single bytes, so the data needs no alignment and the machine's byte order does
    // not matter.
    uint32_t u = data[2 * i] | (data[2 * i + 1] << 8);
    if (u == 0) break;
    // A high surrogate without a low one after it falls through to U+FFFD, and the unit that
    // follows is then read on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const uint32_t lo = data[2 * i + 2] | (data[2 * i + 3] << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
        // U+1F600. The extra step over i skips the low half.
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = nextUtf8(text, i);
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string hostAnsiToUtf8(const uint8_t* data, size_t length) {
  size_t n = 0;
  while (n < length && data[n] != 0) ++n;
  const std::string_view raw(reinterpret_cast<const char*>(data), n);
  // UTF-8 has to be tried first, because every byte reads as something in Windows-1252 and that
  // reading would never fail.
  if (isValidUtf8(raw)) return std::string(raw);
  std::string out;
  for (const char c : raw) appendUtf8(out, windows1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string formatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// A point is 20 twips; dividing by a double keeps the fraction, so 230 twips give 11.5pt.
std::string pointsText(int32_t twips) { return formatNumber(twips / 20.0) + "pt"; }

std::string lengthText(int32_t twips) {
  return pointsText(twips) + " (" + std::to_string(twips) + " twips)";
}

// The digit count is a minimum: 0x12345 with four digits still prints all five.
std::string hexText(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

// The lowest byte comes out first and the top byte is ignored, so 0x000000FF gives #FF0000. The
// buffer fits exactly: the sign, six digits and the NUL.
std::string colorText(uint32_t colorref) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colorref & 0xFF, (colorref >> 8) & 0xFF,
                (colorref >> 16) & 0xFF);
  return buffer;
}

}  // namespace cssfilter::tools
