// The tool's commands.  Each returns normally on success and throws
// ToolError (message and exit code) on failure; results go to standard
// output or the -o file, notes and warnings to standard error.
#ifndef CSSFILTER_TOOLS_CLI_COMMANDS_H_
#define CSSFILTER_TOOLS_CLI_COMMANDS_H_

#include <string>
#include <vector>

#include "cli/text_encoding.h"

namespace cssfilter::cli {

// How much a command says on standard error besides warnings and failures.
struct Chatter {
  bool quiet = false;  // -q: no summary of a written file, no note on the encoding
};

struct ImportArgs {
  std::string input;
  std::string output;  // empty: no file; "-": the bytes alone to standard output
  bool json = false;
  bool print = false;  // with -o FILE: the listing as well
  TextEncoding encoding = TextEncoding::kAuto;
  Chatter chatter;
};

struct ExportArgs {
  std::string input;
  std::string output;  // empty or "-": block mode to standard output
  bool verbose = false;
  bool skipUnexportable = false;
  int dpi = 0;  // 0: the platform's screen resolution as it stands
  Chatter chatter;
};

struct PackArgs {
  std::string input;
  std::string output;  // empty: standard output, unless it is a terminal
  bool raw = false;
  std::vector<std::string> parents;  // NAME=PARENT
  Chatter chatter;
};

struct RoundtripArgs {
  std::string input;
  std::string output;  // empty or "-": standard output
  bool raw = false;
  bool skipUnexportable = false;
  std::vector<std::string> parents;
  TextEncoding encoding = TextEncoding::kAuto;
  Chatter chatter;
};

struct DumpArgs {
  std::string input;
  bool json = false;
};

// Reads the style sheet at `path` as `encoding`, as import does, and says on
// standard error how it was read (unless quiet, or plain ASCII) and what the
// filter will not see as the file holds it.
ImportText readStyleSheet(const std::string& path, TextEncoding encoding, const Chatter& chatter);

void runImport(const ImportArgs& args);
void runExport(const ExportArgs& args);
void runPack(const PackArgs& args);
void runRoundtrip(const RoundtripArgs& args);
void runDump(const DumpArgs& args);
void runInfo(bool json);

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_COMMANDS_H_
