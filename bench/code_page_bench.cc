// Speed of the ANSI code page conversions of the Linux platform library, as
// the filter calls them (code page CP_ACP, no flags, no default character),
// over texts of 4096 units:
//
//   wide_to_ansi/ascii      style names and values as most sheets have them
//   wide_to_ansi/latin1     accented letters and signs of 1252, 0x80-0x9F too
//   wide_to_ansi/best_fit   characters outside 1252 that have a look-alike
//   wide_to_ansi/no_form    characters outside 1252 without one (ideographs)
//   ansi_to_wide/all_bytes  every byte in turn
//
// Links the shared platform library, so that the same program measures
// another build's library through LD_LIBRARY_PATH.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/posix/win32_services.h"

namespace {

constexpr size_t kUnits = 4096;

std::u16string repeated(const std::u16string& pattern) {
  std::u16string text;
  while (text.size() < kUnits) text += pattern;
  text.resize(kUnits);
  return text;
}

void wideToAnsi(benchmark::State& state, const std::u16string& text) {
  std::string out(text.size(), '\0');
  const int n = static_cast<int>(text.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        WideCharToMultiByte(CP_ACP, 0, text.data(), n, out.data(), n, nullptr, nullptr));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * 2);
}

void ansiToWide(benchmark::State& state) {
  std::string text;
  for (size_t i = 0; i < kUnits; ++i) text.push_back(static_cast<char>(i));
  std::u16string out(text.size(), u'\0');
  const int n = static_cast<int>(text.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(MultiByteToWideChar(CP_ACP, 0, text.data(), n, out.data(), n));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

const std::u16string kAscii = repeated(u"h1.note { font-family: Arial; color: #336699 } ");
const std::u16string kLatin1 = repeated(u"Caf\u00E9 \u00C0\u00DF\u00FF \u20AC\u2122\u0153\u0178 ");
const std::u16string kBestFit = repeated(u"\u0100\u0101\u0150\uFF21\uFF42\u3000\u03C0\u2212");
const std::u16string kNoForm = repeated(u"\u4E2D\u6587\u65E5\u672C\u8A9E\uAC00\u0E01\u05D0");

}  // namespace

BENCHMARK_CAPTURE(wideToAnsi, ascii, kAscii);
BENCHMARK_CAPTURE(wideToAnsi, latin1, kLatin1);
BENCHMARK_CAPTURE(wideToAnsi, best_fit, kBestFit);
BENCHMARK_CAPTURE(wideToAnsi, no_form, kNoForm);
BENCHMARK(ansiToWide)->Name("ansi_to_wide/all_bytes");

BENCHMARK_MAIN();
