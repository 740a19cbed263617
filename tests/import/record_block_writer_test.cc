// The record writer's staging and growth rules, and its failures of global
// memory, seen directly: the host sees only the finished block, in which
// every batch boundary must have left no trace.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "filter/status.h"
#include "import/record_block_writer.h"
#include "platform/testing/platform_testing.h"

namespace cssfilter::import {
namespace {

using Bytes = std::vector<uint8_t>;

// A UTF-16LE name with its terminator.
std::string nameBytes(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  bytes.append(2, '\0');
  return bytes;
}

Bytes takeBlock(HGLOBAL block) {
  const size_t size = GlobalSize(block);
  const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
  Bytes bytes(data, data + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// Writes records with the given payload sizes; gives the released block.
HGLOBAL writeRecordsToBlock(RecordBlockWriter& writer, const std::vector<size_t>& payloads) {
  for (size_t i = 0; i < payloads.size(); ++i) {
    writer.beginRecord(nameBytes("r" + std::to_string(i)));
    const Bytes payload(payloads[i], static_cast<uint8_t>(i + 1));
    writer.appendToRecord(payload.data(), payload.size());
    writer.finishRecord();
  }
  return writer.release();
}

Bytes writeRecords(RecordBlockWriter& writer, const std::vector<size_t>& payloads) {
  return takeBlock(writeRecordsToBlock(writer, payloads));
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { cssfilter_platform_test_reset(); }
  void TearDown() override { cssfilter_platform_test_reset(); }
};

TEST_F(WriterTest, BatchBoundariesLeaveNoTrace) {
  // The same records, one block with the batches falling inside records of
  // every size, must equal the concatenation of the records.
  std::vector<size_t> payloads;
  for (size_t i = 0; i < 400; ++i) payloads.push_back((i * 7919) % 1500);
  RecordBlockWriter writer;
  const Bytes block = writeRecords(writer, payloads);

  size_t at = 12;
  for (size_t i = 0; i < payloads.size(); ++i) {
    const std::string name = nameBytes("r" + std::to_string(i));
    const size_t length = 274 + name.size() + payloads[i];
    ASSERT_LE(at + length, block.size());
    EXPECT_EQ(block[at] | (block[at + 1] << 8) | (block[at + 2] << 16), static_cast<int>(length))
        << "record " << i;
    EXPECT_EQ(std::string(block.begin() + static_cast<ptrdiff_t>(at + 274),
                          block.begin() + static_cast<ptrdiff_t>(at + 274 + name.size())),
              name);
    for (size_t k = 0; k < payloads[i]; ++k) {
      ASSERT_EQ(block[at + 274 + name.size() + k], static_cast<uint8_t>(i + 1)) << "record " << i;
    }
    at += length;
  }
  EXPECT_EQ(at, block.size());
  EXPECT_EQ(writer.stagingCapacity(), 64000u);
  // One reallocation per batch, not per record.
  EXPECT_LT(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC), 10u);
}

TEST_F(WriterTest, BlockGrowsByWholeBatches) {
  // 300 records of 500 bytes: 150000 bytes in batches of at most 64000 that
  // end at record boundaries (128 records, 128 records, 44 records).
  RecordBlockWriter writer;
  const std::string name = nameBytes("r");
  for (int i = 0; i < 300; ++i) {
    writer.beginRecord(name);
    const Bytes payload(500 - 274 - name.size(), 0);
    writer.appendToRecord(payload.data(), payload.size());
    writer.finishRecord();
  }
  const Bytes block = takeBlock(writer.release());
  EXPECT_EQ(block.size(), 12u + 300u * 500u);
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC), 1u);
  EXPECT_EQ(cssfilter_platform_test_calls(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC), 2u);
}

TEST_F(WriterTest, RecordLargerThanTheCapacityGrowsStagingToExactlyItsSize) {
  RecordBlockWriter writer;
  writer.beginRecord(nameBytes("small"));
  writer.finishRecord();
  writer.beginRecord(nameBytes("big"));
  const Bytes payload(70000, 0xAB);
  writer.appendToRecord(payload.data(), payload.size());
  writer.finishRecord();
  // The small record went to the block first; the big one alone needs
  // 274 + 8 + 70000 bytes.
  EXPECT_EQ(writer.stagingCapacity(), 274u + 8u + 70000u);
  const Bytes block = takeBlock(writer.release());
  EXPECT_EQ(block.size(), 12u + (274u + 12u) + (274u + 8u + 70000u));
}

TEST_F(WriterTest, EmptyWriterGivesTheBareHeader) {
  RecordBlockWriter writer;
  EXPECT_EQ(takeBlock(writer.release()), (Bytes{12, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}));
}

// Records kept and repeated under other names must leave the block, the
// batches and every call for them as the same records written out in full.
struct CopyStep {
  enum Kind { kWhole, kKept, kCopy } kind;
  size_t payload;  // kWhole and kKept: the attribute bytes; a copy has the kept record's
};

struct CopyCase {
  const char* label;
  std::vector<CopyStep> steps;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.label; }

struct Written {
  Bytes block;
  std::string calls;
  size_t stagingCapacity = 0;
};

// Writes the steps; with copies, every kCopy is an addCopyOfKept(), and
// without, the kept record's steps again under the copy's name.  Each
// record's name grows with its position, so that copies differ in length
// from what they copy.
Written writeSteps(const std::vector<CopyStep>& steps, bool copies,
                   RecordBlockWriter::CopyStaging staging) {
  cssfilter_platform_test_reset();
  cssfilter_platform_test_record_start();
  Written out;
  {
    RecordBlockWriter writer(staging);
    size_t keptPayload = 0;
    uint8_t keptMark = 0;
    const auto whole = [&](const std::string& name, size_t payload, uint8_t mark) {
      writer.beginRecord(name);
      writer.fixedPart().putU32(100, 0x01010101u * mark);
      const Bytes bytes(payload, mark);
      writer.appendToRecord(bytes.data(), bytes.size());
    };
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string name = nameBytes("r" + std::string(i % 40, 'n') + std::to_string(i));
      const auto mark = static_cast<uint8_t>(i + 1);
      switch (steps[i].kind) {
        case CopyStep::kWhole:
          whole(name, steps[i].payload, mark);
          writer.finishRecord();
          break;
        case CopyStep::kKept:
          whole(name, steps[i].payload, mark);
          writer.keepOpenRecord();
          writer.finishRecord();
          keptPayload = steps[i].payload;
          keptMark = mark;
          break;
        case CopyStep::kCopy:
          if (copies) {
            std::memcpy(writer.addCopyOfKept(name.size()), name.data(), name.size());
          } else {
            whole(name, keptPayload, keptMark);
            writer.finishRecord();
          }
          break;
      }
    }
    out.stagingCapacity = writer.stagingCapacity();
    out.block = takeBlock(writer.release());
  }
  cssfilter_platform_test_record_stop();
  out.calls.assign(cssfilter_platform_test_record(nullptr, 0), '\0');
  cssfilter_platform_test_record(out.calls.data(), out.calls.size() + 1);
  return out;
}

std::vector<CopyStep> group(size_t keptPayload, size_t copies) {
  std::vector<CopyStep> steps{{CopyStep::kKept, keptPayload}};
  steps.insert(steps.end(), copies, CopyStep{CopyStep::kCopy, 0});
  return steps;
}

std::vector<CopyStep> joined(std::initializer_list<std::vector<CopyStep>> parts) {
  std::vector<CopyStep> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// Groups of every size, some with a record of their own between them, so
// that batches end before, inside and after groups and a record is kept
// while copies of the one before are still staged.
std::vector<CopyStep> mixedGroups() {
  std::vector<CopyStep> steps;
  for (size_t i = 0; i < 300; ++i) {
    const auto more = group((i * 7919) % 900, (i * 31) % 7);
    steps.insert(steps.end(), more.begin(), more.end());
    if (i % 3 == 0) steps.push_back({CopyStep::kWhole, (i * 104729) % 2000});
  }
  return steps;
}

class WriterCopies : public WriterTest,
                     public ::testing::WithParamInterface<
                         std::tuple<CopyCase, RecordBlockWriter::CopyStaging>> {};

TEST_P(WriterCopies, AreTheRecordsWrittenInFull) {
  const auto& [c, staging] = GetParam();
  const Written copied = writeSteps(c.steps, true, staging);
  const Written whole = writeSteps(c.steps, false, staging);
  EXPECT_EQ(copied.block, whole.block);
  EXPECT_EQ(copied.calls, whole.calls);
  EXPECT_EQ(copied.stagingCapacity, whole.stagingCapacity);
  EXPECT_EQ(cssfilter_platform_test_live_blocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, WriterCopies,
    ::testing::Combine(
        ::testing::Values(
            CopyCase{"WithinOneBatch", group(300, 20)},
            CopyCase{"KeptRecordOutlivesItsBatch", group(500, 1000)},
            CopyCase{"NoAttributes", group(0, 600)},
            CopyCase{"MixedGroups", mixedGroups()},
            // The kept record fills a batch of its own, and its copies need
            // the buffer grown again for their longer names.
            CopyCase{"LargerThanTheBuffer", joined({{{CopyStep::kWhole, 100}}, group(70000, 3)})},
            CopyCase{"FirstCopyEndsABatch",
                     joined({{{CopyStep::kWhole, 63000}}, group(200, 1), group(200, 5)})},
            // The batch ends with the buffer's free end shorter than the
            // copy staged in it, which then goes to the block on its own.
            CopyCase{"LittleRoomLeft", joined({{{CopyStep::kWhole, 62745}}, group(200, 1),
                                               {{CopyStep::kWhole, 100}}})}),
        ::testing::Values(RecordBlockWriter::CopyStaging::kWhole,
                          RecordBlockWriter::CopyStaging::kByReference)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) +
             (std::get<1>(info.param) == RecordBlockWriter::CopyStaging::kWhole ? "Whole"
                                                                                : "ByReference");
    });

struct FailureCase {
  const char* label;
  int kind;
  uint64_t nth;  // 0: the last call of the kind in a successful run
};

// Printed by its label: GoogleTest would otherwise dump the struct's bytes,
// padding included.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class WriterFailure : public WriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriterFailure, RaisesNoMemoryAndFreesTheBlock) {
  uint64_t nth = GetParam().nth;
  if (nth == 0) {
    // The last call of its kind: count the calls of a run that succeeds.
    RecordBlockWriter writer;
    const HGLOBAL block = writeRecordsToBlock(writer, std::vector<size_t>(600, 400));
    nth = cssfilter_platform_test_calls(GetParam().kind);
    takeBlock(block);
    cssfilter_platform_test_reset();
  }
  {
    RecordBlockWriter writer;
    cssfilter_platform_test_fail_nth(GetParam().kind, nth);
    try {
      writeRecords(writer, std::vector<size_t>(600, 400));
      FAIL() << "no failure raised";
    } catch (const StatusError& e) {
      EXPECT_EQ(e.status(), Status::kNoMemory);
    }
  }
  EXPECT_EQ(cssfilter_platform_test_live_blocks(), 0u);
  EXPECT_EQ(cssfilter_platform_test_locked_blocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, WriterFailure,
    ::testing::Values(FailureCase{"FirstAlloc", CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC, 1},
                      FailureCase{"SecondBatch", CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 1},
                      FailureCase{"ThirdBatch", CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 2},
                      FailureCase{"FirstLock", CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK, 1},
                      FailureCase{"LastBatch", CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 0},
                      // The last lock is the one that writes the header.
                      FailureCase{"HeaderLock", CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK, 0}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cssfilter::import
