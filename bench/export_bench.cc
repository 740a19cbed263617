// Export speed through the host call: VQ_Export in block mode on a document
// block, the result block freed after each call.
//
//   BM_ExportStyles/N  a document of N styles, each with a colour, margins,
//                      a font shorthand and a border, made by importing a
//                      generated sheet and packing its records as the
//                      cssfilter tool does; items/s counts the styles.
//
// The export resets fields in the host's block, so every call gets a fresh
// copy of the document (not timed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "blocks/document_pack.h"
#include "cssfilter/cssfilter.h"
#include "cssfilter/platform.h"

namespace {

std::string styleSheet(int n) {
  std::string css;
  char rule[160];
  for (int i = 0; i < n; ++i) {
    std::snprintf(rule, sizeof rule,
                  ".st%d { color: #%06x; margin: %dpt %dpt; font: bold %dpt Arial; "
                  "border: 1pt solid red }\n",
                  i, (i * 37) & 0xFFFFFF, i % 20, i % 7, 8 + i % 12);
    css += rule;
  }
  return css;
}

std::vector<uint8_t> documentOf(int n) {
  const std::string css = styleSheet(n);
  HGLOBAL records = nullptr;
  if (VQ_Import(nullptr, nullptr, css.c_str(), &records, nullptr, nullptr) != 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(records));
  const std::vector<uint8_t> block(bytes, bytes + GlobalSize(records));
  GlobalUnlock(records);
  GlobalFree(records);
  return cssfilter::tools::packDocument(std::span<const uint8_t>(block), {});
}

// A fresh movable block holding document, as the host would hand it over.
HGLOBAL copyOf(const std::vector<uint8_t>& document) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, document.size());
  std::memcpy(GlobalLock(block), document.data(), document.size());
  GlobalUnlock(block);
  return block;
}

void BM_ExportStyles(benchmark::State& state) {
  const std::vector<uint8_t> document = documentOf(static_cast<int>(state.range(0)));
  if (document.empty()) {
    state.SkipWithError("import failed");
    return;
  }
  uint32_t cssBytes = 0;
  // One export before the timed ones: the heap that building the document
  // left behind is tidied by the allocator on a later request, which must
  // not fall into a timed call.
  HGLOBAL input = copyOf(document);
  HGLOBAL output = nullptr;
  const uint16_t status = VQ_Export(input, INVALID_HANDLE_VALUE, &output, nullptr, &cssBytes);
  if (output != nullptr) GlobalFree(output);
  GlobalFree(input);
  if (status != 0) {
    state.SkipWithError("export failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    input = copyOf(document);
    output = nullptr;
    state.ResumeTiming();
    if (VQ_Export(input, INVALID_HANDLE_VALUE, &output, nullptr, &cssBytes) != 0) {
      state.SkipWithError("export failed");
      break;
    }
    state.PauseTiming();
    GlobalFree(output);
    GlobalFree(input);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * cssBytes);
}
BENCHMARK(BM_ExportStyles)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
