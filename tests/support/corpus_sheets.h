// The real-world style sheets that tests and benchmarks read from the shared
// corpus directory (CSSFILTER_CORPUS_DIR), which is not part of the
// repository: a caller that finds none skips what needs them.
//
// Header-only, so that a test or benchmark needs nothing linked for it.
#ifndef CSSFILTER_TESTS_SUPPORT_CORPUS_SHEETS_H_
#define CSSFILTER_TESTS_SUPPORT_CORPUS_SHEETS_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace cssfilter::testing {

struct CorpusSheet {
  std::string name;  // the file name without ".css"
  std::string text;
};

// Every ".css" file of dir, in file-name order, so that a benchmark numbered
// by position always measures the same sheet.  Empty when dir is absent.
inline std::vector<CorpusSheet> readCorpusSheets(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".css") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<CorpusSheet> sheets;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    sheets.push_back(CorpusSheet{
        path.stem().string(),
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  return sheets;
}

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_SUPPORT_CORPUS_SHEETS_H_
