/*
 * A service of libcssfilter_platform that only the filter calls, with no
 * Windows counterpart: growing a global block by bytes the caller already
 * has.  The filter builds a block batch by batch, and each batch is exactly
 * the bytes that the growth adds, so clearing them first would write every
 * byte of the block twice.
 *
 * cssfilter_platform_global_append(block, bytes, tail, tailBytes, stored)
 * does what GlobalReAlloc(block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT),
 * GlobalLock, a copy of the tailBytes bytes at tail to the last tailBytes
 * bytes of the block, and GlobalUnlock do, and counts and fails as those
 * calls would (the fault-injection kinds of GlobalReAlloc and GlobalLock,
 * in that order).  It gives the block's handle after the reallocation, or
 * NULL when that fails (or tailBytes > bytes), with the block unchanged.
 * *stored (when not NULL) is 1 when the bytes were copied, 0 when the lock
 * failed: the block has then grown all the same, with zero bytes.
 *
 * Thread safety: as the services it stands for.
 */
#ifndef CSSFILTER_PLATFORM_POSIX_GLOBAL_APPEND_H_
#define CSSFILTER_PLATFORM_POSIX_GLOBAL_APPEND_H_

#include <stddef.h>

#include "cssfilter/platform.h"

#ifdef __cplusplus
extern "C" {
#endif

CSSFILTER_PLATFORM_API HGLOBAL cssfilter_platform_global_append(HGLOBAL block, size_t bytes,
                                                                const void* tail,
                                                                size_t tailBytes, int* stored);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_PLATFORM_POSIX_GLOBAL_APPEND_H_ */
