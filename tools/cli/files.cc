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
  std::fflush(stdout);
  if (!sys::writeAll(sys::standardOutput(), bytes)) {
    throw ToolError(kExitOutputFailed, "cannot write to standard output: " + sys::lastFailure());
  }
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  const size_t dirLength = sys::directoryPartLength(path_);
  const std::string base = path_.substr(dirLength);
  if (base.empty()) throw ToolError(kExitOutputFailed, "cannot write " + path_ + ": not a file name");
  handle_ = sys::createTemporaryFor(path_, path_.substr(0, dirLength) + "." + base + ".", tempPath_);
  if (handle_ == INVALID_HANDLE_VALUE) fail("cannot create " + path_);
}

OutputFile::~OutputFile() {
  if (handle_ != INVALID_HANDLE_VALUE) sys::close(handle_);
  if (!committed_ && !tempPath_.empty()) sys::removeFile(tempPath_);
}

void OutputFile::fail(const std::string& what) const {
  throw ToolError(kExitOutputFailed, what + ": " + sys::lastFailure());
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  if (!sys::writeAll(handle_, bytes)) fail("cannot write " + path_);
}

void OutputFile::commit() {
  if (!sys::flushToDisk(handle_)) fail("cannot write " + path_);
  const HANDLE file = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (!sys::close(file)) fail("cannot write " + path_);
  if (!sys::replaceFile(tempPath_, path_)) fail("cannot create " + path_);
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
