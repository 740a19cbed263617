// Shows the system's wait cursor for the lifetime of the guard.
//
// The cursor that the wait cursor replaced is put back by restore() or, at
// the latest, by the destructor, so every way out of a conversion call
// leaves the host's cursor as it found it.
#ifndef CSSFILTER_FILTER_WAIT_CURSOR_H_
#define CSSFILTER_FILTER_WAIT_CURSOR_H_

#include "platform/platform.h"

namespace cssfilter::filter {

class WaitCursor {
 public:
  WaitCursor() : previous_(platform::setCursor(platform::loadWaitCursor())) {}
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor() { restore(); }

  // Puts the previous cursor back; later calls do nothing.
  void restore() {
    if (restored_) return;
    restored_ = true;
    platform::setCursor(previous_);
  }

 private:
  HANDLE previous_;
  bool restored_ = false;
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_WAIT_CURSOR_H_
