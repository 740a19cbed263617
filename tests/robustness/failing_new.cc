#include "failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace robust {
namespace {

std::atomic<bool> armed{false};
std::atomic<size_t> countdown{0};  // 0: count only
std::atomic<size_t> counted{0};
std::atomic<bool> fired{false};

// Every replaced operator new funnels through here.  Only the throwing
// forms count and fail: they are what running out of ordinary memory looks
// like to the filter, while the platform layer takes the storage of global
// blocks with the nothrow forms and reports a failure as a failed service.
void* allocate(size_t size, bool nothrow) {
  if (!nothrow && armed.load(std::memory_order_relaxed)) {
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

void armFailingNew(size_t n) {
  counted = 0;
  fired = false;
  countdown = n;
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
void* operator new(size_t size) { return robust::allocate(size, false); }
void* operator new[](size_t size) { return robust::allocate(size, false); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return robust::allocate(size, true); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return robust::allocate(size, true); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
