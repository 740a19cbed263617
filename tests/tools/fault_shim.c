/*
 * Preloaded into the tool by the tests to make one platform service fail,
 * so that the tool's handling of the filter's memory and output failures can
 * be seen end to end.  CSSFILTER_TEST_FAIL="KIND:N" makes the Nth call of
 * KIND (a cssfilter_platform_test_kind number) and every later one fail.
 * The shim carries the test hooks themselves: preloaded, its definitions
 * of the services come before those of the platform library, which it
 * links and passes the calls on to.
 */
#include <stdlib.h>

#include "platform/testing/platform_testing.h"

__attribute__((constructor)) static void armFault(void) {
  const char* setting = getenv("CSSFILTER_TEST_FAIL");
  if (!setting) return;
  char* rest = NULL;
  const long kind = strtol(setting, &rest, 10);
  if (!rest || *rest != ':') return;
  const unsigned long long n = strtoull(rest + 1, NULL, 10);
  if (n > 0) cssfilter_platform_test_fail_from((int)kind, n);
}
