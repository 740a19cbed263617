/*
 * The services that only the filter calls, offered by libcssfilter_platform
 * under their Windows names and signatures (the shared ones are declared in
 * cssfilter/platform.h).  Wide characters are UTF-16 units (char16_t), not
 * wchar_t, which has four bytes here.
 *
 * Contracts, as on Windows:
 *  - WriteFile writes at the descriptor's position ((HANDLE)(intptr_t)fd);
 *    *written gets the bytes written.  Overlapped output is not offered:
 *    a non-null overlapped argument fails.  SetEndOfFile truncates the file
 *    at its position.
 *  - IsBadReadPtr / IsBadWritePtr / IsBadStringPtrA never fault.  A length
 *    of 0 is never bad; a null pointer with a length is.  The write probe
 *    writes back the bytes it read, so it races with another thread that
 *    writes the same bytes at the same moment (so does the Windows probe).
 *  - MultiByteToWideChar / WideCharToMultiByte know CP_ACP, CP_THREAD_ACP
 *    and 1252 (Windows-1252; the five bytes 1252 leaves undefined, 0x81,
 *    0x8D, 0x8F, 0x90 and 0x9D, map to the same code points).  A length of
 *    -1 means NUL-terminated, terminator included; a length of 0 fails.
 *    With a capacity of 0 they give the size needed, with a capacity that is
 *    too small they fail with 0.  A character without a 1252 form becomes
 *    the best-fit look-alike that Windows gives it (U+0100 "A"), unless
 *    WC_NO_BEST_FIT_CHARS is given, else the default character ("?"
 *    unless one is given); a look-alike is no use of the default.
 *  - lstrlenW gives 0 for null or unreadable text.
 *  - lstrcmpA orders without regard to case first, then lower case before
 *    upper case; it gives 0 only for byte-identical texts.
 *  - LoadCursorA knows the standard cursors of the system (instance null);
 *    SetCursor sets the calling thread's cursor and gives the previous one.
 *  - GetDC(NULL) gives the screen's device context; GetDeviceCaps answers
 *    LOGPIXELSX and LOGPIXELSY with the resolution set by
 *    cssfilter_platform_set_screen_dpi.
 *
 * Thread safety: every function may be called from any thread.
 */
#ifndef CSSFILTER_PLATFORM_POSIX_WIN32_SERVICES_H_
#define CSSFILTER_PLATFORM_POSIX_WIN32_SERVICES_H_

#include <stddef.h>
#include <stdint.h>

#include "cssfilter/platform.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CP_ACP 0u
#define CP_THREAD_ACP 3u
#define MB_PRECOMPOSED 0x1u
#define MB_COMPOSITE 0x2u
#define MB_USEGLYPHCHARS 0x4u
#define MB_ERR_INVALID_CHARS 0x8u
#define WC_COMPOSITECHECK 0x200u
#define WC_DISCARDNS 0x10u
#define WC_SEPCHARS 0x20u
#define WC_DEFAULTCHAR 0x40u
#define WC_NO_BEST_FIT_CHARS 0x400u

#define IDC_ARROW ((const char*)(uintptr_t)32512)
#define IDC_IBEAM ((const char*)(uintptr_t)32513)
#define IDC_WAIT ((const char*)(uintptr_t)32514)
#define IDC_CROSS ((const char*)(uintptr_t)32515)
#define IDC_APPSTARTING ((const char*)(uintptr_t)32650)

#define LOGPIXELSX 88
#define LOGPIXELSY 90

CSSFILTER_PLATFORM_API int WriteFile(HANDLE file, const void* data, uint32_t bytes,
                                     uint32_t* written, void* overlapped);
CSSFILTER_PLATFORM_API int SetEndOfFile(HANDLE file);

CSSFILTER_PLATFORM_API int IsBadReadPtr(const void* p, size_t bytes);
CSSFILTER_PLATFORM_API int IsBadWritePtr(void* p, size_t bytes);
CSSFILTER_PLATFORM_API int IsBadStringPtrA(const char* p, size_t maxBytes);

CSSFILTER_PLATFORM_API int MultiByteToWideChar(unsigned codePage, uint32_t flags,
                                               const char* text, int length,
                                               char16_t* out, int capacity);
CSSFILTER_PLATFORM_API int WideCharToMultiByte(unsigned codePage, uint32_t flags,
                                               const char16_t* text, int length,
                                               char* out, int capacity,
                                               const char* defaultChar,
                                               int* usedDefaultChar);
CSSFILTER_PLATFORM_API int lstrlenW(const char16_t* text);
CSSFILTER_PLATFORM_API int lstrcmpA(const char* a, const char* b);

CSSFILTER_PLATFORM_API HANDLE LoadCursorA(void* instance, const char* name);
CSSFILTER_PLATFORM_API HANDLE SetCursor(HANDLE cursor);
CSSFILTER_PLATFORM_API uint32_t GetSysColor(int index);
CSSFILTER_PLATFORM_API HANDLE GetDC(void* window);
CSSFILTER_PLATFORM_API int ReleaseDC(void* window, HANDLE dc);
CSSFILTER_PLATFORM_API int GetDeviceCaps(HANDLE dc, int index);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_PLATFORM_POSIX_WIN32_SERVICES_H_ */
