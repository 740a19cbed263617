// Text of the ANSI code page as UTF-16, the form host names take.
#ifndef CSSFILTER_IMPORT_ANSI_TEXT_H_
#define CSSFILTER_IMPORT_ANSI_TEXT_H_

#include <string>
#include <string_view>

namespace cssfilter::import {

// True when every byte of text is below 128.  Every ANSI code page keeps
// the ASCII range as it is, and selector texts are nearly always ASCII:
// widening those directly saves two platform calls per style name.
bool isAscii(std::string_view text);

// Writes the UTF-16LE bytes of an ASCII text and its terminator, all
// 2 * (text.size() + 1) of them, to wide and gives true; gives false at the
// first byte of 128 or more, with wide written only in part.  The record
// name of an ASCII text, made without a platform call.
bool widenAsciiInto(std::string_view text, char* wide);

// Converts text and its terminating NUL from the ANSI code page into UTF-16
// units, terminator included, replacing the contents of out.  Gives false
// (out empty) when the platform cannot convert the text.
bool widenAnsi(const std::string& text, std::u16string& out);

// The same conversion written as UTF-16LE bytes, terminator included (the
// form of a record name); out is replaced.  Gives false (out empty) when the
// platform cannot convert the text.
bool ansiToUtf16LeBytes(std::string_view text, std::string& out);
// The same, and ascii tells whether text is ASCII (every byte below 128),
// which the conversion finds out on the way.
bool ansiToUtf16LeBytes(std::string_view text, std::string& out, bool& ascii);

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_ANSI_TEXT_H_
