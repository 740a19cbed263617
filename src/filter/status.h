// Status codes and the one way a failure leaves the library's internals.
//
// Every failure below an entry point is raised with raiseStatus() and travels
// as a StatusError to VQ_Import or VQ_Export, the only places that catch it.
// Bad CSS is never a failure: the parser and the handlers drop what they
// cannot use.
#ifndef CSSFILTER_FILTER_STATUS_H_
#define CSSFILTER_FILTER_STATUS_H_

#include <cstdint>
#include <exception>

namespace cssfilter {

enum class Status : uint16_t {
  kOk = 0,
  kBadInput = 1,       // input missing or malformed
  kNoMemory = 3,       // global memory cannot be allocated, resized or locked
  kOutputFailed = 5,   // export output cannot be produced
  kRefused = 9,        // import refused; also any failure without a status
  kVersionTooNew = 10, // document block version above the highest accepted
  kBadStyleName = 11,  // exported style name unusable as a selector
};

class StatusError final : public std::exception {
 public:
  explicit StatusError(Status status) noexcept : status_(status) {}
  Status status() const noexcept { return status_; }
  const char* what() const noexcept override { return "cssfilter status"; }

 private:
  Status status_;
};

// Throws StatusError(status).  The single raise point of the library.
[[noreturn]] void raiseStatus(Status status);

}  // namespace cssfilter

#endif  // CSSFILTER_FILTER_STATUS_H_
