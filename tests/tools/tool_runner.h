// Runs the cssfilter tool as a separate process and captures what it says.
#ifndef CSSFILTER_TESTS_TOOLS_TOOL_RUNNER_H_
#define CSSFILTER_TESTS_TOOLS_TOOL_RUNNER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace cssfilter::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool with `args` in the working directory `dir`, feeding `input`
// to its standard input; `env` holds NAME=VALUE settings for its
// environment.
ToolResult runTool(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input = "", const std::vector<std::string>& env = {});

// Runs the tool in `dir` with standard output on the open descriptor
// `stdoutFd` (a full device, the write end of a closed pipe, ...); standard
// input is empty and the result's `out` stays empty.
ToolResult runToolWithStdout(const std::vector<std::string>& args, const std::string& dir,
                             int stdoutFd);

// Runs the tool in `dir` with a terminal (a pseudo-terminal) as its standard
// output; the result's `out` is what reached the terminal, `err` stays
// empty because standard error goes to the same terminal.
ToolResult runToolOnTerminal(const std::vector<std::string>& args, const std::string& dir);

// Starts the tool in `dir` with standard output on the pipe `stdoutFd` and
// standard input from `stdinPath`, and returns at once with its process id.
int startTool(const std::vector<std::string>& args, const std::string& dir, int stdoutFd,
              const std::string& stdinPath = "/dev/null");
// Waits for a process that startTool started; gives its exit code, or 128 +
// the signal that ended it.
int waitTool(int pid);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& text) const;
  std::vector<uint8_t> read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Names of the entries of the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_TOOLS_TOOL_RUNNER_H_
