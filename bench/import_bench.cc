// Import speed through the host call: VQ_Import from the shared library,
// CSS text in memory to a finished StyleRecordBlock, block freed after each
// call.
//
//   BM_ImportSelectors/N   N distinct selectors, one short rule each: the
//                          cost per style must stay flat as N grows (the
//                          duplicate test and style resolution are lookups)
//   BM_ImportLargestSheet  the largest real-world sheet of the corpus
//   BM_ImportCorpus        all corpus sheets concatenated
//
// Bytes/s counts the CSS text.  The corpus benchmarks are skipped with a note
// when the corpus is absent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "support/corpus_sheets.h"

namespace {

std::string distinctSelectors(int count) {
  std::string css;
  css.reserve(static_cast<size_t>(count) * 64);
  for (int i = 0; i < count; ++i) {
    css += ".s" + std::to_string(i) + " { color: #336699; margin-left: 1pt; font-weight: bold }\n";
  }
  return css;
}

// The texts of the corpus sheets, in file-name order.
std::vector<std::string> corpusSheets() {
  std::vector<std::string> texts;
  for (auto& sheet : cssfilter::testing::readCorpusSheets(CSSFILTER_CORPUS_DIR))
    texts.push_back(std::move(sheet.text));
  return texts;
}

void importLoop(benchmark::State& state, const std::string& css) {
  for (auto _ : state) {
    HGLOBAL block = nullptr;
    const uint16_t status = VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr);
    if (status != 0) {
      state.SkipWithError("import failed");
      break;
    }
    benchmark::DoNotOptimize(block);
    GlobalFree(block);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(css.size()));
}

void BM_ImportSelectors(benchmark::State& state) {
  const std::string css = distinctSelectors(static_cast<int>(state.range(0)));
  importLoop(state, css);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ImportSelectors)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportLargestSheet(benchmark::State& state) {
  const auto sheets = corpusSheets();
  if (sheets.empty()) {
    state.SkipWithError("corpus absent");
    return;
  }
  const auto largest = std::max_element(
      sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  importLoop(state, *largest);
}
BENCHMARK(BM_ImportLargestSheet)->Unit(benchmark::kMillisecond);

void BM_ImportCorpus(benchmark::State& state) {
  const auto sheets = corpusSheets();
  if (sheets.empty()) {
    state.SkipWithError("corpus absent");
    return;
  }
  std::string all;
  for (const auto& sheet : sheets) all += sheet + "\n";
  importLoop(state, all);
}
BENCHMARK(BM_ImportCorpus)->Unit(benchmark::kMillisecond);

// One corpus sheet at a time, by its place in name order: shows which kind
// of real-world text the whole-corpus figure spends its time on.
void BM_ImportSheet(benchmark::State& state) {
  const auto sheets = corpusSheets();
  const auto index = static_cast<size_t>(state.range(0));
  if (index >= sheets.size()) {
    state.SkipWithError("corpus absent");
    return;
  }
  importLoop(state, sheets[index]);
}
BENCHMARK(BM_ImportSheet)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
