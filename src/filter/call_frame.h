// The frame shared by the two conversion entry points.
//
// runCall<Call>(args...) shows the wait cursor, builds one call object from
// the host's arguments, runs it and turns the outcome into the host's status
// code: 0 when run() returns, the code of a raised StatusError, and
// Status::kRefused (9) for anything else that escapes (a failed allocation
// of the standard library, say).  The cursor is restored before the call
// object is destroyed, on every path, including a constructor that throws.
// Nothing escapes to the host.
#ifndef CSSFILTER_FILTER_CALL_FRAME_H_
#define CSSFILTER_FILTER_CALL_FRAME_H_

#include <cstdint>
#include <optional>
#include <utility>

#include "filter/status.h"
#include "filter/wait_cursor.h"

namespace cssfilter::filter {

template <class Call, class... Args>
uint16_t runCall(Args... args) noexcept {
  // Declared before the cursor guard so that it is destroyed after the
  // cursor is back.
  std::optional<Call> call;
  Status status = Status::kOk;
  {
    WaitCursor cursor;
    try {
      call.emplace(args...);
      call->run();
    } catch (const StatusError& error) {
      status = error.status();
    } catch (...) {
      status = Status::kRefused;
    }
  }
  return static_cast<uint16_t>(status);
}

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_CALL_FRAME_H_
