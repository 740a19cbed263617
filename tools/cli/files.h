// Input and output files of the tool.  "-" names standard input or output.
//
// Everything the tool does with the operating system's files lives behind
// this header, in one source file per system: files.cc for POSIX.
#ifndef CSSFILTER_TOOLS_CLI_FILES_H_
#define CSSFILTER_TOOLS_CLI_FILES_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cssfilter/platform.h"

namespace cssfilter::cli {

// Sets the process up for its outputs, once, before any is opened: a write
// to a closed pipe fails with an error (exit 4) instead of ending the tool,
// and an interrupt or termination signal removes the temporary files of the
// outputs still open before the tool ends.
void prepareOutputs();

// All bytes of `path`; throws ToolError(kExitInputUnreadable) with the
// system's reason.
std::vector<uint8_t> readInput(const std::string& path);

// "standard input" for "-", the path otherwise: how messages name a file.
std::string displayName(const std::string& path);

// Writes `bytes` to standard output; throws ToolError(kExitOutputFailed).
void writeStdout(std::span<const uint8_t> bytes);
void writeStdout(const std::string& text);

// True when standard output is a terminal, where binary bytes do not belong.
bool stdoutIsTerminal();

// An output file that appears only whole.
//
// A path that is missing or names a regular file is written beside it, to a
// temporary file that commit() renames over it, keeping the mode of the file
// it replaces; until then an existing file stays as it was, and if commit()
// is never reached the temporary file is removed.  A symbolic link is
// followed, so that its target is replaced and the link stays.  A device, a
// FIFO or any other file that is not regular is written in place, and is
// never replaced by a regular file.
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
  HANDLE handle() const;
  void write(std::span<const uint8_t> bytes);
  void commit();

 private:
  [[noreturn]] void fail(const std::string& what) const;

  std::string path_;       // as the user gave it, for messages
  std::string target_;     // where the links lead: the file that is replaced
  std::string tempPath_;   // empty when writing in place
  int fd_ = -1;
  int slot_ = -1;  // the temporary file's entry for the signal handler
  bool committed_ = false;
};

// Writes `bytes` to `path` through an OutputFile, or to standard output for
// "-".
void writeOutput(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_FILES_H_
