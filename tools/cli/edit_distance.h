// How far apart two words are, for "did you mean" suggestions: the number
// of single-character insertions, deletions and substitutions (Levenshtein
// distance) that turn one into the other.
#ifndef CSSFILTER_TOOLS_CLI_EDIT_DISTANCE_H_
#define CSSFILTER_TOOLS_CLI_EDIT_DISTANCE_H_

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace cssfilter::cli {

inline size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_EDIT_DISTANCE_H_
