/*
 * Switches the platform's call recording on and off and hands the record back as a string.
 */
#include <string>

#include "platform/call_recorder.h"
#include "platform/testing/platform_testing.h"

namespace cssfilter::testing {

void startRecordingCalls() { cssfilter_platform_test_record_start(); }

std::string stopRecordingCalls() {
  cssfilter_platform_test_record_stop();
  std::string text(cssfilter_platform_test_record(nullptr, 0), '\0');
  // The extra byte is the string's own terminator.
  cssfilter_platform_test_record(text.data(), text.size() + 1);
  return text;
}

}  // namespace cssfilter::testing
