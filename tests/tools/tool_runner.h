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
// environment.  Arguments and paths are UTF-8.  One implementation per
// system: tool_runner_posix.cc, tool_runner_windows.cc.
ToolResult runTool(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input = "", const std::vector<std::string>& env = {});

// The directory separator that users of the system type.
extern const char kPathSeparator;

// A path of the build machine as the tool takes it: unchanged on POSIX; on
// Windows (a test run by Wine gets the build machine's paths) the full path
// with its drive letter and backslashes.
std::string toolPath(const std::string& path);

// All bytes of a file; empty when it cannot be read.
std::string slurp(const std::string& path);

#ifndef _WIN32
// POSIX only: file descriptors, fork, pseudo-terminals.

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
#endif  // _WIN32

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.  Names are relative to it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The full path of `name`, joined with the system's separator.
  std::string file(const std::string& name) const;
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& text) const;
  void makeDirectory(const std::string& name) const;
  std::vector<uint8_t> read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Names of the entries of the directory, or of one of its subdirectories,
  // sorted.
  std::vector<std::string> entries(const std::string& subdirectory = "") const;

 private:
  std::string path_;
};

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_TOOLS_TOOL_RUNNER_H_
