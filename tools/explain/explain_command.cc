#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/files.h"
#include "cli/tool_error.h"
#include "explain/explain.h"
#include "explain/report.h"
#include "platform/platform.h"

namespace cssfilter::explain {
namespace {

// The 8-bit text the filter parses: up to the first NUL, and a text with a
// UTF-16 byte-order mark converted to the ANSI code page as the import
// converts it.
std::string filterText(const std::vector<uint8_t>& bytes, const std::string& name) {
  const bool littleEndian = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool bigEndian = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (!littleEndian && !bigEndian) {
    std::string text(bytes.begin(), bytes.end());
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
      std::fprintf(stderr,
                   "cssfilter: warning: %s holds a NUL byte at offset %zu; the filter reads the "
                   "text only up to there\n",
                   name.c_str(), nul);
      text.resize(nul);
    }
    return text;
  }
  std::u16string units;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(littleEndian ? bytes[i] | bytes[i + 1] << 8
                                                         : bytes[i] << 8 | bytes[i + 1]);
    if (unit == 0) break;
    units.push_back(unit);
  }
  if (units.empty()) return {};
  const int n = static_cast<int>(units.size());
  const int needed = platform::wideToAnsi(units.data(), n, nullptr, 0);
  std::string text(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
  if (needed <= 0 || platform::wideToAnsi(units.data(), n, text.data(), needed) <= 0)
    throw cli::ToolError(cli::kExitStatusBase + 1,
                         "the text of " + name + " cannot be converted to the filter's code page");
  return text;
}

}  // namespace

CLI::App* addCommand(CLI::App& app, ExplainArgs& args, const std::string& footer) {
  auto* command = app.add_subcommand(
      "explain", "Say what the filter does with every rule and declaration of a style sheet, and why");
  command->add_option("STYLE.css", args.input, "CSS text (- for standard input)")->required();
  command->add_flag("--json", args.json, "Give the explanation as JSON");
  command->add_flag("--html", args.html,
                    "Give a self-contained HTML page with a sample paragraph of each style");
  command->add_option("-o,--output", args.output,
                      "Write the explanation (or the page) here (- for standard output)");
  command->footer(footer);
  return command;
}

void runExplain(const ExplainArgs& args) {
  const std::vector<uint8_t> bytes = cli::readInput(args.input);
  const std::string name = cli::displayName(args.input);
  const Explanation ex = explainSheet(filterText(bytes, name), name);
  std::string out;
  if (args.html) {
    out = renderHtml(ex);
  } else if (args.json) {
    // Every text is UTF-8 already; a file name that is not is shown with
    // replacement characters rather than failing.
    out = renderJson(ex).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  } else {
    out = renderText(ex);
  }
  const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  if (!args.output.empty()) {
    cli::writeOutput(args.output, view);
  } else {
    cli::writeStdout(view);
  }
}

}  // namespace cssfilter::explain
