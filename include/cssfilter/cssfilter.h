/*
 * cssfilter: the style-sheet filter that a word processor loads to exchange
 * its paragraph and character styles with CSS text.
 *
 * The library exports exactly three functions with C linkage.  The host
 * loads it, asks GetFilterInfo which document-block versions it accepts and
 * then calls VQ_Import and VQ_Export as often as it likes.  Each conversion
 * call is self-contained: it runs on the calling thread, releases everything
 * it built and returns one of the CSSFILTER_STATUS_* codes below.
 *
 * All host formats (FilterInfo, DocumentBlock, StyleRecord, StyleRecordBlock)
 * are little-endian byte layouts; see docs/formats.md.
 */
#ifndef CSSFILTER_CSSFILTER_H_
#define CSSFILTER_CSSFILTER_H_

#include <stdint.h>

#include "cssfilter/platform.h"

#if defined(_WIN32)
#define CSSFILTER_API
#elif defined(__GNUC__)
#define CSSFILTER_API __attribute__((visibility("default")))
#else
#define CSSFILTER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes returned by VQ_Import and VQ_Export. */
#define CSSFILTER_STATUS_OK 0             /* success */
#define CSSFILTER_STATUS_BAD_INPUT 1      /* input missing or malformed */
#define CSSFILTER_STATUS_NO_MEMORY 3      /* global memory: alloc/resize/lock failed */
#define CSSFILTER_STATUS_OUTPUT_FAILED 5  /* export output could not be produced */
#define CSSFILTER_STATUS_REFUSED 9        /* import refused, or an unexpected failure */
#define CSSFILTER_STATUS_VERSION 10       /* document block version above 2000 */
#define CSSFILTER_STATUS_BAD_NAME 11      /* style name holds one of # { } / @ \ */

/* Size of the FilterInfo descriptor that GetFilterInfo fills at most. */
#define CSSFILTER_FILTER_INFO_SIZE 56

/*
 * Fills the host's FilterInfo descriptor.  The host sets the u32 at offset 0
 * to the size of its buffer; the filter writes min(size, 56) bytes and stores
 * that count at offset 0.  Nothing is written for a null or unreadable
 * pointer, or for a size below 4.
 */
CSSFILTER_API void GetFilterInfo(void* info);

/*
 * CSS text in, host style records out.  cssText is NUL-terminated 8-bit text
 * in the ANSI code page, or UTF-16 text that starts with a byte-order mark
 * (FF FE or FE FF).  On success the handle of a movable global memory block
 * holding a StyleRecordBlock is stored at *result and the host owns it; on
 * failure *result is left untouched.  The other arguments are not used.
 */
CSSFILTER_API uint16_t VQ_Import(void* unused1, void* unused2, const void* cssText,
                                 HGLOBAL* result, void* unused5, void* unused6);

/*
 * Host document block in, CSS text out.  With a file handle the text is
 * written at the file's position (the file is first truncated there); with
 * INVALID_HANDLE_VALUE a movable global memory block holding the text and a
 * terminating NUL is stored at *result.  On success *byteCount receives the
 * number of CSS bytes (without the terminator).  hostInfo is optional and
 * otherwise unused.  The filter may reset fields of the host's style records
 * that repeat their parent style's values.
 */
CSSFILTER_API uint16_t VQ_Export(HGLOBAL document, HANDLE output, HGLOBAL* result,
                                 const void* hostInfo, uint32_t* byteCount);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_CSSFILTER_H_ */
