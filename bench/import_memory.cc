// The peak resident size of one import, through the host call:
//
//   import_memory FILE...
//
// For each file, in a child process of its own so that one import's peak
// does not hide the next: reads the file, imports a small text once (the
// cost of loading), notes the peak resident size,
// imports it once, and prints the growth of the peak against the size of
// the text and of the result block (the host keeps that block, so it is
// counted apart).  The ratio to report is (peak growth - block) / text.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "cssfilter/cssfilter.h"
#include "cssfilter/platform.h"

namespace {

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int measure(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "import_memory: cannot read %s\n", path);
    return 1;
  }
  const std::string css((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A first small import maps the library's code and tables, which every
  // later call shares: the cost of loading, not of this text.
  HGLOBAL warm = nullptr;
  if (VQ_Import(nullptr, nullptr, "p{color:red}", &warm, nullptr, nullptr) == 0) GlobalFree(warm);
  const long before = peakKiB();
  HGLOBAL block = nullptr;
  const uint16_t status = VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr);
  const long after = peakKiB();
  const double blockBytes = status == 0 ? static_cast<double>(GlobalSize(block)) : 0;
  if (status == 0) GlobalFree(block);
  const double text = static_cast<double>(css.size());
  const double growth = static_cast<double>(after - before) * 1024;
  std::printf("%-40s status %u  text %10.0f  block %10.0f  peak growth %11.0f  (growth-block)/text %6.2f\n",
              path, status, text, blockBytes, growth, (growth - blockBytes) / (text > 0 ? text : 1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      const int rc = measure(argv[i]);
      std::fflush(stdout);
      _exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
