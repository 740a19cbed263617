// cssfilter: a command-line host of the filter library.  It loads the
// library through its exported entry points and the platform's global memory
// exactly as a word processor does, and shows the host's binary blocks in a
// form a person can read.
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "explain/explain.h"

namespace {

using namespace cssfilter::cli;

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0   success\n"
    "  2   bad command line, or --parent naming a style that is not in the block\n"
    "  3   an input file is missing or cannot be read\n"
    "  4   an output file or standard output cannot be written\n"
    "  5   a binary file is truncated or malformed (the message gives the offset)\n"
    "  6   a block of the wrong kind for the command, or records pack cannot wrap\n"
    "  7   the platform or the filter did not do what it promises (no global memory\n"
    "      for the tool's own copy, or a success without a block)\n"
    "  11  filter status 1: input missing or malformed\n"
    "  13  filter status 3: global memory could not be allocated or locked\n"
    "  15  filter status 5: the export output could not be written\n"
    "  19  filter status 9: import refused (HTML text, no rule) or an unexpected failure\n"
    "  20  filter status 10: document block version above the highest accepted\n"
    "  21  filter status 11: a style name holds one of # { } / @ \\\n"
    "  30  a filter status this tool does not know\n\n"
    "An output file appears only when the command succeeds; on failure no partial\n"
    "file is left behind and an existing file keeps its contents.";

constexpr const char* kPackFooter =
    "By default pack gives every field whose mask bit is clear the value a host\n"
    "keeps for a style that does not set it, because export reads a paragraph\n"
    "style's fields whatever its masks say:\n"
    "  numbering type (offset 212)          1, none\n"
    "  text colour (142)                    0x40000000, not given\n"
    "  background colour (146)              0x50000000, not given\n"
    "  alignment and paragraph flags (150)  0 for the bits whose mask bit is clear\n"
    "  face names, font size, weight, italic, underline, line-through, indents,\n"
    "  spacing, line spacing, border fields and the other numbering fields   0\n"
    "--raw keeps the records byte for byte as imported.\n"
    "The document block gets version 2000, one named section \"Styles\" of type 2,\n"
    "and a style table whose header is 34 bytes with two empty areas.";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cssfilter: exchange word-processor styles with CSS through the filter library.",
               "cssfilter"};
  app.set_version_flag("--version", std::string("cssfilter ") + CSSFILTER_TOOL_VERSION);
  app.require_subcommand(1);
  app.footer(kExitCodes);

  ImportArgs importArgs;
  auto* import = app.add_subcommand(
      "import", "Run VQ_Import on a style sheet and show the style records it makes");
  import->add_option("STYLE.css", importArgs.input, "CSS text, 8-bit or UTF-16 with a mark (- for standard input)")
      ->required();
  import->add_option("-o,--output", importArgs.output,
                     "Also write the style record block's bytes here (- for standard output, "
                     "which then carries only the bytes)");
  import->add_flag("--json", importArgs.json, "Show the records as JSON, one object per record");
  import->footer(kExitCodes);

  ExportArgs exportArgs;
  auto* exportCmd = app.add_subcommand(
      "export", "Run VQ_Export on a document block and print the CSS text");
  exportCmd->add_option("DOCUMENT.bin", exportArgs.input, "Document block (- for standard input)")
      ->required();
  exportCmd->add_option("-o,--output", exportArgs.output,
                        "Write the CSS to this file (the filter's file mode); without it the "
                        "filter's block mode delivers it to standard output");
  exportCmd->add_flag("-v,--verbose", exportArgs.verbose,
                      "Report the byte count on standard error");
  exportCmd->footer(kExitCodes);

  PackArgs packArgs;
  auto* pack = app.add_subcommand(
      "pack", "Wrap a style record block, as import writes it, into a document block");
  pack->add_option("RECORDS.bin", packArgs.input, "Style record block (- for standard input)")
      ->required();
  pack->add_option("-o,--output", packArgs.output, "Document block to write (- for standard output)")
      ->required();
  pack->add_option("--parent", packArgs.parents,
                   "NAME=PARENT: make the style PARENT the parent of the style NAME "
                   "(split at the first =); may be repeated")
      ->allow_extra_args(false);
  pack->add_flag("--raw", packArgs.raw, "Keep the records exactly as imported");
  pack->footer(std::string(kPackFooter) + "\n\n" + kExitCodes);

  RoundtripArgs roundtripArgs;
  auto* roundtrip = app.add_subcommand(
      "roundtrip", "Import a style sheet, pack the records and export them again: what a style "
                   "sheet keeps in the host");
  roundtrip->add_option("STYLE.css", roundtripArgs.input, "CSS text (- for standard input)")
      ->required();
  roundtrip->add_option("--parent", roundtripArgs.parents, "NAME=PARENT, as for pack")
      ->allow_extra_args(false);
  roundtrip->add_flag("--raw", roundtripArgs.raw, "Pack the records exactly as imported");
  roundtrip->footer(kExitCodes);

  DumpArgs dumpArgs;
  auto* dump = app.add_subcommand(
      "dump", "Decode a style record block or a document block without calling the filter");
  dump->add_option("FILE.bin", dumpArgs.input, "Record block or document block (- for standard input)")
      ->required();
  dump->add_flag("--json", dumpArgs.json, "Show the block as JSON");
  dump->footer(kExitCodes);

  bool infoJson = false;
  auto* info = app.add_subcommand("info", "Show what GetFilterInfo reports");
  info->add_flag("--json", infoJson, "Show it as JSON");
  info->footer(kExitCodes);

  cssfilter::explain::ExplainArgs explainArgs;
  auto* explain = cssfilter::explain::addCommand(app, explainArgs, kExitCodes);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::string help = "cssfilter";
    for (const CLI::App* sub : app.get_subcommands()) help += " " + sub->get_name();
    std::fprintf(stderr, "cssfilter: %s (see %s --help)\n", e.what(), help.c_str());
    return kExitUsage;
  }

  try {
    if (*import) runImport(importArgs);
    if (*exportCmd) runExport(exportArgs);
    if (*pack) runPack(packArgs);
    if (*roundtrip) runRoundtrip(roundtripArgs);
    if (*dump) runDump(dumpArgs);
    if (*info) runInfo(infoJson);
    if (*explain) cssfilter::explain::runExplain(explainArgs);
  } catch (const ToolError& e) {
    std::fprintf(stderr, "cssfilter: %s\n", e.what());
    return e.exitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cssfilter: unexpected failure: %s\n", e.what());
    return kExitInternal;
  }
  return kExitOk;
}
