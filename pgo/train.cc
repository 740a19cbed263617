// The training run of the profile-guided build: calls the instrumented
// filter as a host does, on generated framework-shaped sheets and on the
// files named on the command line, so that the compiler sees which branches
// real calls take.  Its output is the profile the instrumented library
// writes when the program ends; it prints nothing unless a call fails in a
// way that training should not meet (a file that cannot be read).
//
//   cssfilter_train [--import FILE]... [--export DOCUMENT]...
#include <cssfilter/cssfilter.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "training_sheet.h"

namespace {

using cssfilter::training::Layout;
using cssfilter::training::trainingSheet;

// Small sheets are imported this many times: hosts import many of them, and
// a call's fixed cost is a path of its own.
constexpr int kSmallSheetCalls = 200;
constexpr int kDocumentCalls = 20;

void import(const std::string& text) {
  HGLOBAL block = nullptr;
  if (VQ_Import(nullptr, nullptr, text.c_str(), &block, nullptr, nullptr) ==
          CSSFILTER_STATUS_OK &&
      block != nullptr)
    GlobalFree(block);
}

void exportDocument(const std::string& document) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, document.size());
  if (block == nullptr) return;
  std::memcpy(GlobalLock(block), document.data(), document.size());
  GlobalUnlock(block);
  HGLOBAL text = nullptr;
  uint32_t bytes = 0;
  VQ_Export(block, INVALID_HANDLE_VALUE, &text, nullptr, &bytes);
  if (text != nullptr) GlobalFree(text);
  GlobalFree(block);
}

bool readFile(const char* path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> imports;
  std::vector<std::string> documents;
  for (int i = 1; i + 1 < argc; i += 2) {
    const bool isImport = std::strcmp(argv[i], "--import") == 0;
    if (!isImport && std::strcmp(argv[i], "--export") != 0) {
      std::fprintf(stderr, "cssfilter_train: unknown option %s\n", argv[i]);
      return 2;
    }
    std::string contents;
    if (!readFile(argv[i + 1], contents)) {
      std::fprintf(stderr, "cssfilter_train: cannot read %s\n", argv[i + 1]);
      return 1;
    }
    (isImport ? imports : documents).push_back(std::move(contents));
  }

  import(trainingSheet(1, 1500, Layout::kIndented));
  import(trainingSheet(2, 2500, Layout::kMinified));
  import(trainingSheet(3, 400, Layout::kIndented));
  for (int i = 0; i < kSmallSheetCalls; ++i)
    import(trainingSheet(100 + static_cast<uint32_t>(i), 1 + i % 8, Layout::kIndented));
  for (const std::string& text : imports) import(text);
  for (int i = 0; i < kDocumentCalls; ++i) {
    for (const std::string& document : documents) exportDocument(document);
  }
  return 0;
}
