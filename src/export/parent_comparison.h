// Leaving out what a style repeats of its parent.
#ifndef CSSFILTER_EXPORT_PARENT_COMPARISON_H_
#define CSSFILTER_EXPORT_PARENT_COMPARISON_H_

#include "filter/style_record.h"
#include "filter/style_table.h"

namespace cssfilter::exporter {

// Compares record with its parent style, the record at the 1-based position
// in its parent field, and resets in place every compared field that equals
// the parent's (to 0, or to its not-given value), clearing the character
// mask bit of the attributes concerned.  Nothing is compared when the
// parent field is 1 or less (no parent, or the table's first record), when
// it names no record of the table, or when the parent is named "body" in
// any letter case.  A line spacing of 100% left behind is reset as well.
// The record's changes stay in the host's block.
void clearInherited(filter::StyleRecord& record, const filter::StyleTable& table);

}  // namespace cssfilter::exporter

#endif  // CSSFILTER_EXPORT_PARENT_COMPARISON_H_
