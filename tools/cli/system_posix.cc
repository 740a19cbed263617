// The tool's system services on POSIX systems: file descriptors, mkstemp,
// rename, and the signals that must not leave a temporary file behind.
#include "cli/system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace cssfilter::cli::sys {
namespace {

int fdOf(HANDLE file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

// ---- Temporary files a signal must not leave behind -----------------------------
//
// The handler may only use what is safe in a signal handler: it reads fixed
// buffers whose slots are published with an atomic flag and calls unlink.

constexpr int kTempSlots = 4;
struct TempSlot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};
TempSlot tempSlots[kTempSlots];

extern "C" void removeTempFilesAndDie(int sig) {
  for (TempSlot& slot : tempSlots) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the cleanup signals for the life of the object, so that a
// temporary file never exists without its slot, nor a slot without it.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kCleanupSignals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// A path too long for a slot, or a fifth output, goes without: the output
// still works, only an interruption may leave its temporary file.
void claimSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (TempSlot& slot : tempSlots) {
    if (!slot.used.load()) {
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.used.store(true);
      return;
    }
  }
}

void releaseSlot(const std::string& path) {
  for (TempSlot& slot : tempSlots) {
    if (slot.used.load() && path == slot.path) slot.used.store(false);
  }
}

std::string directoryOf(const std::string& path) {
  return path.substr(0, directoryPartLength(path));
}

}  // namespace

void prepareProcess(int&, char**&) {
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = removeTempFilesAndDie;
  sigemptyset(&action.sa_mask);
  for (const int sig : kCleanupSignals) {
    struct sigaction previous {};
    // A signal the tool's parent ignores stays ignored.
    if (::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

HANDLE standardInput() { return handleOf(STDIN_FILENO); }
HANDLE standardOutput() { return handleOf(STDOUT_FILENO); }
bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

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

bool followLinks(const std::string& path, std::string& target) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<size_t>(n));
    at = link.front() == '/' ? link : directoryOf(at) + link;
  }
  errno = ELOOP;
  return false;
}

OutputKind examineOutput(const std::string& target, HANDLE& inPlace) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return OutputKind::kAbsent;
  if (S_ISDIR(st.st_mode)) return OutputKind::kDirectory;
  if (S_ISREG(st.st_mode)) return OutputKind::kDiskFile;
  // No O_CREAT: should the file go away meanwhile, no regular file takes
  // its place.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OutputKind::kUnopenable;
  inPlace = handleOf(fd);
  return OutputKind::kInPlace;
}

HANDLE createTemporaryFor(const std::string& target, const std::string& prefix,
                          std::string& tempPath) {
  std::string pattern = prefix + "XXXXXX";
  int fd;
  {
    const SignalsHeld held;
    fd = ::mkstemp(pattern.data());
    if (fd < 0) return INVALID_HANDLE_VALUE;
    claimSlot(pattern);
  }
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

bool replaceWithTemporary(const std::string& temp, const std::string& target) {
  const SignalsHeld held;
  if (::rename(temp.c_str(), target.c_str()) != 0) return false;
  releaseSlot(temp);
  return true;
}

void removeTemporary(const std::string& temp) {
  const SignalsHeld held;
  ::unlink(temp.c_str());
  releaseSlot(temp);
}

bool setScreenResolution(int dpi) {
  cssfilter_platform_set_screen_dpi(dpi);
  return true;
}

std::string lastFailure() { return std::strerror(errno); }

}  // namespace cssfilter::cli::sys
