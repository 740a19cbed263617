/*
 * Numbers the calls of each kind and decides which of them must report failure. The C hooks at the
 * end arm, reset and read a per-kind state that injectedFailure() advances and tests on every
 * call. Calls are counted whether or not a failure is armed, since arming works relative to the
 * count reached so far.
 */
#include "platform/posix/fault_injection.h"

#include <atomic>
#include <cstdint>

namespace cssfilter::platform::posix {
namespace {

// failAt is an absolute call number (0: off), so that arming "n calls from
// now" needs no lock against concurrent callers.
struct KindState {
  std::atomic<uint64_t> calls{0};
  std::atomic<uint64_t> failAt{0};
  std::atomic<bool> persistent{false};
};

KindState gKinds[CSSFILTER_PLATFORM_TEST_KIND_COUNT];

// The hooks pass a plain int, so the range is checked here; an unknown kind gives null, which
// callers treat as nothing to do.
KindState* stateOf(int kind) {
  if (kind < 0 || kind >= CSSFILTER_PLATFORM_TEST_KIND_COUNT) return nullptr;
  return &gKinds[kind];
}

void arm(int kind, uint64_t n, bool persistent) {
  KindState* state = stateOf(kind);
  if (state == nullptr) return;
  if (n == 0) {
    state->failAt.store(0);
    return;
  }
  state->persistent.store(persistent);
  // After 5 calls, n = 2 sets failAt to 7: call 6 passes, call 7 fails, and call 8 fails only when
  // persistent.
  state->failAt.store(state->calls.load() + n);
}

}  // namespace

bool injectedFailure(cssfilter_platform_test_kind kind) {
  KindState& state = gKinds[kind];
  // fetch_add gives the old count, so adding 1 yields this call's own number, starting at 1.
  // Concurrent callers get different numbers, so just one can equal failAt.
  const uint64_t call = state.calls.fetch_add(1) + 1;
  const uint64_t failAt = state.failAt.load(std::memory_order_relaxed);
  // Without this exit, a persistent flag left set after disarming would fail every call, as each
  // number exceeds 0.
  if (failAt == 0) return false;
  return call == failAt || (call > failAt && state.persistent.load());
}

}  // namespace cssfilter::platform::posix

using cssfilter::platform::posix::arm;
using cssfilter::platform::posix::gKinds;

extern "C" {

void cssfilter_platform_test_fail_nth(int kind, uint64_t n) { arm(kind, n, false); }

void cssfilter_platform_test_fail_from(int kind, uint64_t n) { arm(kind, n, true); }

// Unlike arming with 0, this also restarts the numbering.
void cssfilter_platform_test_reset(void) {
  for (auto& state : gKinds) {
    state.failAt.store(0);
    state.persistent.store(false);
    state.calls.store(0);
  }
}

uint64_t cssfilter_platform_test_calls(int kind) {
  auto* state = cssfilter::platform::posix::stateOf(kind);
  return state == nullptr ? 0 : state->calls.load();
}

}  // extern "C"
