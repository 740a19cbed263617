// Delivery of the CSS text: block mode and file mode, the 8000-byte buffer
// with its flush after a rule that leaves 6000 bytes or more, rules larger
// than the buffer, the handover, and every failure of the output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "export/css_text.h"
#include "export/export_harness.h"
#include "platform/testing/platform_testing.h"
#include "support/document_builder.h"
#include "support/host_platform.h"

namespace cssfilter::testing {
namespace {

namespace at = record_at;

// A character style whose rule is exactly `bytes` long: the name, " {",
// CR LF TAB "font-style: italic;" and CR LF "}" CR LF take 29 bytes.
constexpr size_t kRuleOverhead = 29;
// The name is padded with one-byte letters, so characters and output bytes agree: 40 gives 11
// letters and 11 + 29 = 40 bytes. The size must be above 29, or the subtraction leaves no name or
// wraps around. Kind 2 is a character style, and mask 0x8 marks italic alone, which keeps the rule
// at one declaration.
StyleBuilder ruleOfSize(size_t bytes, char16_t letter = u'a') {
  return StyleBuilder(std::u16string(bytes - kRuleOverhead, letter), 2)
      .set32(at::kCharMask, 0x8)
      .set8(at::kItalic, 1);
}
// The text expected from ruleOfSize with the same size and letter. A test that passes a letter to
// one has to pass the same letter to the other.
std::string textOfSize(size_t bytes, char letter = 'a') {
  return cssRule(std::string(bytes - kRuleOverhead, letter), {"font-style: italic"});
}

// The count runs from the last cssfilter_platform_test_reset, so a test that wants the calls of
// one export resets just before it.
uint64_t calls(int kind) { return cssfilter_platform_test_calls(kind); }

// A block-mode export that succeeded and handed over exactly the text and
// its terminator.
void expectBlockHolds(const ExportOutcome& outcome, const std::string& expected) {
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.byteCount, expected.size());
  // The block has no slack: 100 bytes of text come in a block of exactly 101.
  EXPECT_EQ(outcome.blockSize, expected.size() + 1);
  EXPECT_TRUE(outcome.terminated);
  // Compared with EXPECT_TRUE so that a mismatch does not print both texts, which can exceed a
  // megabyte.
  EXPECT_TRUE(outcome.text == expected) << "text differs";
}

class OutputSink : public ::testing::Test {
 protected:
  // Call counts and an armed failure are shared by the whole process. Resetting before and after
  // keeps a failure set up in one test from striking in the next.
  void SetUp() override { cssfilter_platform_test_reset(); }
  void TearDown() override { cssfilter_platform_test_reset(); }
};

struct FileOutcome {
  uint16_t status;
  // The marker shows whether the export wrote a count: it stays on failure, while an empty export
  // replaces it with 0.
  uint32_t byteCount = 0xDEADBEEF;
};

// Exports into the file from its current position. The document is not read back, so in-place
// changes made by the export stay in the temporary block and doc can serve several runs.
FileOutcome exportToFile(const DocumentImage& doc, const TempFile& file) {
  FileOutcome outcome{};
  outcome.byteCount = 0xDEADBEEF;
  HGLOBAL block = makeDocumentBlock(doc);
  HGLOBAL untouched = nullptr;
  outcome.status = VQ_Export(block, file.handle(), &untouched, nullptr, &outcome.byteCount);
  GlobalFree(block);
  EXPECT_EQ(untouched, nullptr);  // file mode never uses the result location
  return outcome;
}

// A page that may be read but not written.
class ReadOnlyPage {
 public:
  // The page has to be filled while it is still writable; after mprotect a write to it faults,
  // while reads go on working.
  ReadOnlyPage() {
    page_ = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::memset(page_, 0x11, 4096);
    mprotect(page_, 4096, PROT_READ);
  }
  ~ReadOnlyPage() { munmap(page_, 4096); }
  void* address() const { return page_; }

 private:
  void* page_;
};

// With no styles there is still a result: block mode hands over one byte, the terminator, and file
// mode cuts the file at its position without writing.
TEST_F(OutputSink, EmptyExportInBothModes) {
  DocumentImage doc = DocumentBuilder().build();
  ExportOutcome block = exportToBlock(doc);
  EXPECT_EQ(block.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(block.blockSize, 1u);
  EXPECT_TRUE(block.terminated);
  EXPECT_EQ(block.byteCount, 0u);

  TempFile file;
  file.write(std::string(300, 'k'));
  file.seek(100);
  FileOutcome out = exportToFile(doc, file);
  EXPECT_EQ(out.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(out.byteCount, 0u);
  EXPECT_EQ(file.contents(), std::string(100, 'k'));  // truncated at its position
  // The 300 bytes put in by TempFile are not part of this count, which covers the platform layer's
  // file writes only.
  EXPECT_EQ(calls(CSSFILTER_PLATFORM_TEST_WRITE_FILE), 0u);
}

TEST_F(OutputSink, FileModeWritesFromTheFilePosition) {
  DocumentImage doc = DocumentBuilder().style(ruleOfSize(40)).style(ruleOfSize(50, u'b')).build();
  TempFile file;
  file.write(std::string(100, 'h') + "old text that must go");
  file.seek(100);
  FileOutcome out = exportToFile(doc, file);
  EXPECT_EQ(out.status, CSSFILTER_STATUS_OK);
  // The count is 40 + 50, the exported text alone; the 100 bytes in front of the start position do
  // not enter it.
  EXPECT_EQ(out.byteCount, 90u);
  EXPECT_EQ(file.contents(), std::string(100, 'h') + textOfSize(40) + textOfSize(50, 'b'));
}

TEST_F(OutputSink, BlockGrowsByEachBatch) {
  // 6010 bytes flushed after the sixth rule, 490 at the end: the block is
  // 1, then 6011, then 6501 bytes; two resizes.
  DocumentBuilder builder;
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    builder.style(ruleOfSize(1000, static_cast<char16_t>(u'a' + i)));
    expected += textOfSize(1000, static_cast<char>('a' + i));
  }
  // The sixth rule lifts the waiting text from 5000 to 6010 bytes, which passes 6000 and starts
  // the flush. The 490 bytes of the seventh wait for the end of the export.
  builder.style(ruleOfSize(1010, u'f')).style(ruleOfSize(490, u'g'));
  expected += textOfSize(1010, 'f') + textOfSize(490, 'g');
  DocumentImage doc = builder.build();

  ExportOutcome outcome = exportToBlock(doc);
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.byteCount, 6500u);
  EXPECT_EQ(outcome.blockSize, 6501u);
  EXPECT_TRUE(outcome.terminated);
  EXPECT_EQ(outcome.text, expected);
  // Creating the one-byte block is an allocation, so only the two growth steps count here.
  EXPECT_EQ(calls(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC), 2u);

  // The same batches in file mode: failing the second write leaves exactly
  // the first batch in the file.
  TempFile file;
  // The reset has to come before the failure is armed, because it clears armed failures as well as
  // counts.
  cssfilter_platform_test_reset();
  cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_WRITE_FILE, 2);
  FileOutcome out = exportToFile(doc, file);
  EXPECT_EQ(out.status, CSSFILTER_STATUS_OUTPUT_FAILED);
  EXPECT_EQ(out.byteCount, 0xDEADBEEFu);
  // Bytes of an earlier batch stay in the file when a later write fails; the export does not take
  // them back.
  EXPECT_EQ(file.contents(), expected.substr(0, 6010));
}

// The threshold is tested after a whole rule, not inside one. With 5999 bytes waiting, a rule of
// 100 makes 6099 and both leave in one write; with 6000 the flush has already happened and the 100
// bytes need a second. Four rules of 3000 give two writes of 6000, and the last 30 bytes a third.
TEST_F(OutputSink, FlushFollowsTheRuleThatReachesSixThousand) {
  const struct {
    const char* what;
    std::vector<size_t> rules;
    uint64_t writes;
  } cases[] = {
      {"exactly 6000 after a rule: flushed then, nothing left", {1000, 1000, 1000, 1000, 1000, 1000}, 1},
      {"6000 and one more rule", {1000, 1000, 1000, 1000, 1000, 1000, 100}, 2},
      {"5999 waits for the next rule", {1000, 1000, 1000, 1000, 1000, 999, 100}, 1},
      {"5999 alone waits for the final flush", {1000, 1000, 1000, 1000, 1000, 999}, 1},
      {"two batches and a rest", {3000, 3000, 3000, 3000, 30}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder;
    std::string expected;
    for (size_t size : c.rules) {
      builder.style(ruleOfSize(size));
      expected += textOfSize(size);
    }
    DocumentImage doc = builder.build();
    TempFile file;
    // Each row starts from zero calls, or the writes of the rows before it would be added to its
    // count.
    cssfilter_platform_test_reset();
    FileOutcome out = exportToFile(doc, file);
    EXPECT_EQ(out.status, CSSFILTER_STATUS_OK);
    EXPECT_EQ(out.byteCount, expected.size());
    EXPECT_EQ(file.contents(), expected);
    EXPECT_EQ(calls(CSSFILTER_PLATFORM_TEST_WRITE_FILE), c.writes);
  }
}

// A rule may be split across batches. 5000 + 3500 fills 8000 and leaves 500 for the end: two
// writes. 30029 + 40 gives three full buffers, then a rest of 6029 that is flushed because it
// reaches 6000, then 40: five writes. 5999 + 9000 gives 8000, then 6999 flushed after the rule,
// then 60: three.
TEST_F(OutputSink, RulesLargerThanTheRoomLeftOrTheWholeBuffer) {
  // Writes counts the batches: the buffer is delivered whenever it is full,
  // and after a rule that leaves 6000 bytes or more.
  const struct {
    const char* what;
    std::vector<size_t> rules;
    uint64_t writes;
  } cases[] = {
      {"a rule of 3500 behind 5000 waiting", {1000, 1000, 1000, 1000, 1000, 3500}, 2},
      {"a rule that fills the buffer exactly", {8000}, 1},
      {"a rule one byte larger than the buffer", {8001}, 2},
      {"a selector of 30000 characters", {30029, 40}, 5},
      {"5999 waiting, then a rule of 9000", {5999, 9000, 60}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder;
    std::string expected;
    for (size_t size : c.rules) {
      builder.style(ruleOfSize(size));
      expected += textOfSize(size);
    }
    DocumentImage doc = builder.build();
    expectBlockHolds(exportToBlock(doc), expected);

    TempFile file;
    // The block-mode run above uses the same counters, so they are cleared before the file run.
    cssfilter_platform_test_reset();
    FileOutcome out = exportToFile(doc, file);
    EXPECT_EQ(out.status, CSSFILTER_STATUS_OK);
    EXPECT_TRUE(file.contents() == expected) << "file differs";
    EXPECT_EQ(calls(CSSFILTER_PLATFORM_TEST_WRITE_FILE), c.writes);
  }
}

TEST_F(OutputSink, ResultAndCountLocations) {
  DocumentImage doc = DocumentBuilder().style(ruleOfSize(40)).style(ruleOfSize(60)).build();
  HGLOBAL document = makeDocumentBlock(doc);
  ReadOnlyPage readOnly;
  // Taken with the document block already allocated, so the comparison at the end has to come
  // before that block is freed.
  const size_t baseline = cssfilter_platform_test_live_blocks();

  // No result location, or one that cannot be written: status 5, and
  // before any style is looked at (the bad name below would give 11).
  DocumentImage badName = DocumentBuilder().style(StyleBuilder(u"a/b")).build();
  HGLOBAL badDocument = makeDocumentBlock(badName);
  uint32_t count = 77;
  EXPECT_EQ(VQ_Export(badDocument, INVALID_HANDLE_VALUE, nullptr, nullptr, &count),
            CSSFILTER_STATUS_OUTPUT_FAILED);
  EXPECT_EQ(VQ_Export(badDocument, INVALID_HANDLE_VALUE,
                      static_cast<HGLOBAL*>(readOnly.address()), nullptr, &count),
            CSSFILTER_STATUS_OUTPUT_FAILED);
  // A failed export leaves the count location as it was.
  EXPECT_EQ(count, 77u);
  GlobalFree(badDocument);

  // A byte-count location that cannot be written is skipped silently; an
  // unreadable host information pointer counts as absent.
  for (uint32_t* where : {static_cast<uint32_t*>(nullptr),
                          static_cast<uint32_t*>(readOnly.address())}) {
    // Cleared for both passes, so a handle left from the first could not pass for a result of the
    // second.
    HGLOBAL result = nullptr;
    EXPECT_EQ(VQ_Export(document, INVALID_HANDLE_VALUE, &result, readOnly.address(), where),
              CSSFILTER_STATUS_OK);
    ASSERT_NE(result, nullptr);
    // The two rules make 40 + 60 = 100 bytes, and the terminator one more.
    EXPECT_EQ(GlobalSize(result), 101u);
    GlobalFree(result);
  }
  // The host information pointer leads to no more than an int here, and the export still has to
  // succeed.
  int tiny = 0;
  HGLOBAL result = nullptr;
  EXPECT_EQ(VQ_Export(document, INVALID_HANDLE_VALUE, &result, &tiny, &count), CSSFILTER_STATUS_OK);
  EXPECT_EQ(count, 100u);
  GlobalFree(result);

  // The result slot of the host need not be aligned.
  alignas(8) unsigned char slot[16] = {};
  count = 0;
  // With eight-byte handles the result takes bytes 1 to 8 of the slot and the count bytes 9 to 12,
  // so they do not overlap and neither is aligned.
  EXPECT_EQ(VQ_Export(document, INVALID_HANDLE_VALUE, reinterpret_cast<HGLOBAL*>(slot + 1),
                      nullptr, reinterpret_cast<uint32_t*>(slot + 9)),
            CSSFILTER_STATUS_OK);
  HGLOBAL unaligned;
  // Copied out bytewise, since reading a handle through a misaligned pointer is undefined in C++.
  std::memcpy(&unaligned, slot + 1, sizeof unaligned);
  EXPECT_EQ(GlobalSize(unaligned), 101u);
  GlobalFree(unaligned);

  // The test has freed the blocks it was handed, so a higher number would mean that an export,
  // failed or not, kept one.
  EXPECT_EQ(cssfilter_platform_test_live_blocks(), baseline);
  EXPECT_EQ(cssfilter_platform_test_locked_blocks(), 0u);
  GlobalFree(document);
}

TEST_F(OutputSink, TextPastOneMiBIsHandedOverAtItsSizeAndEveryResizeMayFail) {
  // 1.2 MB of text: the block doubles past 1 MiB and is trimmed to the text
  // and its terminator at handover; each of those resizes may fail.
  DocumentBuilder builder;
  std::string expected;
  for (int i = 0; i < 1200; ++i) {
    // The letter changes from rule to rule, so a batch that was lost, repeated or moved changes
    // the text and not just its length.
    const auto letter = static_cast<char>('a' + i % 26);
    builder.style(ruleOfSize(1000, static_cast<char16_t>(letter)));
    expected += textOfSize(1000, letter);
  }
  DocumentImage doc = builder.build();
  expectBlockHolds(exportToBlock(doc), expected);
  // No reset is needed first: SetUp cleared the counters, and the export above is the only one so
  // far.
  const uint64_t resizes = calls(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC);
  // Also keeps resizes - 2 in the loop below at 1 or more; the type is unsigned and would wrap.
  ASSERT_GE(resizes, 3u);

  // The last three: the last growth by a flush, the doubling, the trim.
  HGLOBAL document = makeDocumentBlock(doc);
  const size_t baseline = cssfilter_platform_test_live_blocks();
  for (uint64_t n = resizes - 2; n <= resizes; ++n) {
    SCOPED_TRACE(n);
    cssfilter_platform_test_reset();
    cssfilter_platform_test_fail_nth(CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, n);
    // A marker handle that is only compared, never used. It has to survive the failure, even when
    // the trim fails after the whole text has been collected.
    HGLOBAL result = reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(0x77));
    EXPECT_EQ(VQ_Export(document, INVALID_HANDLE_VALUE, &result, nullptr, nullptr), 3);
    EXPECT_EQ(result, reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(0x77)));
    // The block under construction is freed on failure, whatever size it had reached.
    EXPECT_EQ(cssfilter_platform_test_live_blocks(), baseline);
  }
  GlobalFree(document);
}

TEST_F(OutputSink, FailuresLeaveNothingBehind) {
  // Enough text for two flushes.
  DocumentBuilder builder;
  // 7000 bytes: 6000 go after the sixth rule and 1000 at the end, so there are two resizes in
  // block mode and two writes in file mode for the tables below to fail.
  for (int i = 0; i < 7; ++i) builder.style(ruleOfSize(1000));
  DocumentImage doc = builder.build();
  // Built before the loop resets the counters, so its own allocation and lock do not shift the
  // numbers in the table.
  HGLOBAL document = makeDocumentBlock(doc);
  const size_t baseline = cssfilter_platform_test_live_blocks();

  // The export locks the document first, then the output block once for each of its two flushes,
  // which makes them locks 1, 2 and 3. Losing the document gives status 1, losing the output block
  // gives 3.
  const struct {
    const char* what;
    int kind;
    uint64_t nth;
    uint16_t status;
  } cases[] = {
      {"output block cannot be allocated", CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC, 1, 3},
      {"first resize fails", CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 1, 3},
      {"second resize fails", CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC, 2, 3},
      {"document block cannot be locked", CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK, 1, 1},
      {"output block cannot be locked", CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK, 2, 3},
      {"output block cannot be locked the second time", CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cssfilter_platform_test_reset();
    cssfilter_platform_test_fail_nth(c.kind, c.nth);
    HGLOBAL result = reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(0x77));
    uint32_t count = 77;
    EXPECT_EQ(VQ_Export(document, INVALID_HANDLE_VALUE, &result, nullptr, &count), c.status);
    EXPECT_EQ(result, reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(0x77)));
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(cssfilter_platform_test_live_blocks(), baseline);
    // A failure in the middle must also undo the lock on the document, which is still in use by
    // the next row.
    EXPECT_EQ(cssfilter_platform_test_locked_blocks(), 0u);
  }
  GlobalFree(document);

  const struct {
    const char* what;
    int kind;
    uint64_t nth;
  } fileCases[] = {
      {"the file cannot be truncated", CSSFILTER_PLATFORM_TEST_SET_END_OF_FILE, 1},
      {"the first write fails", CSSFILTER_PLATFORM_TEST_WRITE_FILE, 1},
      {"the final write fails", CSSFILTER_PLATFORM_TEST_WRITE_FILE, 2},
  };
  for (const auto& c : fileCases) {
    SCOPED_TRACE(c.what);
    cssfilter_platform_test_reset();
    // exportToFile allocates and locks a document block after this point. That does no harm
    // because these rows fail only file operations; a row for an allocation or a lock would have
    // to count those calls too.
    cssfilter_platform_test_fail_nth(c.kind, c.nth);
    TempFile file;
    FileOutcome out = exportToFile(doc, file);
    EXPECT_EQ(out.status, CSSFILTER_STATUS_OUTPUT_FAILED);
    EXPECT_EQ(out.byteCount, 0xDEADBEEFu);
  }
}

TEST_F(OutputSink, ShortWriteFailsTheExport) {
  // The file may grow by 50 bytes only: the write stops there.
  DocumentImage doc = DocumentBuilder().style(ruleOfSize(200)).build();
  TempFile file;
  file.write(std::string(100, 'h'));
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  // Going past the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write report the error instead.
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. 150 leaves room
  // for 50 of the 200 bytes of the rule behind the 100 already there.
  limited.rlim_cur = 150;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  FileOutcome out = exportToFile(doc, file);
  // The limit covers whatever file the process writes, so it is lifted before the checks below can
  // produce output, and before the signal gets its old effect back.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(out.status, CSSFILTER_STATUS_OUTPUT_FAILED);
  EXPECT_EQ(out.byteCount, 0xDEADBEEFu);
  // The 50 bytes that did fit remain in the file.
  EXPECT_EQ(file.contents().size(), 150u);
}

TEST_F(OutputSink, NotAFileHandle) {
  DocumentImage doc = DocumentBuilder().style(ruleOfSize(40)).build();
  HGLOBAL document = makeDocumentBlock(doc);
  uint32_t count = 5;
  // INVALID_HANDLE_VALUE is -1 and selects block mode. Its neighbour -2 must not be taken for it,
  // and 987654 stands for a number with no open file behind it.
  for (intptr_t handle : {intptr_t{-2}, intptr_t{987654}}) {
    EXPECT_EQ(VQ_Export(document, reinterpret_cast<HANDLE>(handle), nullptr, nullptr, &count),
              CSSFILTER_STATUS_OUTPUT_FAILED);
  }
  EXPECT_EQ(count, 5u);
  GlobalFree(document);
}

}  // namespace
}  // namespace cssfilter::testing
