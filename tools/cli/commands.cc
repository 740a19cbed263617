/*
 * Carries out the tool's import, export, pack, roundtrip, dump and info commands. Those that take
 * an input read it whole, check that it is the right kind, run it through the filter or the tool's
 * own packer and decoder, and write the result to standard output or to a file. Failures
 * recognised here are thrown as ToolError with an exit code and a message, while warnings and
 * notes go to standard error so that they cannot mix with the result. Roundtrip chains the import,
 * pack and export helpers in memory. Where OutputFile is used directly, commit comes after the
 * last step that can throw a ToolError here.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "blocks/decoder.h"
#include "blocks/document_pack.h"
#include "blocks/render.h"
#include "blocks/style_names.h"
#include "cli/files.h"
#include "cli/global_block.h"
#include "cli/system.h"
#include "cli/text_encoding.h"
#include "cli/tool_error.h"
#include "cssfilter/cssfilter.h"
#include "cssfilter/platform.h"
#include "format/byte_io.h"
#include "format/document_layout.h"
#include "format/filter_info_layout.h"
#include "format/style_record_layout.h"

namespace cssfilter::cli {
namespace {

using tools::BlockKind;
using tools::DecodeError;
using tools::DecodedBlock;

// Takes no account of quiet: warnings are printed regardless, while callers of note decide for
// themselves whether quiet silences it.
void warn(const std::string& message) {
  std::fprintf(stderr, "cssfilter: warning: %s\n", message.c_str());
}

void note(const std::string& message) { std::fprintf(stderr, "cssfilter: %s\n", message.c_str()); }

void printText(const std::string& text) { writeStdout(text); }

// The dump is indented by two spaces. It throws on a string that is not valid UTF-8, so names and
// texts must be converted before they reach the JSON.
void printJson(const nlohmann::json& j) { printText(j.dump(2) + "\n"); }

std::string statusSuffix(uint16_t status) { return " (status " + std::to_string(status) + ")"; }

// ---- Import ---------------------------------------------------------------------

// The filter's own test, on the characters it will read: the text begins
// with "<html" or "<!doctype" in any letter case.
bool startsLikeHtml(const std::u16string& text) {
  // The prefix must be given in lower case, since only the text is folded, and only A to Z,
  // whatever the locale. Nothing is skipped at the start: a space before "<html" makes the test
  // fail.
  const auto startsWith = [&](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      const char16_t c = text[i];
      const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
      if (lower != static_cast<unsigned char>(prefix[i])) return false;
    }
    return true;
  };
  return startsWith("<html") || startsWith("<!doctype");
}

// The filter gives only a number, so the wording draws on what the decoded text shows. One status
// can stand for several causes, and the narrower ones are tested first.
std::string importFailure(uint16_t status, const ImportText& text, const std::string& name) {
  switch (status) {
    case CSSFILTER_STATUS_BAD_INPUT:
      if (text.emptyFile) return "import failed: " + name + " is empty" + statusSuffix(status);
      return "import failed: the text of " + name +
             " cannot be read or converted to the filter's code page" + statusSuffix(status);
    case CSSFILTER_STATUS_NO_MEMORY:
      return "import failed: the filter could not get global memory for the style records" +
             statusSuffix(status);
    case CSSFILTER_STATUS_REFUSED:
      if (startsLikeHtml(text.characters)) {
        return "import refused: the text of " + name +
               " looks like an HTML document, not a style sheet" + statusSuffix(status);
      }
      // Tested before the general answer, which would otherwise complain of a missing style rule
      // in a file that has no characters at all.
      if (text.utf16 && text.characters.empty()) {
        return "import refused: " + name + " holds nothing but a byte-order mark" +
               statusSuffix(status);
      }
      return "import refused: the filter found no style rule in " + name + statusSuffix(status);
    default:
      return "import failed with status " + std::to_string(status) +
             ", which this tool does not know";
  }
}

}  // namespace

ImportText readStyleSheet(const std::string& path, TextEncoding encoding, const Chatter& chatter) {
  const std::string name = displayName(path);
  const std::vector<uint8_t> file = readInput(path);
  ImportText text = decodeImportText(file, encoding, name);
  // Quiet drops the remark about the encoding but not the warnings that follow. Plain ASCII needs
  // no remark.
  if (!text.plainAscii && !chatter.quiet) note(name + ": " + text.form);
  for (const std::string& w : text.warnings) warn(w);
  return text;
}

namespace {

// Runs VQ_Import on the text and gives the record block's bytes.
std::vector<uint8_t> importRecords(const ImportText& text, const std::string& name) {
  GlobalBlock records;
  const uint16_t status =
      VQ_Import(nullptr, nullptr, text.bytes.data(), records.receive(), nullptr, nullptr);
  if (status != CSSFILTER_STATUS_OK) {
    throw ToolError(exitCodeForStatus(status), importFailure(status, text, name));
  }
  // Success without a block contradicts the filter's own status, so this gets the internal exit
  // code and not one derived from the status.
  if (!records) {
    throw ToolError(kExitInternal, "the filter reported success but handed over no block");
  }
  // The bytes are copied into a vector, so callers do not depend on the global block, which goes
  // out of scope here.
  return records.read(records.size());
}

// The bytes come from the filter and not from the user's file, so the message lays the failure on
// the filter.
DecodedBlock decodeImported(const std::vector<uint8_t>& bytes) {
  try {
    return tools::decodeRecordBlock(bytes);
  } catch (const DecodeError& e) {
    throw ToolError(kExitMalformed,
                    std::string("the filter handed over a malformed style record block: ") +
                        e.what());
  }
}

// Takes both forms in full because some callers change the verb along with the noun, as in "style
// name holds" and "style names hold".
std::string plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "9 records (8 paragraph styles, 1 character style)".
std::string recordCensus(const DecodedBlock& block) {
  size_t paragraph = 0, character = 0, other = 0;
  for (const auto& r : block.records) {
    if (r.styleType == format::style_record::kStyleTypeParagraph) {
      ++paragraph;
    } else if (r.styleType == format::style_record::kStyleTypeCharacter) {
      ++character;
    } else {
      ++other;
    }
  }
  std::vector<std::string> parts;
  // Types that do not occur are left out, so a block without records reads "0 records" with no
  // brackets after it.
  if (paragraph) parts.push_back(plural(paragraph, "paragraph style", "paragraph styles"));
  if (character) parts.push_back(plural(character, "character style", "character styles"));
  if (other) parts.push_back(plural(other, "of another type", "of other types"));
  std::string text = plural(block.records.size(), "record", "records");
  if (!parts.empty()) {
    text += " (";
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    text += ")";
  }
  return text;
}

// Said once per import: the names that export will refuse.
void warnAboutUnexportableNames(const DecodedBlock& block) {
  const auto refused = tools::refusedStyleNames(block);
  if (refused.empty()) return;
  // Names only the first offender to keep the warning short; the refusal from export lists them
  // all.
  warn(plural(refused.size(), "style name holds", "style names hold") +
       " one of # { } / @ \\ (the first: \"" + refused.front().name + "\", record " +
       std::to_string(refused.front().index) +
       "); export refuses such names unless --skip-unexportable leaves them out");
}

// ---- Export ---------------------------------------------------------------------

// What the tool's own decoder says is wrong with a block the filter refused.
std::string documentFault(std::span<const uint8_t> bytes) {
  // A non-empty answer starts with a colon so that it can be joined straight onto the caller's
  // sentence. When the decoder finds nothing to blame the answer is empty, and the sentence still
  // reads well.
  if (bytes.empty()) return ": the file is empty";
  try {
    const DecodedBlock block = tools::decodeDocumentBlock(bytes);
    for (const std::string& note : block.notes) {
      // This test and the one for "names no record" match the wording of the decoder's notes. If
      // that wording changes there, the explanation silently disappears from the message here.
      // Block notes are searched before record notes, and the first match is used.
      if (note.find("refuses") != std::string::npos) return ": " + note;
    }
    for (const auto& r : block.records) {
      for (const std::string& note : r.notes) {
        if (note.find("names no record") != std::string::npos) {
          return ": record " + std::to_string(r.index) + ": " + note;
        }
      }
    }
  } catch (const DecodeError& e) {
    // A block that cannot be decoded at all is explained by the decoder's own error.
    return std::string(": ") + e.what();
  }
  return "";
}

// Every name that export refuses, with its record and character, on one line.
std::string refusedNamesText(const std::vector<tools::RefusedName>& refused) {
  std::string text;
  for (const auto& r : refused) {
    if (!text.empty()) text += ", ";
    text += "\"" + r.name + "\" (record " + std::to_string(r.index) + ", \"" +
            std::string(1, r.character) + "\")";
  }
  return text;
}

// The status does not say which names are at fault, so the document is decoded again to find them.
// If decoding fails or finds no such name, the message falls back to a general sentence, because
// this code is already reporting an error and must not replace it with another.
std::string badStyleNames(std::span<const uint8_t> bytes) {
  std::vector<tools::RefusedName> refused;
  try {
    refused = tools::refusedStyleNames(tools::decodeDocumentBlock(bytes));
  } catch (const DecodeError&) {
  }
  if (refused.empty()) {
    return "a style name holds one of the characters # { } / @ \\ and cannot become a CSS "
           "selector";
  }
  return (refused.size() == 1 ? std::string("the style name ")
                              : std::to_string(refused.size()) + " style names ") +
         refusedNamesText(refused) +
         (refused.size() == 1 ? " holds" : " hold") +
         " one of the characters # { } / @ \\ and cannot become a CSS selector";
}

// The document is consulted only to add detail to a message, and output names the destination for
// the case where writing failed.
std::string exportFailure(uint16_t status, std::span<const uint8_t> document,
                          const std::string& name, const std::string& output) {
  switch (status) {
    case CSSFILTER_STATUS_BAD_INPUT:
      return "export refused: " + name + " is not a valid document block" +
             documentFault(document) + statusSuffix(status);
    case CSSFILTER_STATUS_NO_MEMORY:
      return "export failed: the filter could not get global memory for the CSS text" +
             statusSuffix(status);
    case CSSFILTER_STATUS_OUTPUT_FAILED:
      return "export failed: the filter could not write the CSS text to " + output +
             statusSuffix(status);
    case CSSFILTER_STATUS_REFUSED:
      return "export failed: the filter failed unexpectedly" + statusSuffix(status);
    case CSSFILTER_STATUS_VERSION:
      // The version is the first two bytes. A document too short to hold them is shown as version
      // 0, so nothing is read past its end.
      return "export refused: " + name + " has document version " +
             std::to_string(document.size() >= 2 ? format::decodeU16(document.data()) : 0) +
             "; the filter accepts at most " + std::to_string(format::document::kMaxVersion) +
             statusSuffix(status);
    case CSSFILTER_STATUS_BAD_NAME:
      return "export refused: " + badStyleNames(document) + statusSuffix(status) +
             "; --skip-unexportable leaves such records out";
    default:
      return "export failed with status " + std::to_string(status) +
             ", which this tool does not know";
  }
}

// Text, not a binary block: a UTF-16 mark, or nothing but printable
// characters and line breaks at the start.  A document block's header
// always holds control bytes (its version's high byte is 3 to 7), and so do
// record blocks.
bool looksLikeText(std::span<const uint8_t> bytes) {
  // The mark has to be tested first: UTF-16 text in Latin letters is full of zero bytes, which the
  // loop below would take for binary data.
  if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                            (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    return true;
  }
  // Empty input is not called text, so it goes on to the command's later checks instead of getting
  // advice about CSS files.
  if (bytes.empty()) return false;
  // A sample of at most 512 bytes decides, so the cost does not grow with the file.
  const size_t n = std::min<size_t>(bytes.size(), 512);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    // Bytes from 0x80 up pass, so accented letters in UTF-8 or Windows-1252 do not make a style
    // sheet look binary.
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') return false;
  }
  return true;
}

// The message contains a command to copy. Standard input has no file name to put there, so a
// sample name takes its place.
[[noreturn]] void refuseText(const std::string& command, const std::string& name) {
  const std::string file = name == "standard input" ? "STYLE.css" : name;
  throw ToolError(kExitWrongKind,
                  command + " needs a binary block, but " + name +
                      " looks like CSS text; make the document block with: cssfilter import " +
                      file + " -o RECORDS.bin, then cssfilter pack RECORDS.bin -o DOCUMENT.bin");
}

// Text is tested first because its advice starts one step earlier, at import. Input whose kind
// cannot be told is let through, so that the filter judges it and exportFailure can explain the
// refusal.
void requireDocumentBlock(std::span<const uint8_t> bytes, const std::string& name) {
  if (looksLikeText(bytes)) refuseText("export", name);
  if (tools::detectBlockKind(bytes) == BlockKind::kRecordBlock) {
    throw ToolError(kExitWrongKind,
                    "export needs a document block, but " + name +
                        " is a style record block; wrap it first with: cssfilter pack " + name +
                        " -o DOCUMENT.bin");
  }
}

// Runs VQ_Export in block mode and gives the CSS text.
std::vector<uint8_t> exportToMemory(const std::vector<uint8_t>& document, const std::string& name,
                                    const std::string& output = "standard output") {
  // The invalid handle selects block mode: the CSS comes back through css.receive() and its length
  // through count.
  GlobalBlock input = GlobalBlock::copyOf(document);
  GlobalBlock css;
  uint32_t count = 0;
  const uint16_t status = VQ_Export(input.get(), INVALID_HANDLE_VALUE, css.receive(), nullptr, &count);
  if (status != CSSFILTER_STATUS_OK) {
    throw ToolError(exitCodeForStatus(status),
                    exportFailure(status, document, name, output));
  }
  if (!css) throw ToolError(kExitInternal, "the filter reported success but handed over no block");
  // A global block can be larger than the size asked for, so count tells where the CSS ends, not
  // the size of the block.
  return css.read(count);
}

// Runs VQ_Export into `out`: file mode on a regular file, as a host saves
// a style sheet; block mode and a write for a device or FIFO, which cannot
// be cut to length.  Gives the byte count.
uint32_t exportToFile(const std::vector<uint8_t>& document, const std::string& name,
                      const std::string& path, OutputFile& out) {
  if (!out.isRegular()) {
    // Passes the path on so that a write failure names the real destination and not the default,
    // standard output.
    const std::vector<uint8_t> css = exportToMemory(document, name, path);
    out.write(css);
    return static_cast<uint32_t>(css.size());
  }
  GlobalBlock input = GlobalBlock::copyOf(document);
  uint32_t count = 0;
  // With a real handle no output block is requested; the filter writes to the file itself, and
  // only the byte count comes back.
  const uint16_t status = VQ_Export(input.get(), out.handle(), nullptr, nullptr, &count);
  if (status != CSSFILTER_STATUS_OK) {
    throw ToolError(exitCodeForStatus(status), exportFailure(status, document, name, path));
  }
  return count;
}

// The document without the records whose names export refuses, saying how
// many were left out.
std::vector<uint8_t> withoutUnexportable(const std::vector<uint8_t>& document,
                                         const std::string& name, const Chatter& chatter) {
  tools::DecodedBlock decoded;
  try {
    decoded = tools::decodeDocumentBlock(document);
  } catch (const DecodeError&) {
    return document;  // the filter's refusal will say what is wrong
  }
  const auto refused = tools::refusedStyleNames(decoded);
  // With nothing to leave out, the document goes on byte for byte as it was read.
  if (refused.empty()) return document;
  std::vector<size_t> positions;
  // These positions are already 1-based, as removeRecords expects, and come from the same decoding
  // that is passed along with them.
  for (const auto& r : refused) positions.push_back(r.index);
  if (!chatter.quiet) {
    note("left out " + plural(refused.size(), "record", "records") + " of " + name +
         " whose names cannot become CSS selectors: " + refusedNamesText(refused));
  }
  return tools::removeRecords(document, decoded, positions);
}

// ---- Pack -----------------------------------------------------------------------

tools::PackOptions packOptions(bool raw, const std::vector<std::string>& parents) {
  tools::PackOptions options;
  options.raw = raw;
  for (const std::string& link : parents) {
    // Splits at the first equals sign, so a parent's name may contain one but a child's may not:
    // A=B=C links A to "B=C". An empty side, as in "=B" or "A=", is a usage error.
    const size_t eq = link.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == link.size()) {
      throw ToolError(kExitUsage, "--parent expects NAME=PARENT, not \"" + link + "\"");
    }
    options.parents.emplace_back(link.substr(0, eq), link.substr(eq + 1));
  }
  return options;
}

std::vector<uint8_t> packRecords(const std::vector<uint8_t>& records, const std::string& name,
                                 const tools::PackOptions& options) {
  const auto kind = tools::detectBlockKind(records);
  // Only a recognised document block is turned away here. Input of unknown kind goes on to
  // packDocument, so that a decode error can say what is wrong with it.
  if (kind == BlockKind::kDocumentBlock) {
    throw ToolError(kExitWrongKind, "pack needs a style record block (as import writes it), but " +
                                        name + " is not one: its header size at offset 4 is not 12");
  }
  try {
    std::vector<std::string> warnings;
    std::vector<uint8_t> document = tools::packDocument(records, options, &warnings);
    // Reached only when packing succeeded; if it throws, the error is shown without the warnings
    // gathered so far.
    for (const std::string& w : warnings) warn(w);
    return document;
  } catch (const DecodeError& e) {
    throw ToolError(kExitMalformed, name + " is not a valid style record block: " + e.what());
  } catch (const tools::PackError& e) {
    // An unknown style is put down to the command line and gets the usage exit code; other packing
    // failures are put down to the input.
    throw ToolError(e.unknownStyle() ? kExitUsage : kExitWrongKind,
                    "cannot pack " + name + ": " + e.what());
  }
}

}  // namespace

void runImport(const ImportArgs& args) {
  const std::string name = displayName(args.input);
  const ImportText text = readStyleSheet(args.input, args.encoding, args.chatter);
  const std::vector<uint8_t> records = importRecords(text, name);
  // Decoded even when only the raw bytes are wanted, so a malformed block from the filter stops
  // the command before anything is written.
  const DecodedBlock block = decodeImported(records);
  warnAboutUnexportableNames(block);
  const auto listing = [&] {
    printText(args.json ? tools::renderJson(block).dump(2) + "\n" : tools::renderText(block));
  };
  // Without an output path the listing is the result. With a file the bytes are the result, and
  // the listing is printed only on request.
  if (args.output.empty()) {
    listing();
  } else if (args.output == "-") {
    // The bytes go to standard output; a listing would corrupt them.
    writeStdout(records);
  } else {
    OutputFile out(args.output);
    out.write(records);
    // Printed before the commit, so if the listing throws, the file is never committed.
    if (args.print) listing();
    out.commit();
    if (!args.chatter.quiet) {
      note("import: " + recordCensus(block) + " written to " + args.output + ", " +
           plural(records.size(), "byte", "bytes"));
    }
  }
}

void runExport(const ExportArgs& args) {
  // Has to happen before the filter runs, because the resolution affects how pixels are converted.
  // A dpi of 0 or less leaves the setting alone.
  if (args.dpi > 0 && !sys::setScreenResolution(args.dpi)) {
    throw ToolError(kExitUsage,
                    "--dpi is not available on Windows: the export converts pixels with the "
                    "system's own screen resolution (see cssfilter help export)");
  }
  const std::string name = displayName(args.input);
  std::vector<uint8_t> document = readInput(args.input);
  requireDocumentBlock(document, name);
  // Follows the kind check, since removal works only on a document block. The reduced bytes
  // replace the original, so later failure messages describe what the filter was really given.
  if (args.skipUnexportable) document = withoutUnexportable(document, name, args.chatter);
  if (args.output.empty() || args.output == "-") {
    const std::vector<uint8_t> css = exportToMemory(document, name);
    writeStdout(css);
    // For standard output this note needs verbose. For a file it is shown unless quiet is set, and
    // there verbose overrides quiet.
    if (args.verbose) {
      note("export: " + plural(css.size(), "byte", "bytes") + " of CSS written to standard output");
    }
    return;
  }
  // Opened before the export because file mode gives the filter this handle to write to. A failed
  // export throws and so skips the commit.
  OutputFile out(args.output);
  const uint32_t count = exportToFile(document, name, args.output, out);
  out.commit();
  if (!args.chatter.quiet || args.verbose) {
    note("export: " + plural(count, "byte", "bytes") + " of CSS written to " + args.output);
  }
}

void runPack(const PackArgs& args) {
  // Options are checked before the input is read, so a mistyped --parent is reported without first
  // waiting for standard input.
  const tools::PackOptions options = packOptions(args.raw, args.parents);
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> records = readInput(args.input);
  if (looksLikeText(records)) refuseText("pack", name);
  // Only a missing -o is stopped here; an explicit "-" counts as consent. The check comes before
  // packing, so no packing warnings appear ahead of this error.
  if (args.output.empty() && stdoutIsTerminal()) {
    throw ToolError(kExitUsage,
                    "pack writes a binary document block, which does not belong on a terminal: "
                    "give -o DOCUMENT.bin, or -o - to send it there anyway");
  }
  const std::vector<uint8_t> document = packRecords(records, name, options);
  if (args.output.empty() || args.output == "-") {
    writeStdout(document);
    return;
  }
  writeOutput(args.output, document);
  if (!args.chatter.quiet) {
    // The finished document is decoded again just for its record count, and only when the note
    // will be shown.
    note("pack: document block of " +
         plural(tools::decodeDocumentBlock(document).records.size(), "record", "records") +
         " written to " + args.output + ", " + plural(document.size(), "byte", "bytes"));
  }
}

void runRoundtrip(const RoundtripArgs& args) {
  const tools::PackOptions options = packOptions(args.raw, args.parents);
  const std::string name = displayName(args.input);
  const ImportText text = readStyleSheet(args.input, args.encoding, args.chatter);
  const std::vector<uint8_t> records = importRecords(text, name);
  const DecodedBlock block = decodeImported(records);
  // When records are to be skipped, withoutUnexportable reports the same names as it drops them,
  // so a warning that export will refuse them would be wrong here.
  if (!args.skipUnexportable) warnAboutUnexportableNames(block);
  // The block never becomes a file, so a description stands in for its name in the messages.
  std::vector<uint8_t> document = packRecords(records, "the imported records", options);
  if (args.skipUnexportable) {
    // Records are dropped after packing because removal works on the offsets in a document block.
    // Parent links are in place by then and are renumbered with the rest.
    document = withoutUnexportable(document, "the imported records", args.chatter);
  }
  // The CSS is built in memory, so the output path is not touched until import, pack and export
  // have all succeeded.
  const std::vector<uint8_t> css = exportToMemory(document, "the packed document");
  if (args.output.empty() || args.output == "-") {
    writeStdout(css);
    return;
  }
  writeOutput(args.output, css);
  if (!args.chatter.quiet) {
    note("roundtrip: " + plural(css.size(), "byte", "bytes") + " of CSS written to " + args.output);
  }
}

void runDump(const DumpArgs& args) {
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> bytes = readInput(args.input);
  // The suggestion in this refusal leads to a document block, which dump can read as well.
  if (looksLikeText(bytes)) refuseText("dump", name);
  DecodedBlock block;
  try {
    block = tools::decodeBlock(bytes);
  } catch (const DecodeError& e) {
    // The kind is looked up only to word the error: input of unknown kind is "not a host block",
    // while a recognised one is called invalid for its kind.
    const auto kind = tools::detectBlockKind(bytes);
    const char* what = !kind                              ? "a host block"
                       : *kind == BlockKind::kRecordBlock ? "a valid style record block"
                                                          : "a valid document block";
    throw ToolError(kExitMalformed, name + " is not " + what + ": " + e.what());
  }
  if (args.json) {
    printJson(tools::renderJson(block));
  } else {
    printText(tools::renderText(block));
  }
}

void runInfo(bool json) {
  namespace fi = format::filter_info;
  // Zeroed so that a field the filter does not fill reads as 0 and not as leftover stack bytes.
  // The fields are read by offset from plain bytes, so no struct has to match the layout.
  alignas(8) uint8_t info[fi::kDescriptorSize] = {};
  // This field works both ways: it tells the filter how much room there is before the call, and is
  // read afterwards as the number of bytes filled.
  format::encodeU32(info + fi::kSize, fi::kDescriptorSize);
  GetFilterInfo(info);
  const uint32_t filled = format::decodeU32(info + fi::kSize);
  const uint32_t low = format::decodeU32(info + fi::kMinVersion);
  const uint32_t high = format::decodeU32(info + fi::kMaxVersion);
  const uint32_t word = format::decodeU32(info + fi::kProtocolWord);
  const uint16_t tag = format::decodeU16(info + fi::kProtocolTag);
  if (json) {
    printJson({{"bytes_filled", filled},
               {"min_document_version", low},
               {"max_document_version", high},
               {"protocol_word", word},
               {"protocol_tag", tag}});
    return;
  }
  printText("filter info: " + std::to_string(filled) + " bytes filled\n" +
            "  document block versions accepted: " + std::to_string(low) + " to " +
            std::to_string(high) + "\n" + "  protocol word at offset 12: " +
            std::to_string(word) + "\n" + "  protocol tag at offset 22: " + std::to_string(tag) +
            "\n");
}

}  // namespace cssfilter::cli
