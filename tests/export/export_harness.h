// Runs VQ_Export the way a host does, on a hand-built document image.
#ifndef CSSFILTER_TESTS_EXPORT_EXPORT_HARNESS_H_
#define CSSFILTER_TESTS_EXPORT_EXPORT_HARNESS_H_

#include <cstdint>
#include <string>

#include "cssfilter/platform.h"
#include "support/document_builder.h"

namespace cssfilter::testing {

struct ExportOutcome {
  uint16_t status = 0xFFFF;
  std::string text;                 // block mode: the block's text, terminator excluded
  size_t blockSize = 0;             // block mode: GlobalSize of the handed-over block
  bool terminated = false;          // block mode: the byte behind the text is 0
  bool resultWritten = false;       // the result location was changed
  uint32_t byteCount = 0xDEADBEEF;  // as left at the byte-count location
};

// Copies image into a fresh movable global block, exports it in block mode
// and copies the block back into image, so that a test sees the in-place
// changes.  The handed-over block is freed.
ExportOutcome exportToBlock(DocumentImage& image);

// The document as a global block for tests that need the handle itself.
HGLOBAL makeDocumentBlock(const DocumentImage& image);
void readBack(HGLOBAL block, DocumentImage& image);

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_EXPORT_EXPORT_HARNESS_H_
