// What the tool asks of the operating system: the standard streams, reading
// a file, what an output path names, and creating, replacing and removing
// the temporary file of an output.  One implementation per system
// (system_posix.cc over the POSIX calls, system_windows.cc over kernel32),
// so that the commands and every message they print are the same
// everywhere.
//
// Paths are UTF-8 (on Windows the arguments are read from the wide command
// line).  Files are the filter's HANDLE: a file descriptor on POSIX, as the
// platform layer has it, the system's own handle on Windows.  A call that
// fails leaves its reason for lastFailure(); read it before the next call.
#ifndef CSSFILTER_TOOLS_CLI_SYSTEM_H_
#define CSSFILTER_TOOLS_CLI_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cssfilter/platform.h"

namespace cssfilter::cli::sys {

// The first call of main: standard input, output and error in binary mode,
// so that bytes pass unchanged (CR LF stays CR LF, LF stays LF), and the
// arguments as UTF-8.  argc and argv may be replaced by arrays that live
// until the process ends.  A write to a closed pipe then fails with an
// error instead of ending the tool, and an interruption (SIGINT, SIGTERM,
// SIGHUP; on Windows Ctrl+C, Ctrl+Break or the console closing) removes
// the temporary files still open before the tool ends.
void prepareProcess(int& argc, char**& argv);

HANDLE standardInput();
HANDLE standardOutput();
// True when standard output is a terminal (a console on Windows).
bool standardOutputIsTerminal();

// An existing file opened for reading, or INVALID_HANDLE_VALUE.
HANDLE openForReading(const std::string& path);
// Reads up to `size` bytes: their count, 0 at the end, -1 on failure.
long long readSome(HANDLE file, uint8_t* into, size_t size);
// Writes every byte, retrying short writes.
bool writeAll(HANDLE file, std::span<const uint8_t> bytes);
// Puts the written bytes on the disk before the file replaces another.
bool flushToDisk(HANDLE file);
bool close(HANDLE file);

// The length of the directory part of `path`, separator included: what
// comes before the file name.
size_t directoryPartLength(const std::string& path);

// The file that writing to `path` reaches: on POSIX systems the end of its
// chain of symbolic links (a dangling link gives the missing file it
// names), so that a link stays and its target is replaced; `path` itself on
// Windows.  False when a link cannot be read.
bool followLinks(const std::string& path, std::string& target);

// What an output path names.
enum class OutputKind {
  kAbsent,      // nothing yet: a new file is made
  kDiskFile,    // a regular file, replaced whole
  kDirectory,
  kInPlace,     // a device, FIFO or pipe (on Windows GetFileType is not
                // FILE_TYPE_DISK): written where it is, never replaced
  kUnopenable,  // such a file, which cannot be opened for writing
};
// For kInPlace, `inPlace` is the file opened for writing.  Such a file is
// opened without creating one, so that, should it go away meanwhile, no
// regular file takes its place.
OutputKind examineOutput(const std::string& target, HANDLE& inPlace);

// Creates a new file `prefix` + a unique suffix for writing, and gives its
// path in `tempPath`; the file gets the permissions a file created at
// `target` would get, or those of the file at `target` when there is one.
// Until replaceWithTemporary or removeTemporary, an interruption removes
// it.  INVALID_HANDLE_VALUE on failure.
HANDLE createTemporaryFor(const std::string& target, const std::string& prefix,
                          std::string& tempPath);
// Puts the closed temporary file at `temp` in place of `target` in one step:
// a reader sees the old file or the new one, never a part.  On Windows an
// existing target passes its attributes and its security to the new file,
// as its mode passes on POSIX systems.
bool replaceWithTemporary(const std::string& temp, const std::string& target);
void removeTemporary(const std::string& temp);

// Sets the screen resolution that the export converts pixels with; false
// where the system's own holds (Windows), which the tool cannot change.
bool setScreenResolution(int dpi);

// Why the last failed call failed, as the messages show it.
std::string lastFailure();

}  // namespace cssfilter::cli::sys

#endif  // CSSFILTER_TOOLS_CLI_SYSTEM_H_
