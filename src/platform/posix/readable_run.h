// Where a run of plainly readable memory ends, from the kernel's list of our
// own mappings (/proc/self/maps).
//
// Probing a long text page by page costs the kernel a page pin per page; the
// mapping list answers for the whole text at the cost of one read of a file
// whose size follows the number of mappings, not the length of the text.
// Only anonymous private memory with read access counts (heap, stacks,
// anonymous mappings): a file mapping may end in pages past the end of its
// file, which raise SIGBUS when touched although the list shows them
// readable, and the kernel's special mappings ([vvar] and the like) may not
// be readable at all, so the run ends at the first mapping of either kind,
// and the caller probes on from there.
//
// The answer is as current as the probes are: another thread may unmap or
// protect memory right after it, exactly as after a page probe.
#ifndef CSSFILTER_PLATFORM_POSIX_READABLE_RUN_H_
#define CSSFILTER_PLATFORM_POSIX_READABLE_RUN_H_

#include <cstdint>

namespace cssfilter::platform::posix {

// The end of the run of contiguous readable anonymous mappings that holds
// the byte at address, or 0 when the byte lies in no such mapping or the
// list cannot be read.  Allocates nothing; safe from any thread.
uintptr_t readableAnonymousRunEnd(uintptr_t address);

}  // namespace cssfilter::platform::posix

#endif  // CSSFILTER_PLATFORM_POSIX_READABLE_RUN_H_
