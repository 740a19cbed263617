// Assertions of the fuzz targets: a broken promise prints what was wrong and
// aborts, so that libFuzzer (or the replay driver) records the input.
#ifndef CSSFILTER_FUZZ_FUZZ_CHECK_H_
#define CSSFILTER_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "host_support.h"
#include "platform/testing/platform_testing.h"

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s: %s\n", what, detail.c_str());
  std::abort();
}

inline void expectStatus(uint16_t status, std::initializer_list<uint16_t> allowed, const char* what) {
  for (uint16_t s : allowed)
    if (s == status) return;
  fail(what, "unexpected status " + std::to_string(status));
}

// An import returns 0, 1 or 9; a success hands over a clean block, a
// failure leaves the result slot alone.
inline void checkImport(const hostsim::ImportResult& r, const char* what) {
  expectStatus(r.status, {CSSFILTER_STATUS_OK, CSSFILTER_STATUS_BAD_INPUT, CSSFILTER_STATUS_REFUSED},
               what);
  if (r.status != CSSFILTER_STATUS_OK) {
    if (r.resultTouched) fail(what, "failed import wrote the result slot");
    return;
  }
  const std::string error = hostsim::checkRecordBlock(r.block.data(), r.block.size());
  if (!error.empty()) fail(what, error);
}

// A successful export in block mode hands over text plus one NUL, and the
// count says how much text; a failure touches neither slot.
inline void checkExport(const hostsim::ExportResult& r, bool blockMode, const char* what) {
  if (r.status != CSSFILTER_STATUS_OK) {
    if (r.resultTouched) fail(what, "failed export wrote the result or byte-count slot");
    return;
  }
  if (!blockMode) return;
  if (r.blockSize != size_t{r.byteCount} + 1)
    fail(what, "block of " + std::to_string(r.blockSize) + " bytes for " +
                   std::to_string(r.byteCount) + " bytes of text");
  if (!r.terminated) fail(what, "text not terminated");
  for (uint8_t c : r.text)
    if (c == 0) fail(what, "NUL inside the exported text");
}

// Global blocks are kept by the platform's handle registry, so a leaked
// handle is reachable memory that a leak checker never reports; count them
// instead.  Constructed before the calls of one input, checked after them.
class BlockAudit {
 public:
  BlockAudit() : live_(cssfilter_platform_test_live_blocks()) {}
  ~BlockAudit() {
    if (cssfilter_platform_test_live_blocks() != live_) fail("global blocks", "a block leaked");
    if (cssfilter_platform_test_locked_blocks() != 0) fail("global blocks", "a block was left locked");
  }

 private:
  size_t live_;
};

}  // namespace fuzzcheck

#endif  // CSSFILTER_FUZZ_FUZZ_CHECK_H_
