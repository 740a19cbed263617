// Asking the processor to fetch a cache line that will be read soon.
//
// Walks over large tables (the name index while selectors are filed, the
// rules while records are made) know a few steps ahead what they will
// read; a hint that far ahead hides the wait for memory.  Only a hint: it
// never faults, whatever the address.
#ifndef CSSFILTER_CSS_PREFETCH_H_
#define CSSFILTER_CSS_PREFETCH_H_

namespace cssfilter::css {

inline void prefetchForRead(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_PREFETCH_H_
