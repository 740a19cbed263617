/*
 * The services that the host and the filter share.
 *
 * On Windows these are the system's own.  Everywhere else they come from
 * libcssfilter_platform, a small library of ours that offers the same names
 * and signatures with the same contract:
 *
 *  - Global memory: a handle names a block.  GMEM_MOVEABLE blocks may move
 *    when they are reallocated, growth is zero-filled with GMEM_ZEROINIT,
 *    GlobalSize gives the requested size.  Handles are kept in a registry,
 *    so that a stale or foreign handle fails to lock (GlobalLock gives NULL)
 *    instead of crashing.  GlobalFree gives NULL on success and the handle
 *    itself on failure.  A moveable block of 0 bytes is discarded, as on
 *    Windows: it has a handle and can be reallocated, but it does not lock.
 *    The blocks the filter hands to the host are such blocks: the host
 *    frees them with GlobalFree.  Every function may be called from any
 *    thread; one lock guards the registry.
 *  - File handles are file descriptors: (HANDLE)(intptr_t)fd.  For an
 *    export into a file the descriptor must be open for writing on a file
 *    that can be truncated at its position (ftruncate): a regular file, not
 *    a pipe, terminal or socket.
 *  - GetCursor gives the calling thread's current cursor.
 *  - cssfilter_platform_set_screen_dpi sets the horizontal resolution that
 *    the screen reports (default 96); each export call reads it.
 *  - cssfilter_platform_set_sys_color sets one system colour (defaults: the
 *    standard Windows scheme).  The filter reads the system colours when it
 *    loads, so a change is seen by a filter loaded afterwards.
 */
#ifndef CSSFILTER_PLATFORM_H_
#define CSSFILTER_PLATFORM_H_

#if defined(_WIN32)

#include <windows.h>

#else

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define CSSFILTER_PLATFORM_API __attribute__((visibility("default")))
#else
#define CSSFILTER_PLATFORM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HGLOBAL;
typedef void* HANDLE;

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u

CSSFILTER_PLATFORM_API HGLOBAL GlobalAlloc(unsigned flags, size_t bytes);
CSSFILTER_PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, unsigned flags);
CSSFILTER_PLATFORM_API void* GlobalLock(HGLOBAL block);
CSSFILTER_PLATFORM_API int GlobalUnlock(HGLOBAL block);
CSSFILTER_PLATFORM_API size_t GlobalSize(HGLOBAL block);
CSSFILTER_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);
CSSFILTER_PLATFORM_API HANDLE GetCursor(void);

CSSFILTER_PLATFORM_API void cssfilter_platform_set_screen_dpi(int dpi);
CSSFILTER_PLATFORM_API void cssfilter_platform_set_sys_color(int index, uint32_t colorref);

#ifdef __cplusplus
}
#endif

#endif /* !_WIN32 */

#endif /* CSSFILTER_PLATFORM_H_ */
