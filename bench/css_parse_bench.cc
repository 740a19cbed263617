// Parse speed of the CSS reader and parser over the real-world style sheets
// of the corpus, one benchmark per file and one over their concatenation.
//
//   lex        the reader alone: every chunk of the text
//   parse      the whole parse into a Stylesheet, with a sink that takes the
//              pairs and creates nothing (reader, selector lists, splitting,
//              rules)
//   split      the declaration splitter alone, over every block of the
//              text as the parser meets it (in the text; the rest of a
//              block with a comment collected beforehand), with a sink that
//              takes the pairs and creates nothing
//   dispatch   the parse as the importer runs it, every pair validated and
//              stored by the declaration dispatcher
//
// Skips cleanly (exit 0, a note on stderr) when the corpus is absent.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "css/css_reader.h"
#include "css/declaration_splitter.h"
#include "css/parser.h"
#include "support/corpus_sheets.h"

namespace {

using cssfilter::css::CssReader;
using cssfilter::css::DeclarationList;
using cssfilter::css::DeclarationSink;
using cssfilter::css::DeclarationSplitter;
using cssfilter::css::InTextSplit;
using cssfilter::css::LexerState;
using cssfilter::css::Stylesheet;

void lex(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    CssReader reader(text);
    size_t bytes = 0;
    do {
      reader.nextChunk();
      bytes += reader.chunk().size();
      if (reader.state() == LexerState::kBlockEnd) reader.setState(LexerState::kBetweenRules);
    } while (!reader.atEnd());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void parse(benchmark::State& state, const std::string& text) {
  size_t pairs = 0;
  auto count = [&pairs](DeclarationList&, std::string_view, std::string_view) { ++pairs; };
  for (auto _ : state) {
    Stylesheet sheet;
    benchmark::DoNotOptimize(cssfilter::css::parseStyleSheet(text, sheet, DeclarationSink(count)));
    benchmark::DoNotOptimize(sheet.rules().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void split(benchmark::State& state, const std::string& text) {
  // The blocks as the parser meets them: where each one's content starts in
  // the text, and for a block that holds a comment or marker the position
  // the in-text split stops at and the rest of the block as the reader
  // collects it from there.
  struct Block {
    size_t start;
    bool complete;
    std::string rest;
  };
  std::vector<Block> blocks;
  {
    auto none = [](DeclarationList&, std::string_view, std::string_view) {};
    CssReader reader(text);
    DeclarationSplitter splitter;
    DeclarationList list;
    do {
      reader.nextChunk();
      if (reader.state() != LexerState::kSelectors && reader.state() != LexerState::kAtRule)
        continue;
      if (!reader.openBlock()) break;
      const size_t start = reader.position();
      const InTextSplit inText = splitter.splitInText(text, start, list, DeclarationSink(none));
      if (inText.complete) {
        reader.closeBlockAt(inText.end);
        blocks.push_back({start, true, {}});
      } else {
        reader.collectBlockFrom(inText.end);
        blocks.push_back({start, false, std::string(reader.chunk())});
      }
      reader.setState(LexerState::kBetweenRules);
    } while (!reader.atEnd());
  }

  size_t pairs = 0;
  auto count = [&pairs](DeclarationList&, std::string_view, std::string_view) { ++pairs; };
  DeclarationSplitter splitter;
  DeclarationList list;
  for (auto _ : state) {
    for (const Block& block : blocks) {
      const InTextSplit inText =
          splitter.splitInText(text, block.start, list, DeclarationSink(count));
      if (!inText.complete) splitter.split(block.rest, list, DeclarationSink(count));
    }
    benchmark::DoNotOptimize(pairs);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void dispatch(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    Stylesheet sheet;
    benchmark::DoNotOptimize(cssfilter::css::parseStyleSheet(text, sheet));
    benchmark::DoNotOptimize(sheet.rules().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Registered benchmarks keep references into files: it lives until exit.
  static std::vector<cssfilter::testing::CorpusSheet> files =
      cssfilter::testing::readCorpusSheets(CSSFILTER_CORPUS_DIR);
  if (files.empty()) {
    std::fprintf(stderr, "css_parse_bench: no corpus at %s, nothing to measure\n",
                 CSSFILTER_CORPUS_DIR);
    return 0;
  }
  std::string all;
  for (const auto& file : files) all += file.text;
  files.push_back({"all", std::move(all)});

  for (const auto& [name, text] : files) {
    const std::string& body = text;
    benchmark::RegisterBenchmark(("lex/" + name).c_str(),
                                 [&body](benchmark::State& s) { lex(s, body); });
    benchmark::RegisterBenchmark(("parse/" + name).c_str(),
                                 [&body](benchmark::State& s) { parse(s, body); });
    benchmark::RegisterBenchmark(("split/" + name).c_str(),
                                 [&body](benchmark::State& s) { split(s, body); });
    benchmark::RegisterBenchmark(("dispatch/" + name).c_str(),
                                 [&body](benchmark::State& s) { dispatch(s, body); });
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
