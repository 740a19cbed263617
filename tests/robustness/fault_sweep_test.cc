// Failing platform services and exhausted memory, swept across whole calls.
//
// For a whole import and a whole export of a style sheet, each sweep first
// counts how often the call uses a service, then repeats the call once per
// use with exactly that use failing.  Every failed call must return the
// status its failure maps to (global memory 3, output 5, the host's own
// document block 1, ordinary memory 9), store nothing in the host's result
// slots, leave no global block locked or allocated, and restore the cursor.
// In file mode the file must hold the host's bytes in front of the export
// position and then only whole flushes of the text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "failing_new.h"
#include "host_support.h"
#include "robustness_support.h"

namespace {

using hostsim::Bytes;
using robust::Service;

HGLOBAL sentinel() { return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0xBADC0FFEE0DDF00DULL)); }
constexpr uint32_t kCountSentinel = 0xC0C0C0C0u;

// What one observed call left behind.
struct Outcome {
  uint16_t status = 0;
  bool slotsUntouched = true;
  bool cursorRestored = true;
};

// An import of `css` with `arm` run right before the call and every fault
// cleared right after it.
template <typename Arm>
Outcome importUnder(const std::string& css, Arm arm) {
  std::unique_ptr<char[]> text(new char[css.size() + 1]);
  std::memcpy(text.get(), css.c_str(), css.size() + 1);
  HGLOBAL slot = sentinel();
  const HANDLE cursor = GetCursor();
  arm();
  Outcome o;
  o.status = VQ_Import(nullptr, nullptr, text.get(), &slot, nullptr, nullptr);
  robust::disarmFailingNew();
  robust::clearFaults();
  o.cursorRestored = GetCursor() == cursor;
  if (o.status == CSSFILTER_STATUS_OK) {
    GlobalFree(slot);
  } else {
    o.slotsUntouched = slot == sentinel();
  }
  return o;
}

// An export of `document` into a block (fd < 0) or into the file fd.
template <typename Arm>
Outcome exportUnder(const Bytes& document, int fd, Arm arm) {
  hostsim::GlobalBlock input = hostsim::GlobalBlock::copyOf(document);
  HGLOBAL slot = sentinel();
  uint32_t count = kCountSentinel;
  const HANDLE output = fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
  const HANDLE cursor = GetCursor();
  arm();
  Outcome o;
  o.status = VQ_Export(input.get(), output, fd < 0 ? &slot : nullptr, nullptr, &count);
  robust::disarmFailingNew();
  robust::clearFaults();
  o.cursorRestored = GetCursor() == cursor;
  if (o.status == CSSFILTER_STATUS_OK) {
    if (fd < 0) GlobalFree(slot);
  } else {
    o.slotsUntouched = slot == sentinel() && count == kCountSentinel;
  }
  return o;
}

// A file that holds host bytes before the export position and a stale
// tail behind it, which the export must cut off.
class HostFile {
 public:
  static constexpr char kHead[] = "HOST-BYTES";
  HostFile() {
    char path[] = "/tmp/cssfilter-fault-XXXXXX";
    fd_ = mkstemp(path);
    if (fd_ >= 0) unlink(path);
  }
  ~HostFile() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  // Rewrites the file as head + stale tail, positioned behind the head.
  bool reset() {
    const size_t head = sizeof kHead - 1;
    return ftruncate(fd_, 0) == 0 && pwrite(fd_, kHead, head, 0) == static_cast<ssize_t>(head) &&
           pwrite(fd_, "STALE", 5, static_cast<off_t>(head)) == 5 &&
           lseek(fd_, static_cast<off_t>(head), SEEK_SET) == static_cast<off_t>(head);
  }
  // The bytes behind the head; fails the test when the head is damaged.
  std::string written() const {
    const Bytes all = hostsim::readFd(fd_);
    const std::string text(all.begin(), all.end());
    const size_t head = sizeof kHead - 1;
    EXPECT_EQ(text.substr(0, head), std::string(kHead)) << "the host's bytes were overwritten";
    return text.size() > head ? text.substr(head) : std::string();
  }

 private:
  int fd_ = -1;
};

class FaultSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One call beforehand, so that whatever the library sets up on first
    // use is in place and not counted against a single call.
    ASSERT_EQ(hostsim::importText("p { color: red }").status, CSSFILTER_STATUS_OK);
    baseline_ = robust::liveBlocks();
  }
  void TearDown() override { robust::clearFaults(); }

  // The checks every failed call must pass.
  void expectCleanFailure(const Outcome& o, uint16_t expected, size_t liveAfter, const std::string& what) {
    EXPECT_EQ(o.status, expected) << what;
    EXPECT_TRUE(o.slotsUntouched) << what << ": a result slot was written";
    EXPECT_TRUE(o.cursorRestored) << what << ": cursor not restored";
    EXPECT_EQ(robust::lockedBlocks(), 0u) << what << ": a block was left locked";
    EXPECT_EQ(robust::liveBlocks(), liveAfter) << what << ": a block leaked";
  }

  // Import of css with each use of `service` failing in turn.
  void sweepImport(const std::string& css, Service service, const std::string& label) {
    ASSERT_EQ(importUnder(css, [] { robust::resetCalls(); }).status, CSSFILTER_STATUS_OK) << label;
    const unsigned uses = robust::calls(service);
    // Every import allocates and locks its block; only a sheet that passes
    // a staging batch grows it.
    if (service != Service::kReAlloc || label == "generated sheet") {
      ASSERT_GT(uses, 0u) << label << ": import never used " << nameOf(service);
    }
    for (unsigned n = 1; n <= uses; ++n) {
      const Outcome o = importUnder(css, [&] { robust::failNth(service, n); });
      expectCleanFailure(o, CSSFILTER_STATUS_NO_MEMORY, baseline_,
                         label + ": import with " + nameOf(service) + " #" + std::to_string(n) + " failing");
      if (HasFailure()) return;
    }
  }

  // Export of document in block mode with each use of `service` failing.
  void sweepExportToBlock(const Bytes& document, Service service, const std::string& label) {
    ASSERT_EQ(exportUnder(document, -1, [] { robust::resetCalls(); }).status, CSSFILTER_STATUS_OK) << label;
    const unsigned uses = robust::calls(service);
    ASSERT_GT(uses, 0u) << label << ": export never used " << nameOf(service);
    for (unsigned n = 1; n <= uses; ++n) {
      const Outcome o = exportUnder(document, -1, [&] { robust::failNth(service, n); });
      // The first lock is the host's document block: a block the filter
      // cannot lock is bad input, not a memory failure.
      const uint16_t expected = service == Service::kLock && n == 1 ? CSSFILTER_STATUS_BAD_INPUT
                                                                    : CSSFILTER_STATUS_NO_MEMORY;
      expectCleanFailure(o, expected, baseline_,
                         label + ": block export with " + nameOf(service) + " #" + std::to_string(n) +
                             " failing");
      if (HasFailure()) return;
    }
  }

  // Export of document into a file with each write failing in turn: the
  // file then holds exactly the flushes before the failing one.
  void sweepExportToFile(const Bytes& document, const std::string& label) {
    HostFile file;
    ASSERT_GE(file.fd(), 0);
    ASSERT_TRUE(file.reset());
    ASSERT_EQ(exportUnder(document, file.fd(), [] { robust::resetCalls(); }).status, CSSFILTER_STATUS_OK)
        << label;
    const unsigned writes = robust::calls(Service::kWrite);
    const std::string full = file.written();
    ASSERT_GT(writes, 0u) << label;
    ASSERT_FALSE(full.empty()) << label;

    size_t previous = 0;
    for (unsigned n = 1; n <= writes; ++n) {
      ASSERT_TRUE(file.reset());
      const Outcome o = exportUnder(document, file.fd(), [&] { robust::failNth(Service::kWrite, n); });
      const std::string what = label + ": file export with write #" + std::to_string(n) + " failing";
      expectCleanFailure(o, CSSFILTER_STATUS_OUTPUT_FAILED, baseline_, what);
      const std::string got = file.written();
      EXPECT_EQ(got, full.substr(0, got.size())) << what << ": the file is not a prefix of the text";
      if (n == 1) {
        EXPECT_EQ(got.size(), 0u) << what << ": the stale tail survived or text was written";
      } else {
        // Flushes happen after whole rules, and only once 6000 bytes wait.
        EXPECT_GE(got.size(), previous + 6000) << what;
        EXPECT_EQ(got.substr(got.size() - 3), "}\r\n") << what << ": a flush ended inside a rule";
      }
      EXPECT_LT(got.size(), full.size()) << what;
      previous = got.size();
      if (HasFailure()) return;
    }
  }

  size_t baseline_ = 0;
};

// The sheets the sweeps run: the bundled one, a generated one that passes
// several staging batches and several flushes, and real-world ones: every
// sheet of the corpus for the sweeps of global memory and writes, which are
// a few dozen calls each, bootstrap alone for the sweeps of ordinary memory.
struct Sheet {
  std::string label;
  std::string css;
};

std::vector<Sheet> sweepSheets(bool wholeCorpus) {
  std::vector<Sheet> sheets = {{"bundled sheet", robust::smallSheet()},
                               {"generated sheet", robust::generatedSheet(600)}};
  for (const std::string& name : robust::corpusSheetNames()) {
    if (!wholeCorpus && name != "bootstrap-5.3.9.bootstrap.css") continue;
    if (auto css = robust::corpusSheet(name)) sheets.push_back({name, *css});
  }
  return sheets;
}

Bytes documentOf(const std::string& css) {
  const hostsim::ImportResult r = hostsim::importText(css);
  EXPECT_EQ(r.status, CSSFILTER_STATUS_OK);
  const hostsim::RecordRun run = hostsim::exportableRecords(hostsim::recordsOf(r.block.data(), r.block.size()));
  return hostsim::wrapRecords(run.records, static_cast<uint16_t>(run.count));
}

TEST_F(FaultSweepTest, ImportSurvivesEveryFailingGlobalMemoryCall) {
  for (const Sheet& sheet : sweepSheets(true)) {
    for (Service s : {Service::kAlloc, Service::kReAlloc, Service::kLock}) {
      SCOPED_TRACE(sheet.label + " / " + nameOf(s));
      sweepImport(sheet.css, s, sheet.label);
      if (HasFailure()) return;
    }
  }
}

TEST_F(FaultSweepTest, BlockExportSurvivesEveryFailingGlobalMemoryCall) {
  uint16_t count = 0;
  const Bytes sample = hostsim::sampleRecords(&count);
  std::vector<std::pair<std::string, Bytes>> documents = {
      {"sample document", hostsim::wrapRecords(sample, count)}};
  for (const Sheet& sheet : sweepSheets(true)) documents.emplace_back(sheet.label, documentOf(sheet.css));
  for (const auto& [label, document] : documents) {
    for (Service s : {Service::kAlloc, Service::kReAlloc, Service::kLock}) {
      SCOPED_TRACE(label + " / " + nameOf(s));
      sweepExportToBlock(document, s, label);
      if (HasFailure()) return;
    }
  }
}

TEST_F(FaultSweepTest, FileExportKeepsOnlyWholeFlushesWhenAWriteFails) {
  for (const Sheet& sheet : sweepSheets(true)) {
    SCOPED_TRACE(sheet.label);
    sweepExportToFile(documentOf(sheet.css), sheet.label);
    if (HasFailure()) return;
  }
}

TEST_F(FaultSweepTest, FileExportFailsWhenTheDocumentCannotBeLocked) {
  HostFile file;
  ASSERT_TRUE(file.reset());
  const Outcome o = exportUnder(documentOf(robust::smallSheet()), file.fd(),
                                [] { robust::failNth(Service::kLock, 1); });
  expectCleanFailure(o, CSSFILTER_STATUS_BAD_INPUT, baseline_, "document lock failing");
  EXPECT_EQ(file.written(), "STALE") << "the file was touched before the document was validated";
}

TEST_F(FaultSweepTest, FileExportFailsWhenTruncationFails) {
  HostFile file;
  ASSERT_TRUE(file.reset());
  const Outcome o = exportUnder(documentOf(robust::smallSheet()), file.fd(),
                                [] { robust::failNth(Service::kSetEndOfFile, 1); });
  expectCleanFailure(o, CSSFILTER_STATUS_OUTPUT_FAILED, baseline_, "SetEndOfFile failing");
  EXPECT_EQ(file.written(), "STALE") << "text was written after the truncation failed";
}

TEST_F(FaultSweepTest, FileExportFailsOnAShortWrite) {
  // A file size limit makes the second flush's write() stop short, as a
  // full disk would; the filter must report it, not count it as delivered.
  const Bytes document = documentOf(robust::generatedSheet(600));
  HostFile file;
  ASSERT_TRUE(file.reset());
  ASSERT_EQ(exportUnder(document, file.fd(), [] {}).status, CSSFILTER_STATUS_OK);
  const std::string full = file.written();
  ASSERT_GT(full.size(), 20000u);

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_TRUE(file.reset());
  struct rlimit limited = saved;
  limited.rlim_cur = sizeof HostFile::kHead - 1 + 9000;  // inside the second flush
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Outcome o = exportUnder(document, file.fd(), [] {});
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  expectCleanFailure(o, CSSFILTER_STATUS_OUTPUT_FAILED, baseline_, "short write");
  const std::string got = file.written();
  EXPECT_EQ(got.size(), 9000u);
  EXPECT_EQ(got, full.substr(0, got.size()));
}

TEST_F(FaultSweepTest, FileThatCannotBeTruncatedFailsWithOutputStatus) {
  // A descriptor open for reading only refuses both the truncation and the
  // write.
  char path[] = "/tmp/cssfilter-readonly-XXXXXX";
  const int writable = mkstemp(path);
  ASSERT_GE(writable, 0);
  ASSERT_EQ(write(writable, "KEEP", 4), 4);
  close(writable);
  const int fd = open(path, O_RDONLY);
  unlink(path);
  ASSERT_GE(fd, 0);
  const Outcome o = exportUnder(documentOf(robust::smallSheet()), fd, [] {});
  expectCleanFailure(o, CSSFILTER_STATUS_OUTPUT_FAILED, baseline_, "read-only file");
  const Bytes left = hostsim::readFd(fd);
  EXPECT_EQ(std::string(left.begin(), left.end()), "KEEP");
  close(fd);
}

// ---- Ordinary memory ----------------------------------------------------------------

// Fails every allocation of `origin` in a whole call in turn (or, for long
// calls, an even sample of about `samples` of them): the filter's own
// ordinary memory must give status 9, the memory behind the platform's
// global blocks `expected` (3, a block that cannot be had).  An export keeps
// its rules in fixed storage and may allocate nothing at all in file mode.
template <typename Call>
void sweepMemory(Call call, robust::Origin origin, uint16_t expected, size_t samples, size_t baseline,
                 const std::string& label, bool mayAllocateNothing = false) {
  const Outcome clean = call([origin] { robust::armFailingNew(0, origin); });
  const size_t allocations = robust::countedAllocations();
  ASSERT_EQ(clean.status, CSSFILTER_STATUS_OK) << label;
  if (!mayAllocateNothing) {
    ASSERT_GT(allocations, 0u) << label;
  }
  const size_t step = std::max<size_t>(1, allocations / samples);
  for (size_t n = 1; n <= allocations; n += step) {
    const Outcome o = call([n, origin] { robust::armFailingNew(n, origin); });
    const std::string what = label + ": allocation #" + std::to_string(n) + " of " +
                             std::to_string(allocations) + " failing";
    EXPECT_TRUE(robust::failingNewFired()) << what << ": the call made fewer allocations this time";
    EXPECT_EQ(o.status, expected) << what;
    EXPECT_TRUE(o.slotsUntouched) << what;
    EXPECT_TRUE(o.cursorRestored) << what;
    EXPECT_EQ(robust::lockedBlocks(), 0u) << what;
    EXPECT_EQ(robust::liveBlocks(), baseline) << what << ": a block leaked";
    if (::testing::Test::HasFailure()) return;
  }
}

template <typename Call>
void sweepOrdinaryMemory(Call call, size_t samples, size_t baseline, const std::string& label,
                         bool mayAllocateNothing = false) {
  sweepMemory(call, robust::Origin::kFilter, CSSFILTER_STATUS_REFUSED, samples, baseline, label,
              mayAllocateNothing);
}

TEST_F(FaultSweepTest, GlobalAllocGivesNullWhenItsRegistryCannotGrow) {
  // GlobalAlloc is a C function: running out of memory must give NULL, as
  // the Windows service does, never an exception through a C caller.
  for (size_t n = 1; n <= 3; ++n) {
    robust::armFailingNew(n, robust::Origin::kPlatform);
    HGLOBAL blocks[3] = {};
    EXPECT_NO_THROW({
      for (HGLOBAL& b : blocks) b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    }) << "allocation #" << n;
    robust::disarmFailingNew();
    if (robust::failingNewFired()) {
      EXPECT_EQ(blocks[n - 1], nullptr) << "allocation #" << n;
    }
    for (HGLOBAL b : blocks) {
      if (b != nullptr) GlobalFree(b);
    }
    EXPECT_EQ(robust::liveBlocks(), baseline_);
  }
}

TEST_F(FaultSweepTest, CallsSurviveGlobalMemoryThatRunsOutInThePlatform) {
  const std::string sheet = robust::generatedSheet(600);
  const Bytes document = documentOf(sheet);
  sweepMemory([&](auto arm) { return importUnder(sheet, arm); }, robust::Origin::kPlatform,
              CSSFILTER_STATUS_NO_MEMORY, SIZE_MAX, baseline_, "import");
  sweepMemory([&](auto arm) { return exportUnder(document, -1, arm); }, robust::Origin::kPlatform,
              CSSFILTER_STATUS_NO_MEMORY, SIZE_MAX, baseline_, "block export");
}

TEST_F(FaultSweepTest, ImportSurvivesExhaustedMemory) {
  for (const Sheet& sheet : sweepSheets(false)) {
    SCOPED_TRACE(sheet.label);
    const size_t samples = sheet.label == "bundled sheet" ? SIZE_MAX : 400;
    sweepOrdinaryMemory([&](auto arm) { return importUnder(sheet.css, arm); }, samples, baseline_,
                        sheet.label);
    if (HasFailure()) return;
  }
}

TEST_F(FaultSweepTest, ExportSurvivesExhaustedMemory) {
  uint16_t count = 0;
  const Bytes sample = hostsim::wrapRecords(hostsim::sampleRecords(&count), count);
  const Bytes real = documentOf(robust::smallSheet());
  HostFile file;
  ASSERT_GE(file.fd(), 0);
  struct Case {
    const char* label;
    const Bytes* document;
    int fd;
  };
  for (const Case& c : {Case{"sample document, block", &sample, -1}, Case{"sample document, file", &sample, file.fd()},
                        Case{"bundled sheet, block", &real, -1}}) {
    SCOPED_TRACE(c.label);
    sweepOrdinaryMemory(
        [&](auto arm) {
          if (c.fd >= 0) {
            EXPECT_TRUE(file.reset());
          }
          // The input block is counted as live while the call runs.
          return exportUnder(*c.document, c.fd, arm);
        },
        SIZE_MAX, baseline_, c.label, /*mayAllocateNothing=*/true);
    if (HasFailure()) return;
  }
}

}  // namespace
