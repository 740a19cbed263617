#include "failing_new.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "cssfilter/platform.h"

namespace robust {
namespace {

std::atomic<bool> armed{false};
std::atomic<int> armedOrigin{0};
std::atomic<size_t> countdown{0};  // 0: count only
std::atomic<size_t> counted{0};
std::atomic<bool> fired{false};

// The load address of the library that holds the platform services, found
// by one of its controls: the services themselves are the test hooks'.
const void* platformBase() {
  static const void* base = [] {
    Dl_info info{};
    return dladdr(reinterpret_cast<const void*>(&cssfilter_platform_set_screen_dpi), &info) != 0
               ? info.dli_fbase
               : nullptr;
  }();
  return base;
}

Origin originOf(const void* caller) {
  Dl_info info{};
  if (dladdr(caller, &info) != 0 && info.dli_fbase == platformBase()) return Origin::kPlatform;
  return Origin::kFilter;
}

// Every replaced operator new funnels through here, with the address it
// was called from.  Only the throwing forms count and fail: they are what
// running out of memory looks like to C++ code, while the platform takes
// the storage of global blocks with the nothrow forms and reports their
// failure as a failed service.
void* allocate(size_t size, bool nothrow, const void* caller) {
  if (!nothrow && armed.load(std::memory_order_relaxed) &&
      static_cast<int>(originOf(caller)) == armedOrigin.load()) {
    const size_t n = counted.fetch_add(1) + 1;
    if (n == countdown.load()) {
      fired = true;
      throw std::bad_alloc();
    }
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  return p;
}

}  // namespace

void armFailingNew(size_t n, Origin origin) {
  platformBase();  // resolved before counting starts
  counted = 0;
  fired = false;
  countdown = n;
  armedOrigin = static_cast<int>(origin);
  armed = true;
}

size_t disarmFailingNew() {
  armed = false;
  return counted.load();
}

size_t countedAllocations() { return counted.load(); }

bool failingNewFired() { return fired.load(); }

}  // namespace robust

// Aligned forms are left to the runtime: the filter allocates nothing
// over-aligned, and their storage is not interchangeable with malloc's.
#define CALLER __builtin_return_address(0)
void* operator new(size_t size) { return robust::allocate(size, false, CALLER); }
void* operator new[](size_t size) { return robust::allocate(size, false, CALLER); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return robust::allocate(size, true, CALLER);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return robust::allocate(size, true, CALLER);
}
#undef CALLER
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
