// The frame around each conversion call: the status it makes of what the
// call object does, and the wait cursor around it.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "filter/call_frame.h"
#include "filter/status.h"
#include "platform/platform.h"

namespace cssfilter::filter {
namespace {

// Drives a scripted call object through runCall once per outcome and checks the returned status,
// the cursor and the object's lifetime. Each table row picks a Behaviour, which FakeCall acts out
// in its constructor or in run. What it sees goes into an Observed owned by the test, since the
// object is gone once runCall returns.
enum class Behaviour { kSucceed, kRaise, kThrowBadAlloc, kThrowInConstructor, kRaiseInConstructor };

struct Observed {
  bool waitCursorWhileRunning = false;
  bool cursorBackAtDestruction = false;
  bool destroyed = false;
};

HANDLE gHostCursor = nullptr;

class FakeCall {
 public:
  FakeCall(Behaviour behaviour, Observed* observed) : behaviour_(behaviour), observed_(observed) {
    // Leaving here means the destructor never runs, so destroyed stays false.
    if (behaviour == Behaviour::kThrowInConstructor) throw std::runtime_error("constructor");
    if (behaviour == Behaviour::kRaiseInConstructor) raiseStatus(Status::kBadInput);
  }
  ~FakeCall() {
    observed_->destroyed = true;
    // True only if the frame puts the cursor back before it destroys the call object.
    observed_->cursorBackAtDestruction = GetCursor() == gHostCursor;
  }
  void run() {
    observed_->waitCursorWhileRunning = GetCursor() == platform::loadWaitCursor();
    switch (behaviour_) {
      // Has to leave by throwing: falling through would give 9 instead of 11.
      case Behaviour::kRaise: raiseStatus(Status::kBadStyleName);
      case Behaviour::kThrowBadAlloc: throw std::bad_alloc();
      default: return;
    }
  }

 private:
  Behaviour behaviour_;
  Observed* observed_;
};

TEST(CallFrame, StatusCursorAndDestruction) {
  const struct {
    const char* what;
    Behaviour behaviour;
    uint16_t status;
    bool constructed;
  } cases[] = {
      {"run returns", Behaviour::kSucceed, 0, true},
      {"run raises a status", Behaviour::kRaise, 11, true},
      {"run throws something else", Behaviour::kThrowBadAlloc, 9, true},
      {"the constructor throws", Behaviour::kThrowInConstructor, 9, false},
      {"the constructor raises a status", Behaviour::kRaiseInConstructor, 1, false},
  };
  gHostCursor = GetCursor();
  // Were both cursors the same, the checks below could not tell a switch from none.
  ASSERT_NE(gHostCursor, platform::loadWaitCursor());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Observed observed;
    EXPECT_EQ(runCall<FakeCall>(c.behaviour, &observed), c.status);
    EXPECT_EQ(GetCursor(), gHostCursor);
    EXPECT_EQ(observed.destroyed, c.constructed);
    if (c.constructed) {
      EXPECT_TRUE(observed.waitCursorWhileRunning);
      EXPECT_TRUE(observed.cursorBackAtDestruction);
    }
  }
}

}  // namespace
}  // namespace cssfilter::filter
