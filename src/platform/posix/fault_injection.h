// Counting and failing calls on request of the test hooks.
#ifndef CSSFILTER_PLATFORM_POSIX_FAULT_INJECTION_H_
#define CSSFILTER_PLATFORM_POSIX_FAULT_INJECTION_H_

#include "platform/posix/platform_testing.h"

namespace cssfilter::platform::posix {

// Counts one call of kind and tells whether the tests asked it to fail.
bool injectedFailure(cssfilter_platform_test_kind kind);

}  // namespace cssfilter::platform::posix

#endif  // CSSFILTER_PLATFORM_POSIX_FAULT_INJECTION_H_
