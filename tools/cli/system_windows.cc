// The tool's system services on Windows: kernel32 file handles, the wide
// command line, ReplaceFileW or MoveFileExW for the replacement of an output
// file, and a console control handler that removes temporary files.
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

// ---- Temporary files an interruption must not leave behind ----------------------
//
// The console runs its control handler on a thread of its own while the
// tool goes on.  One lock covers creating, replacing and removing a
// temporary file and the handler's removal: the handler waits for a step
// under way and keeps the lock, so that no temporary file appears after it
// has run.  The files are opened with FILE_SHARE_DELETE, so that the handler
// can delete a file that the tool still holds open.

CRITICAL_SECTION gTempLock;
// Made by prepareProcess and never freed: the handler may run while the
// process ends.
std::vector<std::wstring>* gTempFiles = nullptr;

class TempLockHeld {
 public:
  TempLockHeld() { EnterCriticalSection(&gTempLock); }
  ~TempLockHeld() { LeaveCriticalSection(&gTempLock); }
  TempLockHeld(const TempLockHeld&) = delete;
  TempLockHeld& operator=(const TempLockHeld&) = delete;
};

void forgetTemporary(const std::wstring& path) {
  for (auto it = gTempFiles->begin(); it != gTempFiles->end(); ++it) {
    if (*it == path) {
      gTempFiles->erase(it);
      return;
    }
  }
}

// Ctrl+C, Ctrl+Break, the console closing, logoff, shutdown: all end the
// tool.  FALSE passes the event on to the default handler, which ends it.
BOOL WINAPI removeTempFilesOnInterruption(DWORD) {
  EnterCriticalSection(&gTempLock);
  for (const std::wstring& path : *gTempFiles) DeleteFileW(path.c_str());
  gTempFiles->clear();
  return FALSE;
}

bool isAttributeOf(DWORD attributes, DWORD attribute) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

}  // namespace

void prepareProcess(int& argc, char**& argv) {
  InitializeCriticalSection(&gTempLock);
  gTempFiles = new std::vector<std::wstring>();
  SetConsoleCtrlHandler(removeTempFilesOnInterruption, TRUE);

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

bool standardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(standardOutput(), &mode) != 0;
}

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

// Symbolic links (reparse points) are rare on Windows and need privileges to
// make; a path names the file to replace as it stands.
bool followLinks(const std::string& path, std::string& target) {
  target = path;
  return true;
}

// Opening for writing tells a disk file from a device (NUL, CON) or a pipe
// without touching either: an existing disk file opened without truncation
// is left as it was, and a pipe opened here is the one written to.
OutputKind examineOutput(const std::string& target, HANDLE& inPlace) {
  const std::wstring path = widen(target);
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (isAttributeOf(attributes, FILE_ATTRIBUTE_DIRECTORY)) return OutputKind::kDirectory;
    if (code == ERROR_PIPE_BUSY) {
      failed(code);
      return OutputKind::kUnopenable;
    }
    // Missing, or a disk file that cannot be opened now (read-only, in use):
    // the replacement says why, as a rename would.
    return attributes == INVALID_FILE_ATTRIBUTES ? OutputKind::kAbsent : OutputKind::kDiskFile;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    inPlace = file;
    return OutputKind::kInPlace;
  }
  CloseHandle(file);
  return OutputKind::kDiskFile;
}

// A new file gets the permissions that its directory passes on; one that
// replaces a file gets that file's when it is replaced.
HANDLE createTemporaryFor(const std::string&, const std::string& prefix, std::string& tempPath) {
  const TempLockHeld held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + uniqueSuffix();
    std::wstring wide = widen(name);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      gTempFiles->push_back(std::move(wide));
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

// The replaced file's attributes pass to the new one, as the mode passes on
// POSIX systems (not read-only, which refuses the replacement anyway, nor
// archive, which the new file has as every changed file does); ReplaceFileW
// then also keeps its security and creation time.
// Where it cannot (a file system without support), MoveFileExW replaces in
// one step all the same.
bool replaceWithTemporary(const std::string& temp, const std::string& target) {
  constexpr DWORD kKeptAttributes =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const TempLockHeld held;
  const std::wstring from = widen(temp);
  const std::wstring to = widen(target);
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKeptAttributes) != 0) {
    SetFileAttributesW(from.c_str(), (attributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
  }
  const bool replaced =
      (attributes != INVALID_FILE_ATTRIBUTES &&
       ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                    nullptr)) ||
      MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) return failed();
  forgetTemporary(from);
  return true;
}

void removeTemporary(const std::string& temp) {
  const TempLockHeld held;
  const std::wstring path = widen(temp);
  DeleteFileW(path.c_str());
  forgetTemporary(path);
}

// The filter asks the screen's device context, which gives the resolution
// the user set for the display.
bool setScreenResolution(int) { return false; }

std::string lastFailure() { return gLastFailure; }

}  // namespace cssfilter::cli::sys
