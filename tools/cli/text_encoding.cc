/*
 * Turns the raw bytes of a style sheet file into the bytes the filter is given, the characters it
 * reads from them and the warnings to show. decodeImportText settles the encoding and hands the
 * file to fromUtf16, fromUtf8 or fromAnsi, which fill in the bytes, the form sentence and the
 * characters, cut at the first NUL by upToNul. Back in decodeImportText, the flags and the closing
 * zero bytes are added to whichever result came back. fromUtf8 does not test its input, so the
 * checks in decodeImportText have to come first.
 */
#include "cli/text_encoding.h"

#include <algorithm>

#include "blocks/text_forms.h"
#include "cli/tool_error.h"

namespace cssfilter::cli {
namespace {

using tools::codePointToUtf8;

// U+FEFF in UTF-8. Its three bytes are the 3 in the subspan(3) calls and in the offsets below, so
// these change together.
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
// How many characters the code-page warning names before it only counts.
constexpr size_t kNamedCharacters = 5;

// The size test has to come first: std::equal reads as many bytes as prefix has and would run past
// the end of a shorter file.
bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// FF FE marks little-endian, FE FF big-endian; a file of one byte has no mark.
bool hasUtf16Mark(std::span<const uint8_t> b) {
  return b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
}

// True for an empty file too, which is how kAuto brings one to fromAnsi.
bool allAscii(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; });
}

// A view of the same memory, not a copy, so bytes must outlive it.
std::string_view asText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// "4E2D": hexText without its "0x".
std::string hex(uint32_t value, int digits) { return tools::hexText(value, digits).substr(2); }

// The offset of the first invalid UTF-8 sequence: the prefix before it is
// the longest valid one.
size_t firstInvalidUtf8(std::string_view text) {
  // good is where the next character starts; the text before it has been checked. For 61 C3 28,
  // "a" moves it to 1, neither C3 nor C3 28 is valid, and 1 is returned.
  size_t good = 0;
  for (size_t step = 1; good < text.size(); step = 1) {
    while (good + step <= text.size() && step <= 4 &&
           !tools::isValidUtf8(text.substr(good, step))) {
      ++step;
    }
    // No length from 1 to 4 gave a valid character, or the text ended first. A character cut off
    // at the end is thus reported at its lead byte.
    if (step > 4 || good + step > text.size()) return good;
    good += step;
  }
  return good;
}

// Low byte first whatever the host's byte order, so 0xFEFF becomes FF FE.
void appendUnit(std::vector<uint8_t>& out, char16_t unit) {
  out.push_back(static_cast<uint8_t>(unit));
  out.push_back(static_cast<uint8_t>(unit >> 8));
}

// UTF-16 little-endian behind its mark.
std::vector<uint8_t> utf16Bytes(std::u16string_view units) {
  std::vector<uint8_t> out;
  out.reserve(2 * units.size() + 2);
  appendUnit(out, 0xFEFF);
  for (const char16_t u : units) appendUnit(out, u);
  return out;
}

// The units of UTF-16 bytes after their mark (or from the start without
// one, little-endian); an odd last byte is dropped, as the filter reads
// whole units.
std::u16string unitsOf(std::span<const uint8_t> bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Testing i + 1 keeps the second read inside the span and leaves out an odd last byte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The bytes 4E 2D give 0x4E2D as big-endian and 0x2D4E as little-endian.
    units.push_back(bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                              : static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  return units;
}

// One unit for each byte, so an index into the result is also an offset in the file; fromAnsi
// relies on this for the NUL's offset.
std::u16string widened1252(std::span<const uint8_t> bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const uint8_t b : bytes) out.push_back(tools::windows1252ToUnicode(b));
  return out;
}

// The characters up to the first NUL, which is where the filter stops; a
// warning gives the NUL's offset in the file.
std::u16string upToNul(std::u16string units, size_t nulOffset, const std::string& name,
                       std::vector<std::string>& warnings) {
  // nulOffset counts only if a NUL is found here. Without one the callers compute it from npos,
  // and the meaningless result is not read.
  const size_t nul = units.find(u'\0');
  if (nul != std::u16string::npos) {
    warnings.push_back(name + " holds a NUL character at offset " + std::to_string(nulOffset) +
                       "; the filter reads the text only up to there");
    units.resize(nul);
  }
  return units;
}

// The filter converts UTF-16 text to Windows-1252, and a character that the
// code page cannot hold becomes "?" there.
void warnAboutCodePage(const std::u16string& units, const std::string& name,
                       std::vector<std::string>& warnings) {
  // Counts occurrences, so a character that appears twice counts twice and may be named twice.
  size_t count = 0;
  std::string named;
  size_t line = 1;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    if (cp == u'\n') ++line;
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. The low half is then skipped so that the pair counts once. A half without its
    // partner stays as it is.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (tools::windows1252Holds(cp)) continue;
    if (++count <= kNamedCharacters) {
      if (!named.empty()) named += ", ";
      named += "U+" + hex(cp, 4);
      // Control characters and lone surrogates are given by number alone: the first would disturb
      // the message, the second have no UTF-8 form.
      if (cp >= 0x20 && !(cp >= 0xD800 && cp <= 0xDFFF)) named += " " + codePointToUtf8(cp);
      named += " (line " + std::to_string(line) + ")";
    }
  }
  if (count == 0) return;
  // The count goes on after the names stop: seven such characters give "7 characters have", five
  // names and ", ...".
  warnings.push_back(name + ": " + std::to_string(count) +
                     (count == 1 ? " character has" : " characters have") +
                     " no place in the filter's code page (Windows-1252) and reach it as \"?\": " +
                     named + (count > kNamedCharacters ? ", ..." : ""));
}

ImportText fromUtf16(std::span<const uint8_t> file, const std::string& name) {
  ImportText t;
  t.utf16 = true;
  const bool marked = hasUtf16Mark(file);
  const bool bigEndian = marked && file[0] == 0xFE;
  std::u16string units = unitsOf(marked ? file.subspan(2) : file, bigEndian);
  if (marked) {
    // A marked file is handed over unchanged, big-endian or not; units serves only for the
    // characters and warnings.
    t.bytes.assign(file.begin(), file.end());
    t.form = std::string("read as UTF-16 ") + (bigEndian ? "big" : "little") +
             "-endian (by its byte-order mark)";
  } else {
    // Rebuilt with a mark in front, since the filter knows UTF-16 by its mark.
    t.bytes = utf16Bytes(units);
    t.form = "read as UTF-16 little-endian (--encoding utf-16, no byte-order mark)";
  }
  // Searched before the call below, because std::move(units) may empty units before the other
  // arguments are evaluated.
  const size_t nul = units.find(u'\0');
  // Two bytes for each unit, plus the mark: in FF FE 61 00 00 00 the NUL is unit 1, at offset 2 +
  // 2 = 4.
  t.characters = upToNul(std::move(units), (marked ? 2 : 0) + 2 * nul, name, t.warnings);
  warnAboutCodePage(t.characters, name, t.warnings);
  return t;
}

ImportText fromUtf8(std::span<const uint8_t> file, const std::string& name, const char* why) {
  const bool marked = startsWith(file, kUtf8Mark);
  const std::span<const uint8_t> body = marked ? file.subspan(3) : file;
  ImportText t;
  t.utf16 = true;
  std::u16string units = tools::utf8ToUtf16(asText(body));
  // The UTF-8 mark was left out of body; utf16Bytes puts the UTF-16 mark in its place.
  t.bytes = utf16Bytes(units);
  t.form = std::string("read as UTF-8 (") + (marked ? "by its byte-order mark" : why) +
           "), handed to the filter as UTF-16";
  // Searched in the bytes, not in units, since the two count differently: after "é" a NUL is unit
  // 1 but byte 2.
  const size_t nul = asText(body).find('\0');
  t.characters = upToNul(std::move(units), (marked ? 3 : 0) + nul, name, t.warnings);
  warnAboutCodePage(t.characters, name, t.warnings);
  return t;
}

ImportText fromAnsi(std::span<const uint8_t> file, const std::string& name, const char* why) {
  ImportText t;
  if (hasUtf16Mark(file)) {
    // The filter would take these bytes for a UTF-16 mark; handed over as
    // UTF-16, "ÿþ" stays what the 8-bit text says.
    t.utf16 = true;
    std::u16string units = widened1252(file);
    t.bytes = utf16Bytes(units);
    t.form = std::string("read as 8-bit ANSI text, Windows-1252 (") + why +
             "), handed to the filter as UTF-16 because it starts with the bytes of a UTF-16 mark";
    const size_t nul = units.find(u'\0');
    t.characters = upToNul(std::move(units), nul, name, t.warnings);
    return t;
  }
  // The file's own bytes go to the filter; the widened copy below is only for messages.
  t.bytes.assign(file.begin(), file.end());
  t.form = std::string("read as 8-bit ANSI text, Windows-1252 (") + why + ")";
  std::u16string units = widened1252(file);
  const size_t nul = units.find(u'\0');
  t.characters = upToNul(std::move(units), nul, name, t.warnings);
  // Reached with --encoding ansi, or under kAuto when the bytes after the mark are not valid
  // UTF-8.
  if (startsWith(file, kUtf8Mark)) {
    t.warnings.push_back(name + " starts with a UTF-8 byte-order mark; read as ANSI text, the "
                                "filter takes those bytes as part of the first selector");
  }
  return t;
}

}  // namespace

// Names must match exactly, in lower case; an empty name gives nullopt.
std::optional<TextEncoding> parseTextEncoding(std::string_view name) {
  if (name == "auto") return TextEncoding::kAuto;
  if (name == "utf-8" || name == "utf8") return TextEncoding::kUtf8;
  if (name == "ansi") return TextEncoding::kAnsi;
  if (name == "utf-16" || name == "utf16") return TextEncoding::kUtf16;
  return std::nullopt;
}

ImportText decodeImportText(std::span<const uint8_t> file, TextEncoding encoding,
                            const std::string& name) {
  ImportText t;
  switch (encoding) {
    case TextEncoding::kUtf16:
      t = fromUtf16(file, name);
      break;
    case TextEncoding::kAnsi:
      t = fromAnsi(file, name, "--encoding ansi");
      break;
    case TextEncoding::kUtf8: {
      const std::span<const uint8_t> body = startsWith(file, kUtf8Mark) ? file.subspan(3) : file;
      if (!tools::isValidUtf8(asText(body))) {
        // The search ran on body, so a mark that was cut off is added back: EF BB BF 61 FF fails
        // at 1 in body and at 4 in the file, and file[4] is the byte to name.
        const size_t at = firstInvalidUtf8(asText(body)) + (body.size() < file.size() ? 3 : 0);
        throw ToolError(kExitInputUnreadable,
                        "cannot read " + name + " as UTF-8: byte 0x" + hex(file[at], 2) +
                            " at offset " + std::to_string(at) +
                            " is not part of a UTF-8 character (--encoding ansi reads it as "
                            "Windows-1252)");
      }
      t = fromUtf8(file, name, "--encoding utf-8");
      break;
    }
    case TextEncoding::kAuto:
      // The order decides: marks come before guesses, and text that is plain ASCII falls through
      // to ANSI, where it reads the same as in UTF-8.
      if (hasUtf16Mark(file)) {
        t = fromUtf16(file, name);
      } else if (startsWith(file, kUtf8Mark) && tools::isValidUtf8(asText(file.subspan(3)))) {
        t = fromUtf8(file, name, "by its byte-order mark");
      } else if (!allAscii(file) && tools::isValidUtf8(asText(file))) {
        t = fromUtf8(file, name, "valid UTF-8 with non-ASCII characters");
      } else {
        t = fromAnsi(file, name, "not UTF-8");
      }
      break;
  }
  t.emptyFile = file.empty();
  // Looks only at what precedes the first NUL; without any characters it is true.
  t.plainAscii = std::all_of(t.characters.begin(), t.characters.end(),
                             [](char16_t c) { return c < 0x80; });
  // Four zeros, so that an odd length works too: the last byte pairs with the first zero, and the
  // next two still form a NUL unit.
  t.bytes.insert(t.bytes.end(), 4, 0);
  return t;
}

}  // namespace cssfilter::cli
