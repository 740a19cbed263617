// Imports and exports on eight threads at once give exactly the bytes that
// the same calls give one after another.  Run it under ThreadSanitizer to
// see races that do not happen to change a byte.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host_support.h"
#include "robustness_support.h"

namespace {

using hostsim::Bytes;

constexpr int kThreads = 8;
constexpr int kRounds = 40;

struct Workload {
  std::vector<std::string> sheets;
  std::vector<Bytes> imported;   // the block each sheet imports to, serially
  std::vector<Bytes> documents;  // a document built from each import, plus the sample
  std::vector<Bytes> exported;   // the text each document exports to, serially
};

Workload buildWorkload() {
  Workload w;
  w.sheets = {robust::smallSheet(), robust::generatedSheet(300),
              "h1 { font: bold 14pt Arial; color: #336699 }"};
  // The corpus's sheets, except the largest, which would only slow the
  // rounds down without adding a kind of input.
  std::vector<std::string> corpus = robust::corpusSheets();
  for (size_t i = corpus.empty() ? 0 : 1; i < corpus.size(); ++i) w.sheets.push_back(std::move(corpus[i]));

  for (const std::string& css : w.sheets) {
    const hostsim::ImportResult r = hostsim::importText(css);
    EXPECT_EQ(r.status, CSSFILTER_STATUS_OK);
    w.imported.push_back(r.block);
    const hostsim::RecordRun run =
        hostsim::exportableRecords(hostsim::recordsOf(r.block.data(), r.block.size()));
    w.documents.push_back(hostsim::wrapRecords(run.records, static_cast<uint16_t>(run.count)));
  }
  uint16_t count = 0;
  w.documents.push_back(hostsim::wrapRecords(hostsim::sampleRecords(&count), count));
  for (const Bytes& document : w.documents) {
    const hostsim::ExportResult r = hostsim::exportToBlock(document);
    EXPECT_EQ(r.status, CSSFILTER_STATUS_OK);
    w.exported.push_back(r.text);
  }
  return w;
}

TEST(ConcurrencyTest, ParallelCallsGiveTheSerialBytes) {
  const Workload w = buildWorkload();
  ASSERT_FALSE(HasFailure()) << "the serial reference run failed";
  const size_t baseline = robust::liveBlocks();

  std::mutex mu;
  std::vector<std::string> mismatches;
  std::atomic<int> calls{0};
  auto note = [&](std::string what) {
    std::lock_guard<std::mutex> lock(mu);
    if (mismatches.size() < 20) mismatches.push_back(std::move(what));
  };

  auto worker = [&](int t) {
    char path[] = "/tmp/cssfilter-threads-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) unlink(path);
    for (int round = 0; round < kRounds; ++round) {
      // Each thread walks the inputs in its own order, so that different
      // sheets and documents are in flight at the same moment.
      const size_t s = static_cast<size_t>(t + round) % w.sheets.size();
      // The wait cursor belongs to the calling thread: every call must give
      // this thread back the cursor it had, whatever the others do.
      const HANDLE cursor = GetCursor();
      const hostsim::ImportResult in = hostsim::importText(w.sheets[s]);
      if (in.status != CSSFILTER_STATUS_OK || in.block != w.imported[s])
        note("thread " + std::to_string(t) + " round " + std::to_string(round) + ": import of sheet " +
             std::to_string(s) + " differs");

      const size_t d = static_cast<size_t>(3 * t + round) % w.documents.size();
      Bytes text;
      if (round % 2 == 0 || fd < 0) {
        const hostsim::ExportResult out = hostsim::exportToBlock(w.documents[d]);
        if (out.status != CSSFILTER_STATUS_OK) text = {0xFF};
        else text = out.text;
      } else {
        if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) continue;
        const hostsim::ExportResult out = hostsim::exportToFile(w.documents[d], fd);
        if (out.status != CSSFILTER_STATUS_OK) text = {0xFF};
        else text = hostsim::readFd(fd);
      }
      if (text != w.exported[d])
        note("thread " + std::to_string(t) + " round " + std::to_string(round) + ": export of document " +
             std::to_string(d) + " differs");
      if (GetCursor() != cursor)
        note("thread " + std::to_string(t) + " round " + std::to_string(round) + ": cursor not restored");
      calls += 2;
    }
    if (fd >= 0) close(fd);
  };

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker, t);
  for (std::thread& th : threads) th.join();

  EXPECT_EQ(calls.load(), 2 * kThreads * kRounds);
  for (const std::string& m : mismatches) ADD_FAILURE() << m;
  EXPECT_EQ(robust::liveBlocks(), baseline) << "global blocks leaked";
  EXPECT_EQ(robust::lockedBlocks(), 0u);
}

}  // namespace
