// The tool's system services on Windows: kernel32 file handles, the wide
// command line, and MoveFileExW for the replacement of an output file.
#include "cli/system.h"

#include <windows.h>  // before shellapi.h, which needs its types

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/wide_text.h"

namespace cssfilter::cli::sys {
namespace {

std::string gLastFailure;

// The failures a user meets often get the words the POSIX build shows, so
// that a message reads the same on both systems; the rest get the system's
// own text.
std::string reasonFor(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "Broken pipe";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    default:
      break;
  }
  char text[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.' ||
                   text[n - 1] == ' ')) {
    --n;
  }
  if (n == 0) return "system error " + std::to_string(code);
  return std::string(text, n);
}

// Records the calling thread's last error; always false, for `return failed();`.
bool failed(DWORD code = GetLastError()) {
  gLastFailure = reasonFor(code);
  return false;
}

bool isDirectory(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Six letters or digits for a temporary name; CREATE_NEW makes the name
// ours, so they need to be unlikely to collide, not unpredictable.
std::string uniqueSuffix() {
  static uint64_t state = [] {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart) ^
           (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
  }();
  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i, z /= kLetters.size()) suffix += kLetters[z % kLetters.size()];
  return suffix;
}

}  // namespace

void prepareProcess(int& argc, char**& argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  // The tool writes names as UTF-8, as on other systems; a console shows
  // them right only in code page 65001.  The console is also the shell's,
  // so it gets its code page back when the tool ends.  (Not the UTF-8 code
  // page for the whole process: that would change the ANSI code page in
  // which the filter reads and writes CSS text.)
  static const UINT consoleCodePage = GetConsoleOutputCP();
  if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    std::atexit([] { SetConsoleOutputCP(consoleCodePage); });
  }

  // argv holds the arguments in the ANSI code page, which cannot name every
  // file; the wide command line can.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
  LocalFree(wide);
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}

HANDLE standardInput() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// FILE_FLAG_BACKUP_SEMANTICS opens a directory too, whose read then fails
// with the reason a POSIX system gives.
HANDLE openForReading(const std::string& path) {
  const HANDLE file =
      CreateFileW(widen(path).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) failed();
  return file;
}

long long readSome(HANDLE file, uint8_t* into, size_t size) {
  DWORD got = 0;
  const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (ReadFile(file, into, ask, &got, nullptr)) return got;
  const DWORD code = GetLastError();
  // The writer of a pipe has closed it: the end of the input.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
  if (isDirectory(file)) {
    gLastFailure = "Is a directory";
  } else {
    failed(code);
  }
  return -1;
}

bool writeAll(HANDLE file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t left = bytes.size() - done;
    const DWORD ask = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, ask, &written, nullptr)) return failed();
    if (written == 0) return failed(ERROR_WRITE_FAULT);
    done += written;
  }
  return true;
}

bool flushToDisk(HANDLE file) { return FlushFileBuffers(file) || failed(); }

bool close(HANDLE file) { return CloseHandle(file) || failed(); }

// "C:name" is the file name in the current directory of drive C.
size_t directoryPartLength(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}

// A new file gets the permissions that its directory passes on; when it
// replaces a file, MoveFileExW keeps the new file's, as a rename does on a
// POSIX system.  Nothing to copy from the target, then.
HANDLE createTemporaryFor(const std::string&, const std::string& prefix, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + uniqueSuffix();
    const HANDLE file = CreateFileW(widen(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      tempPath = name;
      return file;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      failed(code);
      return INVALID_HANDLE_VALUE;
    }
  }
  failed(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

bool replaceFile(const std::string& from, const std::string& to) {
  return MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         failed();
}

void removeFile(const std::string& path) { DeleteFileW(widen(path).c_str()); }

std::string lastFailure() { return gLastFailure; }

}  // namespace cssfilter::cli::sys
