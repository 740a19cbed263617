// Real-world style sheets import without a failure and give blocks that
// decode cleanly: header, record lengths, names, attribute entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "record_block_decoder.h"

namespace import_test {
namespace {

std::vector<std::filesystem::path> corpusFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(CSSFILTER_CORPUS_DIR, ec)) {
    if (entry.path().extension() == ".css") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  const auto files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "corpus absent: " << CSSFILTER_CORPUS_DIR;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string css = readFile(file);
    ImportOutcome out;
    ASSERT_NO_THROW(out = importCss(css));
    expectWellFormed(out);
  }
}

TEST(ImportCorpus, ConcatenatedSheetsDecodeCleanly) {
  const auto files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "corpus absent: " << CSSFILTER_CORPUS_DIR;
  std::string all;
  for (const auto& file : files) all += readFile(file) + "\n";
  ImportOutcome out;
  ASSERT_NO_THROW(out = importCss(all));
  expectWellFormed(out);
}

TEST(ImportCorpus, NormalizeBoldElements) {
  const auto path = std::filesystem::path(CSSFILTER_CORPUS_DIR) / "normalize.css-8.0.1.normalize.css";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus absent";
  const auto out = importCss(readFile(path));
  ASSERT_EQ(out.status, 0);
  for (const char* name : {"b", "strong"}) {
    const Record& r = out.record(name);
    EXPECT_EQ(r.fixed.i16(18), 700) << name;
    EXPECT_EQ(r.fixed.u32(248), 0x4u) << name;
  }
}

}  // namespace
}  // namespace import_test
