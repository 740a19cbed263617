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
void writeStdout(const std::string& text);

// True when standard output is a terminal (a console), where binary bytes
// do not belong.
bool stdoutIsTerminal();

// An output file that appears only whole.
//
// A path that is missing or names a regular file is written beside it, to a
// temporary file that commit() renames over it, keeping the mode of the file
// it replaces (on Windows its attributes); until then an existing file stays
// as it was, and if commit() is never reached the temporary file is
// removed.  A symbolic link is followed, so that its target is replaced and
// the link stays.  A device, a FIFO, a pipe or any other file that is not a
// disk file is written in place, and is never replaced by a regular file.
class OutputFile {
 public:
  explicit OutputFile(std::string path);  // throws ToolError(kExitOutputFailed)
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False for a device or FIFO written in place: it cannot be truncated, so
  // the filter's file mode, which ends a file where its text ends, does not
  // apply.
  bool isRegular() const { return !tempPath_.empty(); }
  // The file handle for VQ_Export's file mode (regular files only).
  HANDLE handle() const { return handle_; }
  void write(std::span<const uint8_t> bytes);
  void commit();

 private:
  [[noreturn]] void fail(const std::string& what) const;

  std::string path_;       // as the user gave it, for messages
  std::string target_;     // where the links lead: the file that is replaced
  std::string tempPath_;   // empty when writing in place
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool committed_ = false;
};

// Writes `bytes` to `path` through an OutputFile, or to standard output for
// "-".
void writeOutput(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_FILES_H_
