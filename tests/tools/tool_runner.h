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
