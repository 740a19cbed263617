// Speed of "cssfilter explain": the walk, the real import, one import of
// every style with and without each of its effective declarations, and the
// export probe of every record.
//
//   BM_ExplainSelectors/N  N distinct selectors, one short rule each: the
//                          cost per style must stay flat as N grows
//   BM_ExplainOneName/N    one name carried by N rules: the with/without
//                          comparison must grow linearly, not with N * N
//   BM_ExplainSheet/I      the corpus sheet at place I in name order
//
// Bytes/s counts the CSS text.  The corpus benchmarks are skipped with a
// note when the corpus is absent.
#include <benchmark/benchmark.h>

#include <string>

#include "explain/explanation.h"
#include "support/corpus_sheets.h"

namespace {

void explainLoop(benchmark::State& state, const std::string& css) {
  for (auto _ : state) {
    auto ex = cssfilter::explain::explainSheet(css, "bench");
    benchmark::DoNotOptimize(ex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(css.size()));
}

void BM_ExplainSelectors(benchmark::State& state) {
  std::string css;
  for (int64_t i = 0; i < state.range(0); ++i)
    css += ".s" + std::to_string(i) + " { color: #336699; margin: 0; font-weight: bold }\n";
  explainLoop(state, css);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ExplainSelectors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExplainOneName(benchmark::State& state) {
  std::string css;
  for (int64_t i = 0; i < state.range(0); ++i)
    css += "p { margin-left: " + std::to_string(i % 7) + "pt; color: #00" +
           std::to_string(10 + i % 90) + "00; text-indent: 1pt }\n";
  explainLoop(state, css);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ExplainOneName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExplainSheet(benchmark::State& state) {
  const auto sheets = cssfilter::testing::readCorpusSheets(CSSFILTER_CORPUS_DIR);
  const auto index = static_cast<size_t>(state.range(0));
  if (index >= sheets.size()) {
    state.SkipWithError("corpus absent");
    return;
  }
  state.SetLabel(sheets[index].name);
  explainLoop(state, sheets[index].text);
}
BENCHMARK(BM_ExplainSheet)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
