// The filter's system services on POSIX systems: libcssfilter_platform.
#include "platform/platform.h"

#include <cstdint>

#include "platform/posix/win32_services.h"

namespace cssfilter::platform {

HGLOBAL globalAlloc(unsigned flags, size_t bytes) { return ::GlobalAlloc(flags, bytes); }
// A null result leaves the old block allocated and still owned by the caller, so the old handle
// must be kept until the result is checked.
HGLOBAL globalReAlloc(HGLOBAL block, size_t bytes, unsigned flags) {
  return ::GlobalReAlloc(block, bytes, flags);
}
void* globalLock(HGLOBAL block) { return ::GlobalLock(block); }
void globalUnlock(HGLOBAL block) { ::GlobalUnlock(block); }
size_t globalSize(HGLOBAL block) { return ::GlobalSize(block); }
void globalFree(HGLOBAL block) { ::GlobalFree(block); }

bool writeFile(HANDLE file, const void* data, uint32_t length, uint32_t* written) {
  // The count goes through a local, so written may be null, and it is copied on failure too: a
  // 10-byte write that fails after 4 bytes returns false with *written at 4.
  uint32_t done = 0;
  const bool ok = ::WriteFile(file, data, length, &done, nullptr) != 0;
  if (written != nullptr) *written = done;
  return ok;
}
bool setEndOfFile(HANDLE file) { return ::SetEndOfFile(file) != 0; }

bool isBadReadPtr(const void* p, size_t bytes) { return ::IsBadReadPtr(p, bytes) != 0; }
bool isBadWritePtr(void* p, size_t bytes) { return ::IsBadWritePtr(p, bytes) != 0; }
bool isBadStringPtr(const char* p, size_t maxBytes) { return ::IsBadStringPtrA(p, maxBytes) != 0; }

// With length -1, "abc" counts as 4 units: capacity 0 returns 4, capacity 3 returns 0 and writes
// nothing.
int ansiToWide(const char* text, int length, char16_t* out, int capacity) {
  return ::MultiByteToWideChar(CP_ACP, 0, text, length, out, capacity);
}
// The null default character selects '?', and the null flag pointer means the caller isn't told of
// replacements. Flags of 0 allow look-alikes, so A with macron becomes "A".
int wideToAnsi(const char16_t* text, int length, char* out, int capacity) {
  return ::WideCharToMultiByte(CP_ACP, 0, text, length, out, capacity, nullptr, nullptr);
}
int wideLength(const char16_t* text) { return ::lstrlenW(text); }
int compareAnsi(const char* a, const char* b) { return ::lstrcmpA(a, b); }

HANDLE loadWaitCursor() { return ::LoadCursorA(nullptr, IDC_WAIT); }
HANDLE setCursor(HANDLE cursor) { return ::SetCursor(cursor); }
uint32_t sysColor(int index) { return ::GetSysColor(index); }
int screenDpiX() {
  // The null window stands for the whole screen. The value is read into a local because the
  // context must be released before returning.
  HANDLE dc = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
  ::ReleaseDC(nullptr, dc);
  return dpi;
}

}  // namespace cssfilter::platform
