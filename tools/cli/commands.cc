#include "cli/commands.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "blocks/decoder.h"
#include "blocks/document_pack.h"
#include "blocks/render.h"
#include "cli/files.h"
#include "cli/global_block.h"
#include "cli/tool_error.h"
#include "cssfilter/cssfilter.h"
#include "format/byte_io.h"
#include "format/document_layout.h"
#include "format/filter_info_layout.h"
#include "format/style_record_layout.h"

namespace cssfilter::cli {
namespace {

using tools::BlockKind;
using tools::DecodeError;
using tools::DecodedBlock;

void warn(const std::string& message) {
  std::fprintf(stderr, "cssfilter: warning: %s\n", message.c_str());
}

void printText(const std::string& text) {
  writeStdout({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void printJson(const nlohmann::json& j) { printText(j.dump(2) + "\n"); }

std::string statusSuffix(uint16_t status) { return " (status " + std::to_string(status) + ")"; }

// ---- Import ---------------------------------------------------------------------

bool hasUtf16Mark(std::span<const uint8_t> text) {
  return text.size() >= 2 && ((text[0] == 0xFF && text[1] == 0xFE) ||
                              (text[0] == 0xFE && text[1] == 0xFF));
}

bool startsLikeHtml(std::span<const uint8_t> text) {
  const auto startsWith = [&](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(text[i]) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("<html") || startsWith("<!doctype");
}

std::string importFailure(uint16_t status, std::span<const uint8_t> css, const std::string& name) {
  switch (status) {
    case CSSFILTER_STATUS_BAD_INPUT:
      if (css.empty()) return "import failed: " + name + " is empty" + statusSuffix(status);
      return "import failed: the text of " + name +
             " cannot be read or converted to the filter's code page" + statusSuffix(status);
    case CSSFILTER_STATUS_NO_MEMORY:
      return "import failed: the filter could not get global memory for the style records" +
             statusSuffix(status);
    case CSSFILTER_STATUS_REFUSED:
      if (!hasUtf16Mark(css) && startsLikeHtml(css)) {
        return "import refused: the text of " + name +
               " looks like an HTML document, not a style sheet" + statusSuffix(status);
      }
      if (hasUtf16Mark(css) && (css.size() < 4 || (css[2] == 0 && css[3] == 0))) {
        return "import refused: " + name + " holds nothing but a byte-order mark" +
               statusSuffix(status);
      }
      return "import refused: the filter found no style rule in " + name + statusSuffix(status);
    default:
      return "import failed with status " + std::to_string(status) +
             ", which this tool does not know";
  }
}

// Runs VQ_Import on the CSS bytes and gives the record block's bytes.
std::vector<uint8_t> importRecords(const std::vector<uint8_t>& css, const std::string& name) {
  if (!hasUtf16Mark(css)) {
    for (size_t i = 0; i < css.size(); ++i) {
      if (css[i] == 0) {
        warn(name + " holds a NUL byte at offset " + std::to_string(i) +
             "; the filter reads the text only up to there");
        break;
      }
    }
    if (css.size() >= 3 && css[0] == 0xEF && css[1] == 0xBB && css[2] == 0xBF) {
      warn(name + " starts with a UTF-8 byte-order mark; the filter reads those bytes as "
                  "part of the first selector");
    }
  }
  // The filter reads up to a NUL byte, or a NUL unit after a UTF-16 mark;
  // four zero bytes end the text in either form, also after an odd length.
  std::vector<uint8_t> text(css);
  text.insert(text.end(), 4, 0);

  GlobalBlock records;
  const uint16_t status =
      VQ_Import(nullptr, nullptr, text.data(), records.receive(), nullptr, nullptr);
  if (status != CSSFILTER_STATUS_OK) {
    throw ToolError(exitCodeForStatus(status), importFailure(status, css, name));
  }
  if (!records) {
    throw ToolError(kExitInternal, "the filter reported success but handed over no block");
  }
  return records.read(records.size());
}

DecodedBlock decodeImported(const std::vector<uint8_t>& bytes) {
  try {
    return tools::decodeRecordBlock(bytes);
  } catch (const DecodeError& e) {
    throw ToolError(kExitMalformed,
                    std::string("the filter handed over a malformed style record block: ") +
                        e.what());
  }
}

// ---- Export ---------------------------------------------------------------------

// What the tool's own decoder says is wrong with a block the filter refused.
std::string documentFault(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return ": the file is empty";
  try {
    const DecodedBlock block = tools::decodeDocumentBlock(bytes);
    for (const std::string& note : block.notes) {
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
    return std::string(": ") + e.what();
  }
  return "";
}

std::string badStyleName(std::span<const uint8_t> bytes) {
  try {
    for (const auto& r : tools::decodeDocumentBlock(bytes).records) {
      if (r.named && r.name.find_first_of("#{}/@\\") != std::string::npos) {
        return "the style name \"" + r.name + "\" (record " + std::to_string(r.index) + ")";
      }
    }
  } catch (const DecodeError&) {
  }
  return "a style name";
}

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
      return "export refused: " + name + " has document version " +
             std::to_string(document.size() >= 2 ? format::decodeU16(document.data()) : 0) +
             "; the filter accepts at most " + std::to_string(format::document::kMaxVersion) +
             statusSuffix(status);
    case CSSFILTER_STATUS_BAD_NAME:
      return "export refused: " + badStyleName(document) +
             " holds one of the characters # { } / @ \\ and cannot become a CSS selector" +
             statusSuffix(status);
    default:
      return "export failed with status " + std::to_string(status) +
             ", which this tool does not know";
  }
}

void requireDocumentBlock(std::span<const uint8_t> bytes, const std::string& name) {
  if (tools::detectBlockKind(bytes) == BlockKind::kRecordBlock) {
    throw ToolError(kExitWrongKind,
                    "export needs a document block, but " + name +
                        " is a style record block; wrap it first with: cssfilter pack " + name +
                        " -o DOCUMENT.bin");
  }
}

// Runs VQ_Export in block mode and gives the CSS text.
std::vector<uint8_t> exportToMemory(const std::vector<uint8_t>& document, const std::string& name) {
  GlobalBlock input = GlobalBlock::copyOf(document);
  GlobalBlock css;
  uint32_t count = 0;
  const uint16_t status = VQ_Export(input.get(), INVALID_HANDLE_VALUE, css.receive(), nullptr, &count);
  if (status != CSSFILTER_STATUS_OK) {
    throw ToolError(exitCodeForStatus(status),
                    exportFailure(status, document, name, "standard output"));
  }
  if (!css) throw ToolError(kExitInternal, "the filter reported success but handed over no block");
  return css.read(count);
}

uint32_t exportToFile(const std::vector<uint8_t>& document, const std::string& name,
                      const std::string& path) {
  GlobalBlock input = GlobalBlock::copyOf(document);
  OutputFile out(path);
  uint32_t count = 0;
  const uint16_t status = VQ_Export(input.get(), out.handle(), nullptr, nullptr, &count);
  if (status != CSSFILTER_STATUS_OK) {
    throw ToolError(exitCodeForStatus(status), exportFailure(status, document, name, path));
  }
  out.commit();
  return count;
}

// ---- Pack -----------------------------------------------------------------------

tools::PackOptions packOptions(bool raw, const std::vector<std::string>& parents) {
  tools::PackOptions options;
  options.raw = raw;
  for (const std::string& link : parents) {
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
  if (kind == BlockKind::kDocumentBlock) {
    throw ToolError(kExitWrongKind, "pack needs a style record block (as import writes it), but " +
                                        name + " is not one: its header size at offset 4 is not 12");
  }
  try {
    return tools::packDocument(records, options);
  } catch (const DecodeError& e) {
    throw ToolError(kExitMalformed, name + " is not a valid style record block: " + e.what());
  } catch (const tools::PackError& e) {
    throw ToolError(e.unknownStyle() ? kExitUsage : kExitWrongKind,
                    "cannot pack " + name + ": " + e.what());
  }
}

}  // namespace

void runImport(const ImportArgs& args) {
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> css = readInput(args.input);
  const std::vector<uint8_t> records = importRecords(css, name);
  const DecodedBlock block = decodeImported(records);
  if (!args.output.empty()) {
    writeOutput(args.output, records);
    // The bytes went to standard output; a rendering would corrupt them.
    if (args.output == "-") return;
  }
  if (args.json) {
    printJson(tools::renderJson(block));
  } else {
    printText(tools::renderText(block));
  }
}

void runExport(const ExportArgs& args) {
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> document = readInput(args.input);
  requireDocumentBlock(document, name);
  if (args.output.empty() || args.output == "-") {
    const std::vector<uint8_t> css = exportToMemory(document, name);
    writeStdout(css);
    if (args.verbose) {
      std::fprintf(stderr, "cssfilter: export: %zu bytes of CSS written to standard output\n",
                   css.size());
    }
  } else {
    const uint32_t count = exportToFile(document, name, args.output);
    if (args.verbose) {
      std::fprintf(stderr, "cssfilter: export: %u bytes of CSS written to %s\n", count,
                   args.output.c_str());
    }
  }
}

void runPack(const PackArgs& args) {
  const tools::PackOptions options = packOptions(args.raw, args.parents);
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> records = readInput(args.input);
  writeOutput(args.output, packRecords(records, name, options));
}

void runRoundtrip(const RoundtripArgs& args) {
  const tools::PackOptions options = packOptions(args.raw, args.parents);
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> records = importRecords(readInput(args.input), name);
  decodeImported(records);
  const std::vector<uint8_t> document = packRecords(records, "the imported records", options);
  writeStdout(exportToMemory(document, "the packed document"));
}

void runDump(const DumpArgs& args) {
  const std::string name = displayName(args.input);
  const std::vector<uint8_t> bytes = readInput(args.input);
  DecodedBlock block;
  try {
    block = tools::decodeBlock(bytes);
  } catch (const DecodeError& e) {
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
  alignas(8) uint8_t info[fi::kDescriptorSize] = {};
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
