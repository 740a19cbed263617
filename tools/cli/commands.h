// The tool's commands.  Each returns normally on success and throws
// ToolError (message and exit code) on failure; output goes to standard
// output, diagnostics to standard error.
#ifndef CSSFILTER_TOOLS_CLI_COMMANDS_H_
#define CSSFILTER_TOOLS_CLI_COMMANDS_H_

#include <string>
#include <utility>
#include <vector>

namespace cssfilter::cli {

struct ImportArgs {
  std::string input;
  std::string output;  // empty: no file
  bool json = false;
};

struct ExportArgs {
  std::string input;
  std::string output;  // empty or "-": block mode to standard output
  bool verbose = false;
};

struct PackArgs {
  std::string input;
  std::string output;
  bool raw = false;
  std::vector<std::string> parents;  // NAME=PARENT
};

struct RoundtripArgs {
  std::string input;
  bool raw = false;
  std::vector<std::string> parents;
};

struct DumpArgs {
  std::string input;
  bool json = false;
};

void runImport(const ImportArgs& args);
void runExport(const ExportArgs& args);
void runPack(const PackArgs& args);
void runRoundtrip(const RoundtripArgs& args);
void runDump(const DumpArgs& args);
void runInfo(bool json);

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_COMMANDS_H_
