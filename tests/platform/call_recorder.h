// Records the system services the filter calls, the same way on every
// system, in the form of platform/testing/call_log.h: on Linux through the
// test hooks in front of the platform library, on Windows by pointing the
// DLL's import table at wrappers of the system's services for the time of
// the test (the DLL's file is not touched).
//
// Only calls made between start and stop count; the test makes no service
// call of its own in between.  One recording at a time, on one thread.
#ifndef CSSFILTER_TESTS_PLATFORM_CALL_RECORDER_H_
#define CSSFILTER_TESTS_PLATFORM_CALL_RECORDER_H_

#include <string>

namespace cssfilter::testing {

void startRecordingCalls();
// Stops and gives the record since the start.
std::string stopRecordingCalls();

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_PLATFORM_CALL_RECORDER_H_
