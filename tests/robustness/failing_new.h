// Ordinary memory that runs out on demand.  The test executable that links
// failing_new.cc replaces the global operator new for the whole process
// (the filter's library included); while a countdown is armed, the n-th
// allocation by a throwing operator new throws std::bad_alloc, as an
// exhausted heap would.  The nothrow forms are neither counted nor failed.
//
// Allocations are told apart by the library that makes them: those of the
// platform layer (its handle registry) stand for the system's global memory,
// everything else for the filter's ordinary memory.  A countdown counts one
// of the two.
#ifndef CSSFILTER_TESTS_ROBUSTNESS_FAILING_NEW_H_
#define CSSFILTER_TESTS_ROBUSTNESS_FAILING_NEW_H_

#include <cstddef>

namespace robust {

enum class Origin { kFilter, kPlatform };

// From now on count the allocations of `origin`, and fail the n-th one
// (n >= 1).  n = 0 only counts.
void armFailingNew(size_t n, Origin origin = Origin::kFilter);
// Stops counting and failing; gives the number of allocations counted.
size_t disarmFailingNew();
// Allocations counted while last armed.
size_t countedAllocations();
// True when the armed allocation has been failed.
bool failingNewFired();

}  // namespace robust

#endif  // CSSFILTER_TESTS_ROBUSTNESS_FAILING_NEW_H_
