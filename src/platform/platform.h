// The system services the filter uses, behind one interface.
//
// The filter's code calls only these functions.  Each system has one backend
// that implements them: on Windows the real services of kernel32, user32 and
// gdi32; elsewhere the services of libcssfilter_platform (the same contract
// under the same names).  Nothing here raises: every function reports
// failure the way the Windows service does, and the caller decides the
// status.
//
// Thread safety: every function may be called from any thread.  The cursor
// is per thread, as the Windows cursor is per input queue.
#ifndef CSSFILTER_PLATFORM_PLATFORM_H_
#define CSSFILTER_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>

#include "cssfilter/platform.h"

namespace cssfilter::platform {

inline constexpr unsigned kMoveableZeroInit = GMEM_MOVEABLE | GMEM_ZEROINIT;  // 0x42

// ---- Global memory ----------------------------------------------------------
HGLOBAL globalAlloc(unsigned flags, size_t bytes);                 // null on failure
HGLOBAL globalReAlloc(HGLOBAL block, size_t bytes, unsigned flags);  // null on failure
void* globalLock(HGLOBAL block);                                   // null on failure
void globalUnlock(HGLOBAL block);
size_t globalSize(HGLOBAL block);                                  // 0 on failure
void globalFree(HGLOBAL block);

// ---- File output ------------------------------------------------------------
// Writes at the file's position; false when the call fails.  *written gets
// the number of bytes actually written.
bool writeFile(HANDLE file, const void* data, uint32_t length, uint32_t* written);
// Truncates the file at its position; false on failure.
bool setEndOfFile(HANDLE file);

// ---- Pointer probes (never fault) -------------------------------------------
bool isBadReadPtr(const void* p, size_t bytes);
bool isBadWritePtr(void* p, size_t bytes);
// True unless every byte up to and including the first NUL, or up to
// maxBytes, is readable.
bool isBadStringPtr(const char* p, size_t maxBytes);

// ---- Text in the ANSI code page ---------------------------------------------
// Both conversions use the ANSI code page and no flags.  Length -1 means
// "NUL-terminated, terminator included".  With a capacity of 0 they give the
// size needed; otherwise the units or bytes written, 0 on failure (including
// a capacity that is too small).  Characters without an ANSI form become the
// code page's default character.
int ansiToWide(const char* text, int length, char16_t* out, int capacity);
int wideToAnsi(const char16_t* text, int length, char* out, int capacity);
// Number of UTF-16 units before the first NUL unit (lstrlenW); 0 for null
// or unreadable text.
int wideLength(const char16_t* text);
// lstrcmpA: 0 when the two NUL-terminated texts are equal.
int compareAnsi(const char* a, const char* b);

// ---- User interface ---------------------------------------------------------
HANDLE loadWaitCursor();           // the system's wait cursor (IDC_WAIT)
HANDLE setCursor(HANDLE cursor);   // gives the cursor it replaces
uint32_t sysColor(int index);      // GetSysColor: COLORREF
int screenDpiX();                  // LOGPIXELSX of the screen's device context

}  // namespace cssfilter::platform

#endif  // CSSFILTER_PLATFORM_PLATFORM_H_
