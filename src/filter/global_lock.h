// RAII lock of a global memory block.
//
// Every lock the filter takes on a host or output block goes through this
// guard, so that no path, including a raised status, can leave a block
// locked.  Not copyable; moving is not needed by any caller.
#ifndef CSSFILTER_FILTER_GLOBAL_LOCK_H_
#define CSSFILTER_FILTER_GLOBAL_LOCK_H_

#include <cstdint>

#include "platform/platform.h"

namespace cssfilter::filter {

class GlobalLock {
 public:
  GlobalLock() = default;
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
  ~GlobalLock() { unlock(); }

  // Locks block; false (and nothing held) when the platform refuses.
  // Precondition: nothing is held.
  bool lock(HGLOBAL block) {
    void* address = platform::globalLock(block);
    if (address == nullptr) return false;
    block_ = block;
    data_ = static_cast<uint8_t*>(address);
    return true;
  }

  // Releases the lock, if one is held.
  void unlock() {
    if (data_ == nullptr) return;
    platform::globalUnlock(block_);
    block_ = nullptr;
    data_ = nullptr;
  }

  // The locked address, null while nothing is held.
  uint8_t* data() const { return data_; }

 private:
  HGLOBAL block_ = nullptr;
  uint8_t* data_ = nullptr;
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_GLOBAL_LOCK_H_
