/*
 * Builds a global memory block from a document image, runs VQ_Export on it in block mode and turns
 * what comes back into an ExportOutcome. exportToBlock goes through makeDocumentBlock, the export
 * and readBack in that order, then frees the document block before it looks at the result.
 */
#include "export/export_harness.h"

#include <cstring>

#include "cssfilter/cssfilter.h"

namespace cssfilter::testing {

namespace {
// A marker that is neither null nor a real handle, so a null written by the export still counts as
// written.
const HGLOBAL kUntouched = reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(0x5151));
}  // namespace

HGLOBAL makeDocumentBlock(const DocumentImage& image) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, image.bytes.size());
  if (block == nullptr) return nullptr;
  if (!image.bytes.empty()) {
    void* p = GlobalLock(block);
    std::memcpy(p, image.bytes.data(), image.bytes.size());
    GlobalUnlock(block);
  }
  return block;
}

void readBack(HGLOBAL block, DocumentImage& image) {
  if (image.bytes.empty()) return;
  void* p = GlobalLock(block);
  std::memcpy(image.bytes.data(), p, image.bytes.size());
  GlobalUnlock(block);
}

ExportOutcome exportToBlock(DocumentImage& image) {
  ExportOutcome outcome;
  HGLOBAL document = makeDocumentBlock(image);
  HGLOBAL result = kUntouched;
  outcome.status = VQ_Export(document, INVALID_HANDLE_VALUE, &result, nullptr, &outcome.byteCount);
  readBack(document, image);
  GlobalFree(document);
  outcome.resultWritten = result != kUntouched;
  if (outcome.resultWritten && result != nullptr) {
    outcome.blockSize = GlobalSize(result);
    const char* p = static_cast<const char*>(GlobalLock(result));
    // A size of 0 would make blockSize - 1 wrap around.
    if (p != nullptr && outcome.blockSize > 0) {
      outcome.text.assign(p, outcome.blockSize - 1);
      outcome.terminated = p[outcome.blockSize - 1] == '\0';
      GlobalUnlock(result);
    }
    GlobalFree(result);
  }
  return outcome;
}

}  // namespace cssfilter::testing
