// The filter's system services on Windows: the system's own.
#include "platform/platform.h"

namespace cssfilter::platform {

HGLOBAL globalAlloc(unsigned flags, size_t bytes) { return ::GlobalAlloc(flags, bytes); }
HGLOBAL globalReAlloc(HGLOBAL block, size_t bytes, unsigned flags) {
  return ::GlobalReAlloc(block, bytes, flags);
}
void* globalLock(HGLOBAL block) { return ::GlobalLock(block); }
// The service's result is dropped: it is zero both when the last lock goes and on failure, so it
// would not tell the two apart by itself.
void globalUnlock(HGLOBAL block) { ::GlobalUnlock(block); }
size_t globalSize(HGLOBAL block) { return ::GlobalSize(block); }
void globalFree(HGLOBAL block) { ::GlobalFree(block); }

bool writeFile(HANDLE file, const void* data, uint32_t length, uint32_t* written) {
  // DWORD is unsigned long, a different type from uint32_t though equally wide, so written can't
  // be passed straight through. The local also lets written be null.
  DWORD done = 0;
  const bool ok = ::WriteFile(file, data, length, &done, nullptr) != FALSE;
  if (written != nullptr) *written = done;
  return ok;
}
// The current file position becomes the end, so the caller must have moved there first.
bool setEndOfFile(HANDLE file) { return ::SetEndOfFile(file) != FALSE; }

bool isBadReadPtr(const void* p, size_t bytes) { return ::IsBadReadPtr(p, bytes) != FALSE; }
bool isBadWritePtr(void* p, size_t bytes) { return ::IsBadWritePtr(p, bytes) != FALSE; }
bool isBadStringPtr(const char* p, size_t maxBytes) {
  return ::IsBadStringPtrA(p, maxBytes) != FALSE;
}

// wchar_t is a UTF-16 unit on Windows, so the two pointer types name the
// same representation.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

// The cast is needed because wchar_t and char16_t stay distinct types even at equal size. Capacity
// counts units, not bytes: a 20-byte buffer has capacity 10.
int ansiToWide(const char* text, int length, char16_t* out, int capacity) {
  return ::MultiByteToWideChar(CP_ACP, 0, text, length, reinterpret_cast<wchar_t*>(out),
                               capacity);
}
// Capacity is in bytes here. In a double-byte code page one unit can take two, so the unit count
// is no upper bound for the size.
int wideToAnsi(const char16_t* text, int length, char* out, int capacity) {
  return ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), length, out,
                               capacity, nullptr, nullptr);
}
int wideLength(const char16_t* text) { return ::lstrlenW(reinterpret_cast<const wchar_t*>(text)); }
// The order follows the user's locale rather than byte values.
int compareAnsi(const char* a, const char* b) { return ::lstrcmpA(a, b); }

HANDLE loadWaitCursor() { return ::LoadCursorA(nullptr, IDC_WAIT); }
// HCURSOR can be a pointer type of its own, which the untyped HANDLE doesn't convert to
// implicitly; the returned cursor converts back without a cast.
HANDLE setCursor(HANDLE cursor) { return ::SetCursor(static_cast<HCURSOR>(cursor)); }
uint32_t sysColor(int index) { return ::GetSysColor(index); }
int screenDpiX() {
  HDC dc = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
  ::ReleaseDC(nullptr, dc);
  return dpi;
}

}  // namespace cssfilter::platform
