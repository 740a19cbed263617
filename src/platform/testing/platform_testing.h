/*
 * Test hooks in front of libcssfilter_platform: fault injection, counters
 * and a record of the calls.  They live in the test programs (and in a
 * module a test preloads into the command-line tool), never in an
 * installed library: the hooks define the Windows-named services
 * themselves, so that every call of the filter, and of the test, comes to
 * them first, and they pass it on to the library.
 *
 * A kind names one service.  Every call of that service counts, whether it
 * succeeds or not.  Arming a kind makes the Nth call from now (1 is the next
 * one) fail the way the service fails on Windows (GlobalAlloc, GlobalReAlloc
 * and GlobalLock give NULL; WriteFile and SetEndOfFile give FALSE and write
 * nothing), either that call only or that call and every later one.
 * Everything is off until armed.
 *
 * Thread safety: all hooks may be called from any thread; a call that races
 * with arming may or may not see it.
 */
#ifndef CSSFILTER_PLATFORM_TESTING_PLATFORM_TESTING_H_
#define CSSFILTER_PLATFORM_TESTING_PLATFORM_TESTING_H_

#include <stddef.h>
#include <stdint.h>

#include "cssfilter/platform.h"

#ifdef __cplusplus
extern "C" {
#endif

enum cssfilter_platform_test_kind {
  CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC = 0,
  CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC = 1,
  CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK = 2,
  CSSFILTER_PLATFORM_TEST_WRITE_FILE = 3,
  CSSFILTER_PLATFORM_TEST_SET_END_OF_FILE = 4,
  CSSFILTER_PLATFORM_TEST_KIND_COUNT = 5
};

/* The nth call of kind from now fails (n >= 1); n == 0 disarms the kind.
 * An unknown kind is ignored. */
void cssfilter_platform_test_fail_nth(int kind, uint64_t n);
/* The nth call of kind from now and every later one fail (n >= 1). */
void cssfilter_platform_test_fail_from(int kind, uint64_t n);
/* Disarms every kind and sets every call counter to zero. */
void cssfilter_platform_test_reset(void);
/* Calls of kind since the last reset (0 for an unknown kind). */
uint64_t cssfilter_platform_test_calls(int kind);
/* Global blocks allocated and not yet freed, and those among them that are
 * locked (lock count above zero). */
size_t cssfilter_platform_test_live_blocks(void);
size_t cssfilter_platform_test_locked_blocks(void);

/* Recording: from _start (which empties the record) to _stop, every call
 * of a Windows-named service is written down, one line each, in the form
 * of platform/testing/call_log.h.  _record copies the record, terminated,
 * into out (at most capacity bytes) and gives its length. */
void cssfilter_platform_test_record_start(void);
void cssfilter_platform_test_record_stop(void);
size_t cssfilter_platform_test_record(char* out, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_PLATFORM_TESTING_PLATFORM_TESTING_H_ */
