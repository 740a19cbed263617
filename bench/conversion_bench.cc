// Speed of the importer's second half over the corpus, the style sheet
// already parsed: every selector resolved, converted and written as a host
// style record, the batches moved into the global block, the block freed.
//
//   convert/all   all corpus sheets concatenated, parsed once up front
//
// Each iteration parses the text afresh with the timer paused, so that the
// style sheet is as warm as an import leaves it; the figure shows what
// resolution, conversion and record writing cost on their own.  Skips
// cleanly (exit 0, a note on stderr) when the corpus is absent.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "css/parser.h"
#include "css/stylesheet.h"
#include "import/converters.h"
#include "import/record_block_writer.h"
#include "support/corpus_sheets.h"

namespace {

std::string loadCorpus() {
  std::string all;
  for (const auto& sheet : cssfilter::testing::readCorpusSheets(CSSFILTER_CORPUS_DIR))
    all += sheet.text;
  return all;
}

void convert(benchmark::State& state, const std::string& text) {
  using cssfilter::import::RecordBlockWriter;
  using cssfilter::import::RuleConversion;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<cssfilter::css::Stylesheet>();
    cssfilter::css::parseStyleSheet(text, *sheet);
    state.ResumeTiming();
    const std::vector<uint32_t>& numbers = sheet->selectorNumbers();
    RecordBlockWriter writer;
    RuleConversion conversion(writer, *sheet);
    size_t next = 0;
    for (const auto& rule : sheet->rules()) {
      for (const auto& selector : rule->selectors()) {
        if (selector) conversion.convertSelector(*selector, numbers[next++], rule.get());
      }
    }
    HGLOBAL block = writer.release();
    benchmark::DoNotOptimize(block);
    GlobalFree(block);
    state.PauseTiming();
    sheet.reset();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = loadCorpus();
  if (text.empty()) {
    std::fprintf(stderr, "conversion_bench: corpus absent, nothing to measure\n");
    return 0;
  }
  benchmark::RegisterBenchmark("convert/all", [&text](benchmark::State& s) { convert(s, text); })
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
