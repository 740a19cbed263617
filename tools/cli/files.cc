// The POSIX side of the tool's files.
#include "cli/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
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
// temporary file is never created without its slot.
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

int claimSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    if (!tempSlots[i].used.load()) {
      std::memcpy(tempSlots[i].path, path.c_str(), path.size() + 1);
      tempSlots[i].used.store(true);
      return i;
    }
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot >= 0) tempSlots[slot].used.store(false);
}

// ---- Where an output path leads ----------------------------------------------------

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The path at the end of a chain of symbolic links (the path itself when it
// is none); a dangling link gives the missing file it names.
std::string followLinks(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) throw ToolError(kExitOutputFailed, "cannot follow the link " + path + ": " + reason());
    link.resize(static_cast<size_t>(n));
    at = link.front() == '/' ? link : directoryOf(at) + link;
  }
  errno = ELOOP;
  throw ToolError(kExitOutputFailed, "cannot follow the link " + path + ": " + reason());
}

}  // namespace

void prepareOutputs() {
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

void writeStdout(const std::string& text) {
  writeStdout({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty() || path_.back() == '/') {
    throw ToolError(kExitOutputFailed, "cannot write " + path_ + ": not a file name");
  }
  const std::string target = followLinks(path_);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    fail("cannot write " + path_);
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // No O_CREAT: should the file go away meanwhile, no regular file takes
    // its place.
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) fail("cannot open " + path_);
    return;
  }

  const std::string dir = directoryOf(target);
  std::string pattern = dir + "." + target.substr(dir.size()) + ".XXXXXX";
  {
    const SignalsHeld held;
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) fail("cannot create " + path_);
    tempPath_ = pattern;
    slot_ = claimSlot(tempPath_);
  }
  // mkstemp makes the file private; give it the mode of the file it
  // replaces, or the mode a plain create would.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
  target_ = target;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
  releaseSlot(slot_);
}

HANDLE OutputFile::handle() const { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)); }

void OutputFile::fail(const std::string& what) const {
  throw ToolError(kExitOutputFailed, what + ": " + reason());
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  if (!writeAll(fd_, bytes)) fail("cannot write " + path_);
}

void OutputFile::commit() {
  if (tempPath_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("cannot write " + path_);
    committed_ = true;
    return;
  }
  if (::fsync(fd_) != 0 && errno != EINVAL) fail("cannot write " + path_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write " + path_);
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) fail("cannot create " + path_);
  committed_ = true;
  releaseSlot(slot_);
  slot_ = -1;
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
