// The fixed cost of one host call: the smallest import and export through
// the shared library, as a host makes them.
//
//   BM_ImportOneRule            `p { color: red }` to a one-record block, the
//                               block freed after each call
//   BM_ExportOneStyle/block     a document of one paragraph style to CSS in
//                               a global memory block, freed after each call
//   BM_ExportOneStyle/file      the same document to an open temporary
//                               file, rewound before each call as a host
//                               rewrites its file
//   BM_FileCallsAlone           what the file case asks of the system with
//                               no filter in between: the same rewind,
//                               truncation at the position and write of the
//                               same bytes.  The file case's cost above it is
//                               the filter's own; the rest is the file
//                               system's
//
// The host keeps its result slot and byte count on its own stack and its
// text in its own heap, as a word processor does; the document block is
// made once (the export resets only fields equal to a parent's, and this
// style has none).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cssfilter/cssfilter.h"
#include "support/document_builder.h"

namespace {

void BM_ImportOneRule(benchmark::State& state) {
  const std::string css = "p { color: red }";
  for (auto _ : state) {
    HGLOBAL block = nullptr;
    if (VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr) != 0) {
      state.SkipWithError("import failed");
      break;
    }
    benchmark::DoNotOptimize(block);
    GlobalFree(block);
  }
}
BENCHMARK(BM_ImportOneRule);

HGLOBAL oneStyleDocument() {
  using cssfilter::testing::StyleBuilder;
  namespace at = cssfilter::testing::record_at;
  const auto image = cssfilter::testing::DocumentBuilder()
                         .style(StyleBuilder(u"p")
                                    .face("Arial")
                                    .set16(at::kFontSize, static_cast<uint16_t>(-240))
                                    .set32(at::kTextColor, 0x0000FF))
                         .build();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, image.bytes.size());
  std::memcpy(GlobalLock(block), image.bytes.data(), image.bytes.size());
  GlobalUnlock(block);
  return block;
}

void BM_ExportOneStyle(benchmark::State& state, bool toFile) {
  HGLOBAL document = oneStyleDocument();
  char path[] = "/tmp/cssfilter-call-cost-XXXXXX";
  const int fd = toFile ? mkstemp(path) : -1;
  if (fd >= 0) unlink(path);
  const HANDLE output = toFile ? reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd))
                               : INVALID_HANDLE_VALUE;
  for (auto _ : state) {
    if (fd >= 0) lseek(fd, 0, SEEK_SET);
    HGLOBAL css = nullptr;
    uint32_t bytes = 0;
    if (VQ_Export(document, output, &css, nullptr, &bytes) != 0 || bytes == 0) {
      state.SkipWithError("export failed");
      break;
    }
    benchmark::DoNotOptimize(bytes);
    if (css != nullptr) GlobalFree(css);
  }
  if (fd >= 0) close(fd);
  GlobalFree(document);
}
BENCHMARK_CAPTURE(BM_ExportOneStyle, block, false);
BENCHMARK_CAPTURE(BM_ExportOneStyle, file, true);

void BM_FileCallsAlone(benchmark::State& state) {
  // The text the one-style export writes, so that the write is the same size.
  HGLOBAL document = oneStyleDocument();
  HGLOBAL css = nullptr;
  uint32_t bytes = 0;
  if (VQ_Export(document, INVALID_HANDLE_VALUE, &css, nullptr, &bytes) != 0 || css == nullptr) {
    state.SkipWithError("export failed");
    GlobalFree(document);
    return;
  }
  const std::string text(static_cast<const char*>(GlobalLock(css)), bytes);
  GlobalUnlock(css);
  GlobalFree(css);
  GlobalFree(document);

  char path[] = "/tmp/cssfilter-call-cost-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  unlink(path);
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (ftruncate(fd, at) != 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      state.SkipWithError("write failed");
      break;
    }
  }
  close(fd);
}
BENCHMARK(BM_FileCallsAlone);

}  // namespace

BENCHMARK_MAIN();
