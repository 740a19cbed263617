/*
 * cssfilter: the style-sheet filter that a word processor loads to exchange
 * its paragraph and character styles with CSS text.
 *
 * The library exports exactly three functions with C linkage.  The host
 * loads it, asks GetFilterInfo which document-block versions it accepts and
 * then calls VQ_Import and VQ_Export as often as it likes.  Each conversion
 * call is self-contained: it runs on the calling thread, shows the wait
 * cursor and restores the cursor it found, releases everything it built
 * and returns one of the CSSFILTER_STATUS_* codes below.  No exception, no
 * message and no log output ever leaves the library.
 *
 * All host formats (FilterInfo, DocumentBlock, StyleRecord, StyleRecordBlock)
 * are little-endian byte layouts; see docs/formats.md.  CSS text, in both
 * directions, is 8-bit text in the ANSI code page (Windows-1252).
 *
 * Pointers: every pointer argument is probed before it is used, so a NULL
 * or unreadable pointer gives a status (or is treated as absent where the
 * argument is optional, as stated below) rather than a crash.
 *
 * Threads: calls may run on different threads at the same time, imports and
 * exports alike.  Each call keeps its state in its own objects; what calls
 * share is read-only after the library has loaded (the colour and font
 * tables) or guarded by a lock (the memory kept for the next import's style
 * model).  Two calls must not work on the same host block at once, and the
 * host must leave a block alone while a call has it: an export reads the
 * document block and writes to it (see VQ_Export).
 *
 * Ownership: the blocks the host passes in stay the host's.  A block the
 * filter hands over (the record block of an import, the text block of an
 * export) belongs to the host from then on; the host frees it with
 * GlobalFree.  On failure nothing is handed over and nothing is left
 * allocated.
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
 * that count at offset 0.  Nothing is written for a NULL or unreadable
 * pointer, for a size below 4, or when the bytes to fill are not writable.
 */
CSSFILTER_API void GetFilterInfo(void* info);

/*
 * CSS text in, host style records out.
 *
 * cssText: the CSS text, required.  Either NUL-terminated 8-bit text in the
 *   ANSI code page, or UTF-16 text that starts with a byte-order mark
 *   (FF FE little-endian, FE FF big-endian) and ends with a NUL unit (two
 *   zero bytes at an even offset from the start); it need not be aligned.
 *   UTF-16 text is converted to the ANSI code page first; characters the
 *   code page lacks are replaced by a substitute (such as "?").  8-bit text
 *   must therefore not itself begin with the bytes FF FE or FE FF.
 * result: where the handle of the record block is stored, required; 8
 *   bytes must be writable there.
 * unused1, unused2, unused5, unused6: not used; may be anything, NULL too.
 *
 * On success *result receives the handle of a movable global memory block
 * holding a StyleRecordBlock (one record per distinct selector text), and
 * the host owns it (GlobalFree).  On failure *result is left untouched.
 * Bad CSS is never an error: what cannot be used is dropped.
 *
 * Returns
 *   CSSFILTER_STATUS_OK         the records are at *result;
 *   CSSFILTER_STATUS_BAD_INPUT  cssText is NULL, empty or unreadable up to
 *                               its terminator, or UTF-16 text cannot be
 *                               converted;
 *   CSSFILTER_STATUS_NO_MEMORY  the record block cannot be allocated,
 *                               resized or locked;
 *   CSSFILTER_STATUS_REFUSED    result is NULL or not writable; the text
 *                               begins like an HTML document ("<html" or
 *                               "<!doctype" in any case, at its very first
 *                               byte); no rule is left once the text is
 *                               read (only comments or at-rules, say); or
 *                               any unexpected failure (such as the
 *                               process running out of memory).
 */
CSSFILTER_API uint16_t VQ_Import(void* unused1, void* unused2, const void* cssText,
                                 HGLOBAL* result, void* unused5, void* unused6);

/*
 * Host document block in, CSS text out (CR LF line ends, 8-bit text in the
 * ANSI code page, one rule per exported style).
 *
 * document: the host's DocumentBlock, required; it is locked for the call
 *   and unlocked again.  The filter may reset, in place, fields of the
 *   host's style records that repeat their parent style's values (the same
 *   CSS results either way).
 * output: a file handle (on POSIX systems a file descriptor, see
 *   cssfilter/platform.h) or INVALID_HANDLE_VALUE.
 *   - File mode: the file is first truncated at its current position and
 *     the text is written from there; the filter never moves the position
 *     itself.  The file must be one that can be truncated there: a regular
 *     file open for writing.  A pipe, terminal or socket cannot be, and the
 *     call fails with CSSFILTER_STATUS_OUTPUT_FAILED before anything is
 *     written.  result is not used and may be NULL.
 *   - Block mode (INVALID_HANDLE_VALUE): *result receives the handle of a
 *     movable global memory block holding the text and a terminating NUL
 *     (GlobalSize is the byte count plus 1); the host owns it (GlobalFree).
 *     result is required; 8 bytes must be writable there.
 * hostInfo: optional, may be NULL; otherwise unused (a pointer that is not
 *   readable for 514 bytes counts as NULL).
 * byteCount: optional, may be NULL; on success it receives the number of
 *   CSS bytes delivered (without the terminator in block mode).  A NULL or
 *   unwritable pointer is skipped silently.
 *
 * On failure *result and *byteCount are left untouched and no block is
 * left allocated.  In file mode the file may already have been changed:
 * once it has been truncated, it stays truncated at its position and may
 * hold the start of the CSS text (what was written before the failure).
 *
 * Returns
 *   CSSFILTER_STATUS_OK             the text is in the file or at *result;
 *   CSSFILTER_STATUS_BAD_INPUT      document is NULL, cannot be locked, is
 *                                   no larger than its 14-byte header, has a
 *                                   version below 900, or its sections,
 *                                   style table or records are malformed or
 *                                   reach past its end;
 *   CSSFILTER_STATUS_NO_MEMORY      block mode: the text block cannot be
 *                                   allocated, resized or locked;
 *   CSSFILTER_STATUS_OUTPUT_FAILED  file mode: the file cannot be truncated
 *                                   at its position or a write fails or
 *                                   falls short; block mode: result is NULL
 *                                   or not writable;
 *   CSSFILTER_STATUS_VERSION        the document version is above 2000;
 *   CSSFILTER_STATUS_BAD_NAME       an exported style's name holds one of
 *                                   # { } / @ \ ;
 *   CSSFILTER_STATUS_REFUSED        a style name cannot be converted to the
 *                                   ANSI code page, or any unexpected
 *                                   failure (such as the process running
 *                                   out of memory).
 */
CSSFILTER_API uint16_t VQ_Export(HGLOBAL document, HANDLE output, HGLOBAL* result,
                                 const void* hostInfo, uint32_t* byteCount);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_CSSFILTER_H_ */
