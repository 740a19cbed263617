// What the tool asks of the operating system: the standard streams, reading
// a file, and creating, replacing and removing the temporary file of an
// output.  One implementation per system (system_posix.cc over the POSIX
// calls, system_windows.cc over kernel32), so that the commands and every
// message they print are the same everywhere.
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
// until the process ends.
void prepareProcess(int& argc, char**& argv);

HANDLE standardInput();
HANDLE standardOutput();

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

// Creates a new file `prefix` + a unique suffix for writing, and gives its
// path in `tempPath`; the file gets the permissions a file created at
// `target` would get, or those of the file at `target` when there is one.
// INVALID_HANDLE_VALUE on failure.
HANDLE createTemporaryFor(const std::string& target, const std::string& prefix,
                          std::string& tempPath);
// Puts the file at `from` in place of `to` in one step: a reader sees the
// old file or the new one, never a part.
bool replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);

// Why the last failed call failed, as the messages show it.
std::string lastFailure();

}  // namespace cssfilter::cli::sys

#endif  // CSSFILTER_TOOLS_CLI_SYSTEM_H_
