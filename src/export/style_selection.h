// Which host styles become CSS rules.
#ifndef CSSFILTER_EXPORT_STYLE_SELECTION_H_
#define CSSFILTER_EXPORT_STYLE_SELECTION_H_

#include <cstdint>

#include "css/stylesheet.h"
#include "filter/style_table.h"

namespace cssfilter::exporter {

// Walks the table in order and, for every named paragraph or character
// style except the first one named "[NORMAL]" (in any letter case),
// compares it with its parent (clearInherited) and converts it
// (exportStyle), so the rules follow the table order.  Skipped records are
// neither changed nor converted but still serve as parents.  Raises what
// exportStyle raises; records already processed keep their reset fields.
void exportStyles(filter::StyleTable& table, int32_t screenDpi, css::Stylesheet& sheet);

}  // namespace cssfilter::exporter

#endif  // CSSFILTER_EXPORT_STYLE_SELECTION_H_
