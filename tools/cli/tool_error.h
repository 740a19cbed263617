// How the tool ends when something goes wrong: one sentence for the user and
// the exit code of its class.
#ifndef CSSFILTER_TOOLS_CLI_TOOL_ERROR_H_
#define CSSFILTER_TOOLS_CLI_TOOL_ERROR_H_

#include <cstdint>
#include <stdexcept>
#include <string>

namespace cssfilter::cli {

// Exit codes.  A filter status s (1, 3, 5, 9, 10, 11) exits with 10 + s.
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 2,            // bad command line, or --parent naming no style
  kExitInputUnreadable = 3,  // an input file is missing or cannot be read
  kExitOutputFailed = 4,     // an output file or standard output cannot be written
  kExitMalformed = 5,        // a binary file is truncated or inconsistent
  kExitWrongKind = 6,        // a block of the other kind, or one pack cannot wrap
  kExitInternal = 7,         // the platform or the filter did not do what it promises
  kExitStatusBase = 10,      // + the filter's status
  kExitUnknownStatus = 30,   // a filter status this tool does not know
};

inline int exitCodeForStatus(uint16_t status) {
  switch (status) {
    case 1: case 3: case 5: case 9: case 10: case 11: return kExitStatusBase + status;
    default: return kExitUnknownStatus;
  }
}

class ToolError : public std::runtime_error {
 public:
  ToolError(int exitCode, const std::string& message)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const noexcept { return exitCode_; }

 private:
  int exitCode_;
};

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_TOOL_ERROR_H_
