/*
 * Moves whole files and streams between the tool and the calls in sys, and turns their failures
 * into ToolError. writeOutput() shows the order an OutputFile needs: construct, write, commit. The
 * constructor settles whether target_ is written in place or through a temporary file, and an
 * empty tempPath_ records the first choice for isRegular(), commit() and the destructor.
 */
#include "cli/files.h"

#include <cstdio>
#include <utility>

#include "cli/system.h"
#include "cli/tool_error.h"

namespace cssfilter::cli {

std::string displayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

std::vector<uint8_t> readInput(const std::string& path) {
  const bool useStdin = path == "-";
  const HANDLE file = useStdin ? sys::standardInput() : sys::openForReading(path);
  if (file == INVALID_HANDLE_VALUE) {
    throw ToolError(kExitInputUnreadable, "cannot open " + path + ": " + sys::lastFailure());
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    const long long n = sys::readSome(file, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // The reason is taken before the close, which could replace the system's last error with its
      // own.
      const std::string why = sys::lastFailure();
      if (!useStdin) sys::close(file);
      throw ToolError(kExitInputUnreadable, "cannot read " + displayName(path) + ": " + why);
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (!useStdin) sys::close(file);
  return bytes;
}

void writeStdout(std::span<const uint8_t> bytes) {
  // Text that stdio still buffers goes out first, since writeAll works on the handle itself and
  // would overtake it.
  std::fflush(stdout);
  if (!sys::writeAll(sys::standardOutput(), bytes)) {
    throw ToolError(kExitOutputFailed, "cannot write to standard output: " + sys::lastFailure());
  }
}

void writeStdout(const std::string& text) {
  writeStdout({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool stdoutIsTerminal() { return sys::standardOutputIsTerminal(); }

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_.size() == sys::directoryPartLength(path_)) {
    throw ToolError(kExitOutputFailed, "cannot write " + path_ + ": not a file name");
  }
  if (!sys::followLinks(path_, target_)) fail("cannot follow the link " + path_);
  switch (sys::examineOutput(target_, handle_)) {
    case sys::OutputKind::kDirectory:
      throw ToolError(kExitOutputFailed, "cannot write " + path_ + ": Is a directory");
    case sys::OutputKind::kUnopenable:
      fail("cannot open " + path_);
    case sys::OutputKind::kInPlace:
      return;
    case sys::OutputKind::kAbsent:
    case sys::OutputKind::kDiskFile:
      break;
  }
  const size_t dirLength = sys::directoryPartLength(target_);
  // The temporary file shares the target's directory, so that the rename stays within one file
  // system: "out/a.css" has a directory part of 4 characters and gives the prefix "out/.a.css.".
  const std::string prefix =
      target_.substr(0, dirLength) + "." + target_.substr(dirLength) + ".";
  handle_ = sys::createTemporaryFor(target_, prefix, tempPath_);
  if (handle_ == INVALID_HANDLE_VALUE) fail("cannot create " + path_);
}

OutputFile::~OutputFile() {
  if (handle_ != INVALID_HANDLE_VALUE) sys::close(handle_);
  if (!committed_ && !tempPath_.empty()) sys::removeTemporary(tempPath_);
}

void OutputFile::fail(const std::string& what) const {
  throw ToolError(kExitOutputFailed, what + ": " + sys::lastFailure());
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  if (!sys::writeAll(handle_, bytes)) fail("cannot write " + path_);
}

void OutputFile::commit() {
  // A file written in place has nothing to put on a disk.
  if (isRegular() && !sys::flushToDisk(handle_)) fail("cannot write " + path_);
  // The member is cleared before the close, so that the destructor does not close the handle a
  // second time when fail() throws.
  const HANDLE file = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (!sys::close(file)) fail("cannot write " + path_);
  if (isRegular() && !sys::replaceWithTemporary(tempPath_, target_)) fail("cannot create " + path_);
  // Set last: a throw from a step above leaves it false, and the destructor then removes the
  // temporary file.
  committed_ = true;
}

void writeOutput(const std::string& path, std::span<const uint8_t> bytes) {
  if (path == "-") {
    writeStdout(bytes);
    return;
  }
  OutputFile out(path);
  out.write(bytes);
  out.commit();
}

}  // namespace cssfilter::cli
