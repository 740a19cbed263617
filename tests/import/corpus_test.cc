// Real-world style sheets import without a failure and give blocks that
// decode cleanly: header, record lengths, names, attribute entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "import_outcome.h"
#include "support/corpus_sheets.h"

namespace import_test {
namespace {

using cssfilter::testing::readCorpusSheets;

void expectWellFormed(const ImportOutcome& out) {
  ASSERT_EQ(out.status, 0);
  ASSERT_TRUE(out.stored);
  EXPECT_GT(out.block.records.size(), 0u);
  std::set<std::u16string> names;
  for (const Record& r : out.block.records) {
    EXPECT_TRUE(names.insert(r.name).second) << "two records named " << r.asciiName;
    EXPECT_LE(r.fixed.u16(4), 2) << r.asciiName;
    for (size_t i = 0; i < r.attributes.size(); ++i) {
      // Only the display entry, always first, may carry a BoxFrame.
      if (r.attributes[i].size == 100) {
        EXPECT_EQ(i, 0u) << r.asciiName;
      }
    }
  }
}

TEST(ImportCorpus, EverySheetDecodesCleanly) {
  const auto sheets = readCorpusSheets(CSSFILTER_CORPUS_DIR);
  if (sheets.empty()) GTEST_SKIP() << "corpus absent: " << CSSFILTER_CORPUS_DIR;
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    ImportOutcome out;
    ASSERT_NO_THROW(out = importCss(sheet.text));
    expectWellFormed(out);
  }
}

// Every real sheet with "@media" or "@keyframes" leaves the "}" of the
// at-rule's block in front of the next prelude; it must not name a record.
TEST(ImportCorpus, NoRecordNameStartsWithAClosingBrace) {
  const auto sheets = readCorpusSheets(CSSFILTER_CORPUS_DIR);
  if (sheets.empty()) GTEST_SKIP() << "corpus absent: " << CSSFILTER_CORPUS_DIR;
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    const auto out = importCss(sheet.text);
    ASSERT_EQ(out.status, 0);
    for (const Record& r : out.block.records) {
      EXPECT_FALSE(!r.name.empty() && r.name.front() == u'}') << r.asciiName;
    }
  }
}

TEST(ImportCorpus, ConcatenatedSheetsDecodeCleanly) {
  const auto sheets = readCorpusSheets(CSSFILTER_CORPUS_DIR);
  if (sheets.empty()) GTEST_SKIP() << "corpus absent: " << CSSFILTER_CORPUS_DIR;
  std::string all;
  for (const auto& sheet : sheets) all += sheet.text + "\n";
  ImportOutcome out;
  ASSERT_NO_THROW(out = importCss(all));
  expectWellFormed(out);
}

TEST(ImportCorpus, NormalizeBoldElements) {
  const auto sheets = readCorpusSheets(CSSFILTER_CORPUS_DIR);
  const auto normalize = std::find_if(sheets.begin(), sheets.end(), [](const auto& sheet) {
    return sheet.name == "normalize.css-8.0.1.normalize";
  });
  if (normalize == sheets.end()) GTEST_SKIP() << "corpus absent";
  const auto out = importCss(normalize->text);
  ASSERT_EQ(out.status, 0);
  for (const char* name : {"b", "strong"}) {
    const Record& r = out.record(name);
    EXPECT_EQ(r.fixed.i16(18), 700) << name;
    EXPECT_EQ(r.fixed.u32(248), 0x4u) << name;
  }
}

}  // namespace
}  // namespace import_test
