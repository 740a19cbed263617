// cssfilter explain: what the filter does with every rule and declaration
// of a style sheet, and why.
#ifndef CSSFILTER_TOOLS_EXPLAIN_EXPLAIN_H_
#define CSSFILTER_TOOLS_EXPLAIN_EXPLAIN_H_

#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/text_encoding.h"

namespace cssfilter::explain {

struct ExplainArgs {
  std::string input;
  bool json = false;
  bool html = false;
  std::string output;  // the file to write ("-" or empty: standard output)
  cli::TextEncoding encoding = cli::TextEncoding::kAuto;
  cli::Chatter chatter;
};

// Adds the "explain" subcommand to app, filling args; footer goes under
// its help.
CLI::App* addCommand(CLI::App& app, ExplainArgs& args, const std::string& footer);

// Throws cli::ToolError on failure, like the tool's other commands.
void runExplain(const ExplainArgs& args);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_EXPLAIN_H_
