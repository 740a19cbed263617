// Input and output files of the tool.  "-" names standard input or output.
// The messages are made here, the same on every system; the calls behind
// them are in system.h.
#ifndef CSSFILTER_TOOLS_CLI_FILES_H_
#define CSSFILTER_TOOLS_CLI_FILES_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cssfilter/platform.h"

namespace cssfilter::cli {

// All bytes of `path`; throws ToolError(kExitInputUnreadable) with the
// system's reason.
std::vector<uint8_t> readInput(const std::string& path);

// "standard input" for "-", the path otherwise: how messages name a file.
std::string displayName(const std::string& path);

// Writes `bytes` to standard output; throws ToolError(kExitOutputFailed).
void writeStdout(std::span<const uint8_t> bytes);

// An output file that appears only whole.  The bytes go to a temporary file
// beside the target, which commit() renames over it; if commit() is never
// reached (any failure), the temporary file is removed and an existing
// target stays as it was.
class OutputFile {
 public:
  explicit OutputFile(std::string path);  // throws ToolError(kExitOutputFailed)
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The open temporary file, for the filter's file mode.
  HANDLE handle() const { return handle_; }
  void write(std::span<const uint8_t> bytes);
  void commit();

 private:
  [[noreturn]] void fail(const std::string& what) const;

  std::string path_;
  std::string tempPath_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool committed_ = false;
};

// Writes `bytes` to `path` through an OutputFile, or to standard output for
// "-".
void writeOutput(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_FILES_H_
