// Times the filter's calls as a host makes them, in a plain loop: VQ_Import
// of each CSS file, or VQ_Export in block mode of each document block (a
// file ending in .bin), R times, result block freed after each call.
//
//   host_timing [-r R] FILE...
//
// Prints per file the call, the bytes in and out, the median and the best
// time of one call, and MB/s of CSS text (read by an import, written by an
// export) at the median.
//
// Not a Google Benchmark: it must also run where that library is not built,
// above all as the Windows DLL's cross build under Wine, so that the two
// systems are timed by the same program.  The Windows heap copies a large
// block that grows, which the POSIX platform layer does not, so only this
// program shows what a Windows host waits for.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "cssfilter/platform.h"
#include "support/host_platform.h"

namespace {

using cssfilter::testing::GlobalBlock;
using Clock = std::chrono::steady_clock;

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Call {
  uint16_t status = 0;
  size_t bytesOut = 0;
  double seconds = 0;
};

Call importOnce(const std::string& css) {
  HGLOBAL block = nullptr;
  const Clock::time_point start = Clock::now();
  Call call;
  call.status = VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr);
  call.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (block != nullptr) {
    call.bytesOut = GlobalSize(block);
    GlobalFree(block);
  }
  return call;
}

Call exportOnce(HGLOBAL document) {
  HGLOBAL text = nullptr;
  uint32_t count = 0;
  const Clock::time_point start = Clock::now();
  Call call;
  call.status = VQ_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &count);
  call.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  call.bytesOut = count;
  if (text != nullptr) GlobalFree(text);
  return call;
}

int timeFile(const std::string& path, int rounds) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "host_timing: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool exporting = endsWith(path, ".bin");
  // The document as the host holds it: a movable global block.
  const GlobalBlock document = exporting ? GlobalBlock::withBytes(bytes) : GlobalBlock();
  std::vector<double> seconds;
  Call last;
  for (int i = 0; i < rounds; ++i) {
    last = exporting ? exportOnce(document.get()) : importOnce(bytes);
    seconds.push_back(last.seconds);
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  const double text = static_cast<double>(exporting ? last.bytesOut : bytes.size());
  std::printf("%s %s status=%u in=%zu out=%zu median_ms=%.3f best_ms=%.3f MBps=%.1f\n",
              exporting ? "export" : "import", path.c_str(), static_cast<unsigned>(last.status),
              bytes.size(), last.bytesOut, median * 1e3, seconds.front() * 1e3,
              median > 0 ? text / median / 1e6 : 0.0);
  return last.status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  int failed = 0;
  bool any = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
      continue;
    }
    any = true;
    failed |= timeFile(argv[i], rounds);
  }
  if (!any) {
    std::fprintf(stderr, "usage: host_timing [-r ROUNDS] FILE...  (a .bin file is exported)\n");
    return 2;
  }
  return failed;
}
