// SharedRuleRecord: the record content that the names of one selector list
// have in common.
//
// Past its name, a record depends on the style alone, and the style of a
// name that only one rule carries is that rule's own.  The names of a
// selector list are converted one after the other, so the record of the
// first such name, kept by the record writer, serves every following name
// of the list that no other rule carries: its fixed part and its attribute
// entries are repeated, and only the name and the two lengths differ.  The
// merge and the converters then run once per selector list instead of once
// per name.  This tells whose record the writer keeps.
//
// One rule at a time is kept: keeping another replaces it.  Not
// thread-safe; one belongs to one import.
#ifndef CSSFILTER_IMPORT_SHARED_RULE_RECORD_H_
#define CSSFILTER_IMPORT_SHARED_RULE_RECORD_H_

#include <cstdint>

#include "import/record_block_writer.h"

namespace cssfilter::import {

class SharedRuleRecord {
 public:
  static constexpr uint32_t kNoRule = UINT32_MAX;

  // True when the record kept is the one of the rule with that index.
  bool holds(uint32_t rule) const { return rule != kNoRule && rule_ == rule; }

  // Keeps the open record of writer as the record of rule's names.
  void keep(uint32_t rule, RecordBlockWriter& writer) {
    writer.keepOpenRecord();
    rule_ = rule;
  }

 private:
  uint32_t rule_ = kNoRule;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_SHARED_RULE_RECORD_H_
