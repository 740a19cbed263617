// The peak resident size of one import, through the host call:
//
//   import_memory FILE...
//
// For each file, in a child process of its own so that one import's peak
// does not hide the next: reads the file, faults in every page of the
// loaded libraries' files (code and tables: the cost of loading, which
// every call shares, not of this text), notes the peak resident size,
// imports the text once, and prints the growth of the peak against the
// size of the text and of the result block (the host keeps that block, so
// it is counted apart).  The ratio to report is (peak growth - block) /
// text.
//
// Memory kept warm between imports (the arena chunks and the staging
// buffer that the process keeps for the next call) is counted: the first
// import of a fresh process is the one measured ("first").  The growth of
// a second import of the same text, after the first has warmed the kept
// memory, is printed after it ("again growth", in bytes, block included):
// it shows what a host that imports again and again pays per call once the
// process holds what the first import left.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cssfilter/cssfilter.h"
#include "cssfilter/platform.h"

namespace {

// The peak resident size in KiB (VmHWM), and whether it could be lowered
// to the present size first: after resetPeak(), the next peakKiB() is the
// highest size since then.
long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
bool resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Reads one byte of every page of every file-backed mapping, so that the
// pages of the libraries' code and constant tables are resident before the
// measured import.  Writable mappings (data, relocations) are left alone:
// what an import writes there is its own cost.
void faultInMappedFiles() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  const long page = sysconf(_SC_PAGESIZE);
  while (std::getline(maps, line)) {
    uintptr_t from = 0, to = 0;
    char perms[5] = {};
    unsigned long offset = 0, inode = 0;
    char device[16] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %15s %lu", &from, &to, perms, &offset, device,
                    &inode) != 6)
      continue;
    if (inode == 0 || perms[0] != 'r' || perms[1] == 'w') continue;
    volatile unsigned char sink = 0;
    for (uintptr_t at = from; at < to; at += static_cast<uintptr_t>(page))
      sink = sink + *reinterpret_cast<const volatile unsigned char*>(at);
  }
}

// Peak growth, in bytes, of one import of css, and the size of its block.
long importGrowth(const std::string& css, uint16_t& status, double& blockBytes) {
  resetPeak();
  const long before = peakKiB();
  HGLOBAL block = nullptr;
  status = VQ_Import(nullptr, nullptr, css.c_str(), &block, nullptr, nullptr);
  const long after = peakKiB();
  blockBytes = status == 0 ? static_cast<double>(GlobalSize(block)) : 0;
  if (status == 0) GlobalFree(block);
  return (after - before) * 1024;
}

int measure(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "import_memory: cannot read %s\n", path);
    return 1;
  }
  const std::string css((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  faultInMappedFiles();
  uint16_t status = 0;
  double blockBytes = 0;
  const double growth = static_cast<double>(importGrowth(css, status, blockBytes));
  uint16_t againStatus = 0;
  double againBlock = 0;
  const double again = static_cast<double>(importGrowth(css, againStatus, againBlock));
  (void)againStatus;
  (void)againBlock;
  const double text = static_cast<double>(css.size());
  const double divisor = text > 0 ? text : 1;
  std::printf("%-40s status %u  text %10.0f  block %10.0f  peak growth %11.0f  "
              "(growth-block)/text %6.2f  again growth %11.0f\n",
              path, status, text, blockBytes, growth, (growth - blockBytes) / divisor, again);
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
