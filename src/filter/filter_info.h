// The FilterInfo descriptor that tells the host which document-block
// versions the filter accepts.
#ifndef CSSFILTER_FILTER_FILTER_INFO_H_
#define CSSFILTER_FILTER_FILTER_INFO_H_

namespace cssfilter::filter {

// Fills min(size, 56) bytes of the host's descriptor, where size is the u32
// the host left at offset 0, and stores that count at offset 0.  Writes
// nothing when info is null or unreadable, when the count is below 4, or
// when the count's bytes are not writable.  Never raises.
void fillFilterInfo(void* info) noexcept;

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_FILTER_INFO_H_
