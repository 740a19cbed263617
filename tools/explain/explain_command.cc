#include <algorithm>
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

// The 8-bit text the filter parses, read from the file as import reads it:
// up to the first NUL, and a text handed over as UTF-16 converted to the ANSI
// code page as the filter converts it.
std::string filterText(const cli::ImportText& text, const std::string& name) {
  if (!text.utf16) {
    const auto end = std::find(text.bytes.begin(), text.bytes.end(), uint8_t{0});
    return std::string(text.bytes.begin(), end);
  }
  const std::u16string& units = text.characters;
  if (units.empty()) return {};
  const int n = static_cast<int>(units.size());
  const int needed = platform::wideToAnsi(units.data(), n, nullptr, 0);
  std::string out(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
  if (needed <= 0 || platform::wideToAnsi(units.data(), n, out.data(), needed) <= 0)
    throw cli::ToolError(cli::kExitStatusBase + 1,
                         "the text of " + name + " cannot be converted to the filter's code page");
  return out;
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
  const std::string name = cli::displayName(args.input);
  const cli::ImportText text = cli::readStyleSheet(args.input, args.encoding, args.chatter);
  const Explanation ex = explainSheet(filterText(text, name), name);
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
