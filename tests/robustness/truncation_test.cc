// Damaged input through the ABI: every prefix of a valid document block,
// every single-byte corruption of its header, sections and records, and
// every prefix of a style sheet.  Each host block is allocated with exactly
// the bytes it holds, so a read past its end is an AddressSanitizer error
// rather than a silent read of slack.
//
// A damaged call may succeed (the walk may stop at the records that lie
// wholly inside the block) or fail with a status; what it must never do is
// crash, read outside the block, write the host's result slots on failure,
// or hand over a malformed result.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host_support.h"
#include "robustness_support.h"

namespace {

using hostsim::Bytes;

const std::set<uint16_t> kExportStatuses = {CSSFILTER_STATUS_OK, CSSFILTER_STATUS_BAD_INPUT,
                                            CSSFILTER_STATUS_VERSION, CSSFILTER_STATUS_BAD_NAME};

Bytes sampleDocument() {
  uint16_t count = 0;
  const Bytes records = hostsim::sampleRecords(&count);
  return hostsim::wrapRecords(records, count);
}

// Exports `document` and checks the promises that hold for any input.
// Returns the status.
uint16_t exportChecked(const Bytes& document, const std::string& what) {
  const hostsim::ExportResult r = hostsim::exportToBlock(document);
  EXPECT_TRUE(kExportStatuses.count(r.status)) << what << ": status " << r.status;
  if (r.status == CSSFILTER_STATUS_OK) {
    EXPECT_EQ(r.blockSize, size_t{r.byteCount} + 1) << what;
    EXPECT_TRUE(r.terminated) << what;
  } else {
    EXPECT_FALSE(r.resultTouched) << what;
  }
  EXPECT_EQ(robust::lockedBlocks(), 0u) << what << ": the document was left locked";
  return r.status;
}

class TruncationTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = robust::liveBlocks(); }
  void TearDown() override {
    EXPECT_EQ(robust::liveBlocks(), baseline_) << "global blocks leaked";
  }
  size_t baseline_ = 0;
};

TEST_F(TruncationTest, IntactSampleDocumentExports) {
  // The sweeps below only mean something if the intact document gets far:
  // through the walk, the comparison and the writer.
  const hostsim::ExportResult r = hostsim::exportToBlock(sampleDocument());
  ASSERT_EQ(r.status, CSSFILTER_STATUS_OK);
  EXPECT_GT(r.byteCount, 200u);
}

TEST_F(TruncationTest, EveryPrefixOfADocumentGivesAStatus) {
  const Bytes document = sampleDocument();
  for (size_t n = 0; n < document.size(); ++n) {
    const Bytes prefix(document.begin(), document.begin() + static_cast<std::ptrdiff_t>(n));
    const uint16_t status = exportChecked(prefix, "prefix of " + std::to_string(n) + " bytes");
    // Up to the end of the header and the first section nothing can be
    // exported: the block is too small or its section is cut.
    if (n <= hostsim::WrappedLayout::kStyleSection) {
      EXPECT_EQ(status, CSSFILTER_STATUS_BAD_INPUT) << "prefix of " << n << " bytes";
    }
    if (HasFailure()) return;  // one broken length tells enough
  }
}

TEST_F(TruncationTest, EverySingleByteCorruptionGivesAStatus) {
  const Bytes document = sampleDocument();
  // Values that turn lengths, counts and offsets into extremes and near
  // misses: zero, all bits, sign flips and off-by-one.
  for (size_t offset = 0; offset < document.size(); ++offset) {
    const uint8_t original = document[offset];
    const std::set<uint8_t> values = {0x00, 0xFF, 0x7F, 0x80, static_cast<uint8_t>(original + 1),
                                      static_cast<uint8_t>(original - 1)};
    for (uint8_t v : values) {
      if (v == original) continue;
      Bytes damaged = document;
      damaged[offset] = v;
      exportChecked(damaged, "byte " + std::to_string(offset) + " set to " + std::to_string(v));
    }
    if (HasFailure()) return;
  }
}

TEST_F(TruncationTest, RecordLengthsThatLieGiveAStatus) {
  // Lengths that would stall the walk (0, below the fixed part) or carry it
  // past the block, on the first and on a middle record.
  uint16_t count = 0;
  const Bytes records = hostsim::sampleRecords(&count);
  const size_t first = hostsim::WrappedLayout::kFirstRecord;
  const Bytes document = hostsim::wrapRecords(records, count);
  const size_t second = first + robust::u32At(document, first);
  const uint32_t lengths[] = {0, 1, 273, 274, 275, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  for (size_t at : {first, second}) {
    for (uint32_t len : lengths) {
      Bytes damaged = document;
      robust::putU32(damaged, at, len);
      exportChecked(damaged, "record at " + std::to_string(at) + " of length " + std::to_string(len));
    }
  }
  // A count far beyond the records that are there.
  for (uint16_t n : {uint16_t{13}, uint16_t{1000}, uint16_t{0xFFFF}}) {
    exportChecked(hostsim::wrapRecords(records, n), "record count " + std::to_string(n));
  }
}

TEST_F(TruncationTest, EveryPrefixOfAStyleSheetImportsCleanly) {
  const std::string sheet = robust::smallSheet();
  for (size_t n = 0; n <= sheet.size(); ++n) {
    const hostsim::ImportResult r = hostsim::importText(sheet.substr(0, n));
    ASSERT_TRUE(r.status == CSSFILTER_STATUS_OK || r.status == CSSFILTER_STATUS_BAD_INPUT ||
                r.status == CSSFILTER_STATUS_REFUSED)
        << "prefix " << n << ": status " << r.status;
    if (r.status == CSSFILTER_STATUS_OK) {
      ASSERT_EQ(hostsim::checkRecordBlock(r.block.data(), r.block.size()), "") << "prefix " << n;
    } else {
      ASSERT_FALSE(r.resultTouched) << "prefix " << n;
    }
  }
}

}  // namespace
