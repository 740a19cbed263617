// The style records of a document block, in table order.
//
// Built by DocumentBlock::styleTable(), which has checked every record
// before the first is handed out; the views stay valid while the document
// block stays locked (for the whole export call).
#ifndef CSSFILTER_FILTER_STYLE_TABLE_H_
#define CSSFILTER_FILTER_STYLE_TABLE_H_

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "filter/style_record.h"

namespace cssfilter::filter {

class StyleTable {
 public:
  StyleTable() = default;  // a document without styles
  explicit StyleTable(std::vector<StyleRecord> records) : records_(std::move(records)) {}

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // Record at 0-based index; precondition: index < size().
  StyleRecord& operator[](size_t index) { return records_[index]; }
  const StyleRecord& operator[](size_t index) const { return records_[index]; }

  // The record at a 1-based table position, or nothing when the position
  // names no record of the table.
  std::optional<StyleRecord> atPosition(int position) const {
    if (position < 1 || static_cast<size_t>(position) > records_.size()) return std::nullopt;
    return records_[static_cast<size_t>(position) - 1];
  }

 private:
  std::vector<StyleRecord> records_;
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_STYLE_TABLE_H_
