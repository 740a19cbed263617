/*
 * Services of libcssfilter_platform that only the filter calls and that
 * have no Windows counterpart: each does in one step the work of a short
 * sequence of Windows calls, where doing it in one step spares the filter a
 * pass over megabytes.
 *
 * cssfilter_platform_global_append(block, bytes, tail, tailBytes, stored)
 *   does what GlobalReAlloc(block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT),
 *   GlobalLock, a copy of the tailBytes bytes at tail to the last tailBytes
 *   bytes of the block, and GlobalUnlock do, and counts and fails as those
 *   calls would (the fault-injection kinds of GlobalReAlloc and GlobalLock,
 *   in that order).  It gives the block's handle after the reallocation, or
 *   NULL when that fails (or tailBytes > bytes), with the block unchanged.
 *   *stored (when not NULL) is 1 when the bytes were copied, 0 when the
 *   lock failed: the block has then grown all the same, with zero bytes.
 *   The filter builds a block batch by batch, and each batch is exactly
 *   the bytes that the growth adds, so clearing them first would write
 *   every byte of the block twice.
 *
 * cssfilter_platform_string_length(p, maxBytes, length)
 *   gives what IsBadStringPtrA(p, maxBytes) gives and, when that is 0, sets
 *   *length (when not NULL) to the offset of the first NUL, or to maxBytes
 *   when none comes before it: IsBadStringPtrA and strlen in one pass.
 *
 * Thread safety: as the services they stand for.
 */
#ifndef CSSFILTER_PLATFORM_POSIX_FILTER_SERVICES_H_
#define CSSFILTER_PLATFORM_POSIX_FILTER_SERVICES_H_

#include <stddef.h>

#include "cssfilter/platform.h"

#ifdef __cplusplus
extern "C" {
#endif

CSSFILTER_PLATFORM_API HGLOBAL cssfilter_platform_global_append(HGLOBAL block, size_t bytes,
                                                                const void* tail,
                                                                size_t tailBytes, int* stored);

CSSFILTER_PLATFORM_API int cssfilter_platform_string_length(const char* p, size_t maxBytes,
                                                            size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_PLATFORM_POSIX_FILTER_SERVICES_H_ */
