// SharedRuleRecord: the record content that the names of one selector list
// have in common.
//
// Past its name, a record depends on the style alone, and the style of a
// name that only one rule carries is that rule's own.  The names of a
// selector list are converted one after the other, so the record of the
// first such name, kept here, serves every following name of the list that
// no other rule carries: its fixed part and its attribute entries are
// copied, and only the name and the two lengths differ.  The merge and the
// converters then run once per selector list instead of once per name.
//
// One rule at a time is kept: keeping another replaces it.  Not
// thread-safe; one belongs to one import.
#ifndef CSSFILTER_IMPORT_SHARED_RULE_RECORD_H_
#define CSSFILTER_IMPORT_SHARED_RULE_RECORD_H_

#include <cstdint>
#include <vector>

#include "format/byte_io.h"
#include "format/style_record_layout.h"
#include "import/record_block_writer.h"

namespace cssfilter::import {

class SharedRuleRecord {
 public:
  static constexpr uint32_t kNoRule = UINT32_MAX;

  // True when the record kept is the one of the rule with that index.
  bool holds(uint32_t rule) const { return rule != kNoRule && rule_ == rule; }

  // Keeps the open record of writer, complete but for its length, as the
  // record of rule's names.
  void keep(uint32_t rule, const RecordBlockWriter& writer) {
    namespace rec = format::style_record;
    const format::ByteReader record(writer.openRecord(), writer.openRecordSize());
    const size_t nameEnd = rec::kName + record.u16(rec::kNameByteLength);
    const uint8_t* const start = record.bytes(0, record.size());
    bytes_.assign(start, start + rec::kFixedPartSize);
    bytes_.insert(bytes_.end(), start + nameEnd, start + record.size());
    rule_ = rule;
  }

  // The kept fixed part, for RecordBlockWriter::beginRecordForName().
  const uint8_t* fixedPart() const { return bytes_.data(); }
  // Appends the kept attribute entries to the open record, whose name is
  // written.
  void appendEntries(RecordBlockWriter& writer) const {
    writer.appendToRecord(bytes_.data() + format::style_record::kFixedPartSize,
                          bytes_.size() - format::style_record::kFixedPartSize);
  }

 private:
  uint32_t rule_ = kNoRule;
  std::vector<uint8_t> bytes_;  // the fixed part, then the entries
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_SHARED_RULE_RECORD_H_
