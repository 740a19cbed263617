// cssfilter: a command-line host of the filter library.  It loads the
// library through its exported entry points and the platform's global memory
// exactly as a word processor does, and shows the host's binary blocks in a
// form a person can read.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/edit_distance.h"
#include "cli/files.h"
#include "cli/system.h"
#include "cli/text_encoding.h"
#include "cli/tool_error.h"
#include "cssfilter/version.h"
#include "explain/explain.h"

namespace {

using namespace cssfilter::cli;

// The page printed by "help exit-codes". The code for a known filter status is the status plus 10,
// so status 9 ends as 19 and status 11 as 21. The text is not built from the kExit constants, so a
// change to a code must be repeated here.
constexpr const char* kExitCodes =
    "Exit codes of cssfilter:\n"
    "  0   success\n"
    "  2   bad command line, or --parent naming a style that is not in the block\n"
    "  3   an input file is missing or cannot be read (or is not UTF-8 under\n"
    "      --encoding utf-8)\n"
    "  4   an output file or standard output cannot be written\n"
    "  5   a binary file is truncated or malformed (the message gives the offset)\n"
    "  6   a block of the wrong kind for the command (CSS text included), or\n"
    "      records pack cannot wrap\n"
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
    "file and no temporary file is left behind, and an existing file keeps its\n"
    "contents.\n";

constexpr const char* kFooter = "Exit codes: cssfilter help exit-codes";

// Printed under pack's own help. The offsets and default values are written out by hand, so they
// hold only as long as the packing code fills the same fields with them.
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
    "and a style table whose header is 34 bytes with two empty areas.\n"
    "Without -o the block goes to standard output, unless that is a terminal.";

// One text for the commands that go through addEncoding: import, roundtrip and explain. The four
// names in it also stand in that function's error message and type name, and must stay the ones
// parseTextEncoding accepts.
constexpr const char* kEncodingHelp =
    "How to read the file: auto (a UTF-16 byte-order mark; else a UTF-8 mark or valid "
    "UTF-8 with non-ASCII bytes, converted to UTF-16; else 8-bit ANSI text), utf-8, ansi "
    "(Windows-1252) or utf-16";

// The commands, for "did you mean" and "help"; explain's entry joins them
// where its command is built.
const std::vector<std::string>& commandNames(const CLI::App& app) {
  // The list is built on the first call and kept, so that call must come after all commands are
  // added to app; one added later would be missing from it.
  static std::vector<std::string> names = [&] {
    std::vector<std::string> out;
    // An empty filter gives every subcommand that was added, whereas get_subcommands() without an
    // argument gives those found on the command line.
    for (const CLI::App* sub : app.get_subcommands({})) out.push_back(sub->get_name());
    out.push_back("help");
    return out;
  }();
  return names;
}


// The commands close to `word`: within two edits, or starting with it.
std::vector<std::string> nearCommands(const std::string& word, const std::vector<std::string>& names) {
  std::vector<std::string> similar;
  for (const std::string& name : names) {
    // A prefix counts from two letters on, as a single letter would match too loosely. "imprt" is
    // one edit from "import"; "round" is four edits from "roundtrip" but begins it, so it is
    // offered too.
    if (editDistance(word, name) <= 2 || (word.size() >= 2 && name.rfind(word, 0) == 0)) {
      similar.push_back(name);
    }
  }
  return similar;
}

[[noreturn]] void unknownCommand(const std::string& word, const std::vector<std::string>& names) {
  std::string message = "unknown command \"" + word + "\"";
  const auto similar = nearCommands(word, names);
  if (!similar.empty()) {
    message += "; did you mean ";
    for (size_t i = 0; i < similar.size(); ++i) {
      // Three names are joined as "a", "b" or "c"; with two, i + 1 reaches the size at the second
      // name, so no comma is used.
      message += (i == 0 ? "" : i + 1 == similar.size() ? " or " : ", ") +
                 ("\"" + similar[i] + "\"");
    }
    message += "?";
  }
  throw ToolError(kExitUsage, message + " (see cssfilter help)");
}

void addEncoding(CLI::App* command, TextEncoding& encoding) {
  // The callback keeps a reference to `encoding`, so the argument struct must outlive the parse.
  // Without the option it does not run and the field keeps its default. ValidationError is a
  // ParseError, so run() turns a bad value into kExitUsage.
  command->add_option_function<std::string>(
                 "--encoding",
                 [&encoding](const std::string& value) {
                   const auto parsed = parseTextEncoding(value);
                   if (!parsed) {
                     throw CLI::ValidationError("--encoding",
                                                "expects auto, utf-8, ansi or utf-16, not " + value);
                   }
                   encoding = *parsed;
                 },
                 kEncodingHelp)
      ->type_name("auto|utf-8|ansi|utf-16");
}

void addQuiet(CLI::App* command, Chatter& chatter) {
  command->add_flag("-q,--quiet", chatter.quiet,
                    "No summary of the file written and no note on how the text was read");
}

// `help`, `help COMMAND`, `help exit-codes`.
// The pages are made as --help makes them, after "help" was parsed.
std::string helpText(CLI::App& app, const std::vector<std::string>& topic) {
  // make_help is called directly because app.help() passes on to the subcommand that was parsed,
  // here help itself, and would print that page instead of the tool's.
  if (topic.empty()) return app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
  if (topic.size() > 1) throw ToolError(kExitUsage, "help takes one topic (see cssfilter help)");
  if (topic[0] == "exit-codes") return kExitCodes;
  for (CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == topic[0]) return sub->help(app.get_name());
  }
  // A copy, because commandNames() hands out its shared list and exit-codes is a topic, not a
  // command. With it "help exit" suggests "exit-codes", which begins with that word.
  std::vector<std::string> names = commandNames(app);
  names.push_back("exit-codes");
  unknownCommand(topic[0], names);
}

// Builds the parser, parses the command line and runs the command found there. Help and version
// requests return kExitOk like a command that succeeds; failures leave as exceptions, which main()
// turns into messages and exit codes.
int run(int argc, char** argv) {
  CLI::App app{"cssfilter: exchange word-processor styles with CSS through the filter library.",
               "cssfilter"};
  // Options start with - on every system: on Windows "/dir/file.css" is a
  // path, not an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("cssfilter ") + CSSFILTER_VERSION_STRING);
  // Exactly one command is accepted. The limit also lets "help import" work: once help is taken,
  // "import" is no longer seen as a command and becomes help's topic.
  app.require_subcommand(1);
  app.footer(std::string("Commands are described by cssfilter help COMMAND.\n") + kFooter);

  // Options are bound to the fields of this and the following structs by reference, so the structs
  // have to live until the command has run.
  ImportArgs importArgs;
  auto* import = app.add_subcommand(
      "import", "Run VQ_Import on a style sheet and show the style records it makes");
  import->add_option("STYLE.css", importArgs.input, "CSS text (- for standard input)")->required();
  import->add_option("-o,--output", importArgs.output,
                     "Write the style record block's bytes here instead of the listing (- for "
                     "standard output, which then carries only the bytes)");
  import->add_flag("--print", importArgs.print, "With -o FILE, print the listing as well");
  import->add_flag("--json", importArgs.json, "Show the records as JSON, one object per record");
  addEncoding(import, importArgs.encoding);
  addQuiet(import, importArgs.chatter);
  import->footer(kFooter);

  ExportArgs exportArgs;
  auto* exportCmd = app.add_subcommand(
      "export", "Run VQ_Export on a document block and print the CSS text");
  exportCmd->add_option("DOCUMENT.bin", exportArgs.input, "Document block (- for standard input)")
      ->required();
  exportCmd->add_option("-o,--output", exportArgs.output,
                        "Write the CSS to this file (the filter's file mode); without it the "
                        "filter's block mode delivers it to standard output");
  exportCmd->add_flag("--skip-unexportable", exportArgs.skipUnexportable,
                      "Leave out the records whose names export refuses (one of # { } / @ \\)");
  // The range excludes 0, which in ExportArgs stands for the platform's own resolution and is
  // reached only by leaving the option out.
  exportCmd->add_option("--dpi", exportArgs.dpi,
                        "Screen resolution the export converts pixels with (default: the "
                        "platform's, 96)")
      ->check(CLI::Range(1, 9600));
  exportCmd->add_flag("-v,--verbose", exportArgs.verbose,
                      "Report the byte count on standard error, also for standard output");
  addQuiet(exportCmd, exportArgs.chatter);
  exportCmd->footer(kFooter);

  PackArgs packArgs;
  auto* pack = app.add_subcommand(
      "pack", "Wrap a style record block, as import writes it, into a document block");
  pack->add_option("RECORDS.bin", packArgs.input, "Style record block (- for standard input)")
      ->required();
  pack->add_option("-o,--output", packArgs.output,
                   "Document block to write (- for standard output, also a terminal)");
  // A vector option may otherwise take several words in a row, a file name after it among them.
  // With extra arguments off each --parent takes one value, and "--parent A=B --parent C=B" puts
  // two entries into packArgs.parents.
  pack->add_option("--parent", packArgs.parents,
                   "NAME=PARENT: make the style PARENT the parent of the style NAME "
                   "(split at the first =); may be repeated")
      ->allow_extra_args(false);
  pack->add_flag("--raw", packArgs.raw, "Keep the records exactly as imported");
  addQuiet(pack, packArgs.chatter);
  pack->footer(std::string(kPackFooter) + "\n\n" + kFooter);

  RoundtripArgs roundtripArgs;
  auto* roundtrip = app.add_subcommand(
      "roundtrip", "Import a style sheet, pack the records and export them again: what a style "
                   "sheet keeps in the host");
  roundtrip->add_option("STYLE.css", roundtripArgs.input, "CSS text (- for standard input)")
      ->required();
  roundtrip->add_option("-o,--output", roundtripArgs.output, "Write the CSS to this file");
  roundtrip->add_option("--parent", roundtripArgs.parents, "NAME=PARENT, as for pack")
      ->allow_extra_args(false);
  roundtrip->add_flag("--raw", roundtripArgs.raw, "Pack the records exactly as imported");
  roundtrip->add_flag("--skip-unexportable", roundtripArgs.skipUnexportable,
                      "Leave out the records whose names export refuses (one of # { } / @ \\)");
  addEncoding(roundtrip, roundtripArgs.encoding);
  addQuiet(roundtrip, roundtripArgs.chatter);
  roundtrip->footer(kFooter);

  DumpArgs dumpArgs;
  auto* dump = app.add_subcommand(
      "dump", "Decode a style record block or a document block without calling the filter");
  dump->add_option("FILE.bin", dumpArgs.input, "Record block or document block (- for standard input)")
      ->required();
  dump->add_flag("--json", dumpArgs.json, "Show the block as JSON");
  dump->footer(kFooter);

  bool infoJson = false;
  auto* info = app.add_subcommand("info", "Show what GetFilterInfo reports");
  info->add_flag("--json", infoJson, "Show it as JSON");
  info->footer(kFooter);

  cssfilter::explain::ExplainArgs explainArgs;
  auto* explain = cssfilter::explain::addCommand(app, explainArgs, kFooter);
  addEncoding(explain, explainArgs.encoding);
  addQuiet(explain, explainArgs.chatter);

  std::vector<std::string> helpTopic;
  auto* help = app.add_subcommand("help", "Show the help of the tool, of a command, or the "
                                          "exit codes (help exit-codes)");
  help->add_option("TOPIC", helpTopic, "A command, or exit-codes");
  help->footer(kFooter);

  // A first word that is no option and no command is a mistyped command.
  if (argc > 1 && argv[1][0] != '-') {
    // This runs before the parse, so that "cssfilter imprt" gets a suggestion and not the parser's
    // own error.
    const auto& names = commandNames(app);
    if (std::find(names.begin(), names.end(), argv[1]) == names.end()) {
      unknownCommand(argv[1], names);
    }
  }

  // Help and version requests arrive as exceptions too. They derive from ParseError, so its
  // handler has to come after theirs, or --help would end as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // When a command came before --help, app.help() passes on to it, so "cssfilter pack --help"
    // prints pack's page.
    writeStdout(app.help());
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    writeStdout(app.help("", CLI::AppFormatMode::All));
    return kExitOk;
  } catch (const CLI::CallForVersion& e) {
    writeStdout(std::string(e.what()) + "\n");
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    std::string command = "cssfilter";
    // Names the commands parsed so far, so that the hint leads to the right page: a bad option
    // after pack gives "see cssfilter pack --help", one before any command "see cssfilter --help".
    for (const CLI::App* sub : app.get_subcommands()) command += " " + sub->get_name();
    throw ToolError(kExitUsage, std::string(e.what()) + " (see " + command + " --help)");
  }

  if (*import) {
    // This rule ties two options together and is checked here, before runImport starts, so that
    // the misuse leaves no output behind.
    if (importArgs.print && (importArgs.output.empty() || importArgs.output == "-")) {
      throw ToolError(kExitUsage, "--print goes with -o FILE: without it import prints the "
                                  "listing anyway, and with -o - standard output carries the bytes");
    }
    runImport(importArgs);
  }
  // An App converts to true when its command was on the command line, and require_subcommand(1)
  // lets just one of these tests hold.
  if (*exportCmd) runExport(exportArgs);
  if (*pack) runPack(packArgs);
  if (*roundtrip) runRoundtrip(roundtripArgs);
  if (*dump) runDump(dumpArgs);
  if (*info) runInfo(infoJson);
  if (*explain) cssfilter::explain::runExplain(explainArgs);
  if (*help) writeStdout(helpText(app, helpTopic));
  return kExitOk;
}

}  // namespace

// Turns what run() throws into one line on standard error and an exit code, which keeps standard
// output for results. A ToolError brings its own code; another standard exception, such as
// std::bad_alloc, ends as kExitInternal. prepareProcess gets the arguments first, before run()
// reads them.
int main(int argc, char** argv) {
  cssfilter::cli::sys::prepareProcess(argc, argv);
  try {
    return run(argc, argv);
  } catch (const ToolError& e) {
    std::fprintf(stderr, "cssfilter: %s\n", e.what());
    return e.exitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cssfilter: unexpected failure: %s\n", e.what());
    return kExitInternal;
  }
}
