// Runs the tool through the shell, with its standard streams on files.
#include <sys/wait.h>

#include <cstdlib>

#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

const char kPathSeparator = '/';

std::string toolPath(const std::string& path) { return path; }

ToolResult runTool(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input, const std::vector<std::string>& env) {
  const ScratchDir io;
  io.write("stdin", input);
  std::string command = "cd " + shellQuoted(dir) + " && env";
  for (const std::string& e : env) command += " " + shellQuoted(e);
  command += " " + shellQuoted(CSSFILTER_TOOL_PATH);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " <" + shellQuoted(io.file("stdin")) + " >" + shellQuoted(io.file("stdout")) +
             " 2>" + shellQuoted(io.file("stderr"));
  const int status = std::system(command.c_str());
  ToolResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = slurp(io.file("stdout"));
  result.err = slurp(io.file("stderr"));
  return result;
}

}  // namespace cssfilter::testing
