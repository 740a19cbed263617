#include "cli/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/tool_error.h"

namespace cssfilter::cli {
namespace {

std::string reason() { return std::strerror(errno); }

// Writes all of `bytes` to `fd`, retrying short writes; false with errno set.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string displayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

std::vector<uint8_t> readInput(const std::string& path) {
  const bool useStdin = path == "-";
  const int fd = useStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ToolError(kExitInputUnreadable, "cannot open " + path + ": " + reason());
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = reason();
      if (!useStdin) ::close(fd);
      throw ToolError(kExitInputUnreadable, "cannot read " + displayName(path) + ": " + why);
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (!useStdin) ::close(fd);
  return bytes;
}

void writeStdout(std::span<const uint8_t> bytes) {
  std::fflush(stdout);
  if (!writeAll(STDOUT_FILENO, bytes)) {
    throw ToolError(kExitOutputFailed, "cannot write to standard output: " + reason());
  }
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  const size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  if (base.empty()) throw ToolError(kExitOutputFailed, "cannot write " + path_ + ": not a file name");
  std::string pattern = dir + "." + base + ".XXXXXX";
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) fail("cannot create " + path_);
  tempPath_ = pattern;
  // mkstemp makes the file private; give it the mode a plain create would,
  // or the mode of the file it replaces.
  struct stat existing {};
  mode_t mode;
  if (::stat(path_.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::fail(const std::string& what) const {
  throw ToolError(kExitOutputFailed, what + ": " + reason());
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  if (!writeAll(fd_, bytes)) fail("cannot write " + path_);
}

void OutputFile::commit() {
  if (::fsync(fd_) != 0 && errno != EINVAL) fail("cannot write " + path_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write " + path_);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) fail("cannot create " + path_);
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
