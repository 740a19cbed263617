// The tool's system services on POSIX systems: file descriptors, mkstemp
// and rename.
#include "cli/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cssfilter::cli::sys {
namespace {

int fdOf(HANDLE file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

}  // namespace

void prepareProcess(int&, char**&) {}

HANDLE standardInput() { return handleOf(STDIN_FILENO); }
HANDLE standardOutput() { return handleOf(STDOUT_FILENO); }

HANDLE openForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? INVALID_HANDLE_VALUE : handleOf(fd);
}

long long readSome(HANDLE file, uint8_t* into, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fdOf(file), into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool writeAll(HANDLE file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fdOf(file), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// EINVAL: the file cannot be synchronised (a pipe or a device); there is
// nothing to wait for.
bool flushToDisk(HANDLE file) { return ::fsync(fdOf(file)) == 0 || errno == EINVAL; }

bool close(HANDLE file) { return ::close(fdOf(file)) == 0; }

size_t directoryPartLength(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

HANDLE createTemporaryFor(const std::string& target, const std::string& prefix,
                          std::string& tempPath) {
  std::string pattern = prefix + "XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return INVALID_HANDLE_VALUE;
  tempPath = pattern;
  // mkstemp makes the file private; give it the mode a plain create would,
  // or the mode of the file it replaces.
  struct stat existing {};
  mode_t mode;
  if (::stat(target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  return handleOf(fd);
}

bool replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

std::string lastFailure() { return std::strerror(errno); }

}  // namespace cssfilter::cli::sys
