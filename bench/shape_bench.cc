// Import speed by the shape of the text, through the host call (VQ_Import
// from the shared library), block freed after each call.  Every call must
// cost time linear in its text and its output whatever the shape:
//
//   BM_SharedList/F/S  one list of S selectors sharing one block of S
//                      declarations (F 0: "color:red;", 1: "border:1pt
//                      solid red;"); time per selector must stay flat in S
//   BM_MergedList/S    two such lists and a rule per second name between
//                      them: names merged from several rules
//   BM_DenseBlock/N    one selector, N "border:1pt solid red;"
//   BM_Records/N       N one-colour rules: many records from little text
//   BM_RepeatedName/N  one name in N rules
//
// Bytes/s counts the CSS text, the "output" counter the block's bytes per
// second, items the selectors.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "cssfilter/cssfilter.h"
#include "cssfilter/platform.h"
#include "shape_bench.h"

namespace {

using namespace cssfilter::bench;

void importLoop(benchmark::State& state, const std::string& css, int64_t selectors) {
  size_t outputBytes = 0;
  for (auto _ : state) {
    HGLOBAL block = nullptr;
    if (VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr) != 0) {
      state.SkipWithError("import failed");
      break;
    }
    outputBytes = GlobalSize(block);
    GlobalFree(block);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(css.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * selectors);
  state.counters["output"] = benchmark::Counter(
      static_cast<double>(outputBytes) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}

void BM_SharedList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const char* declaration = state.range(0) == 0 ? "color:red;" : "border:1pt solid red;";
  importLoop(state, sharedList(declaration, n), n);
}
BENCHMARK(BM_SharedList)
    ->ArgsProduct({{0, 1}, {1000, 4000, 16000, 64000}})
    ->Unit(benchmark::kMillisecond);

void BM_MergedList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  importLoop(state, mergedList(n), n);
}
BENCHMARK(BM_MergedList)->Arg(1000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

void BM_DenseBlock(benchmark::State& state) {
  importLoop(state, denseBlock("border:1pt solid red;", static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_DenseBlock)->Arg(20000)->Arg(400000)->Unit(benchmark::kMillisecond);

void BM_Records(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  importLoop(state, records(n), n);
}
BENCHMARK(BM_Records)->Arg(5000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_RepeatedName(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  importLoop(state, repeatedName(n), n);
}
BENCHMARK(BM_RepeatedName)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
