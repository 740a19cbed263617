// How the tool turns the bytes of a style sheet file into the text it hands
// to VQ_Import, as a host that reads files would.
//
// The filter takes 8-bit text in the ANSI code page (Windows-1252) or UTF-16
// behind a byte-order mark.  Most style sheets are saved as UTF-8, which the
// filter would read byte by byte as 1252 ("Ã©" for "é"), so the tool turns
// UTF-8 into UTF-16 first, the way a host does when it loads a file.
#ifndef CSSFILTER_TOOLS_CLI_TEXT_ENCODING_H_
#define CSSFILTER_TOOLS_CLI_TEXT_ENCODING_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter::cli {

enum class TextEncoding {
  kAuto,   // a UTF-16 mark; else a UTF-8 mark or valid UTF-8 with non-ASCII bytes; else ANSI
  kUtf8,   // UTF-8, with or without its mark
  kAnsi,   // 8-bit Windows-1252 text
  kUtf16,  // UTF-16 by its mark, little-endian without one
};

// "auto", "utf-8", "ansi", "utf-16" (also "utf8", "utf16"); empty otherwise.
std::optional<TextEncoding> parseTextEncoding(std::string_view name);

struct ImportText {
  // What VQ_Import gets: 8-bit text, or UTF-16 behind its mark, followed by
  // four zero bytes (a NUL byte or a NUL unit, whatever the length).
  std::vector<uint8_t> bytes;
  // The characters the filter reads (up to the first NUL), before its
  // conversion to the code page; for messages about the text.
  std::u16string characters;
  bool utf16 = false;      // `bytes` carries a UTF-16 mark
  bool emptyFile = false;  // the file holds no byte at all
  // How the text was read, e.g. "read as UTF-8 (valid UTF-8 with non-ASCII
  // characters), handed to the filter as UTF-16".
  std::string form;
  // Every character is ASCII: whichever form the file had, the filter reads
  // the same text, and there is nothing to say about the choice.
  bool plainAscii = true;
  // What the filter will not see as the file holds it: a NUL before the end,
  // characters that Windows-1252 cannot hold, a UTF-8 mark read as ANSI.
  std::vector<std::string> warnings;
};

// Reads `file` (named `name` in messages) as `encoding`.  Throws
// ToolError(kExitInputUnreadable) when --encoding utf-8 is asked for and the
// bytes are not UTF-8.
ImportText decodeImportText(std::span<const uint8_t> file, TextEncoding encoding,
                            const std::string& name);

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_TEXT_ENCODING_H_
