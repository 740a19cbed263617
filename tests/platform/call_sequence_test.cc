// The filter calls the same system services in the same order on every
// system.  An import of the worked example, an export to a block and one to
// a file are recorded (platform/call_recorder.h) and compared with the
// record kept in call_sequence.txt, which this test checks on Linux and, in
// the Windows build under Wine, against the system's own services.
//
// After a deliberate change of the calls, CSSFILTER_WRITE_CALL_SEQUENCE=1
// rewrites the file from this system's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cssfilter/cssfilter.h"
#include "platform/call_recorder.h"
#include "support/document_builder.h"
#include "support/host_platform.h"

namespace cssfilter::testing {
namespace {

const std::string kExpectedFile = std::string(CSSFILTER_SOURCE_DIR) + "/tests/platform/call_sequence.txt";

// Paragraph styles, the third a child of the second with the same face, so
// that the export compares face names (a parent at position 1 counts as
// none); the last has a name outside ASCII, which goes through the code
// page.
GlobalBlock document() {
  const DocumentImage image =
      DocumentBuilder()
          .style(StyleBuilder(u"p"))
          .style(StyleBuilder(u"h1").face("Arial").set16(record_at::kFontSize,
                                                         static_cast<uint16_t>(-280)))
          .style(StyleBuilder(u"h2").face("Arial").set16(record_at::kParent, 2))
          .style(StyleBuilder(u"\u00e9m"))
          .build();
  return GlobalBlock::withBytes(image.bytes);
}

std::string recordedCalls() {
  std::string record;
  {
    HGLOBAL block = nullptr;
    const char* css = "h1 { font: bold 14pt Arial; color: #336699 } \xe9m { color: red }";
    startRecordingCalls();
    const uint16_t status = VQ_Import(nullptr, nullptr, css, &block, nullptr, nullptr);
    record += "== import\n" + stopRecordingCalls();
    EXPECT_EQ(status, 0);
    GlobalBlock owned(block);
  }
  {
    GlobalBlock doc = document();
    HGLOBAL out = nullptr;
    uint32_t bytes = 0;
    startRecordingCalls();
    const uint16_t status = VQ_Export(doc.get(), INVALID_HANDLE_VALUE, &out, nullptr, &bytes);
    record += "== export to a block\n" + stopRecordingCalls();
    EXPECT_EQ(status, 0);
    GlobalBlock owned(out);
  }
  {
    GlobalBlock doc = document();
    TempFile file;
    uint32_t bytes = 0;
    startRecordingCalls();
    const uint16_t status = VQ_Export(doc.get(), file.handle(), nullptr, nullptr, &bytes);
    record += "== export to a file\n" + stopRecordingCalls();
    EXPECT_EQ(status, 0);
  }
  return record;
}

TEST(CallSequence, ImportAndExportCallTheRecordedServices) {
  const std::string actual = recordedCalls();
  if (const char* write = std::getenv("CSSFILTER_WRITE_CALL_SEQUENCE"); write && *write == '1') {
    std::ofstream(kExpectedFile, std::ios::binary) << actual;
  }
  std::ifstream in(kExpectedFile, std::ios::binary);
  ASSERT_TRUE(in) << kExpectedFile;
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

}  // namespace
}  // namespace cssfilter::testing
