// The forms in which the tool shows host values to a person.
#ifndef CSSFILTER_TOOLS_BLOCKS_TEXT_FORMS_H_
#define CSSFILTER_TOOLS_BLOCKS_TEXT_FORMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cssfilter::tools {

// UTF-16LE units at `data` (count units, stopping at a NUL unit) as UTF-8.
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const uint8_t* data, size_t units);
// One character as UTF-8.
std::string codePointToUtf8(uint32_t cp);
// UTF-8 text as UTF-16 units; invalid bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// truncated sequences).
bool isValidUtf8(std::string_view text);
// The Unicode character of a Windows-1252 byte (the host's usual ANSI code
// page); the five bytes 1252 leaves undefined give the C1 control of the same
// number, as Windows maps them.
char16_t windows1252ToUnicode(uint8_t byte);
// True when Windows-1252 has a byte for the character `cp`.
bool windows1252Holds(uint32_t cp);
// 8-bit text from the host (up to `length` bytes, stopping at a NUL) as
// UTF-8: kept as it is when it already is valid UTF-8, otherwise read as
// Windows-1252, so that any byte shows as some character.
std::string hostAnsiToUtf8(const uint8_t* data, size_t length);

// printf's %g: 12, 11.5, -4.5, 0.05.
std::string formatNumber(double value);
// "14pt" for 280 twips.
std::string pointsText(int32_t twips);
// "12pt (240 twips)".
std::string lengthText(int32_t twips);
// "0x0045" with `digits` hexadecimal digits.
std::string hexText(uint32_t value, int digits);
// A COLORREF (red in the lowest byte) as "#RRGGBB".
std::string colorText(uint32_t colorref);

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_TEXT_FORMS_H_
