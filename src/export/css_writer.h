// The exported style sheet as CSS text.
#ifndef CSSFILTER_EXPORT_CSS_WRITER_H_
#define CSSFILTER_EXPORT_CSS_WRITER_H_

#include <cstddef>

#include "css/stylesheet.h"
#include "filter/output_sink.h"

namespace cssfilter::exporter {

// After a rule, the buffered text is delivered once it reaches this size,
// so the output is written in batches of at least this many bytes.
inline constexpr size_t kRuleFlushThreshold = 6000;

// Prints every rule of sheet, in order, into sink:
//
//   selector {\r\n\tproperty: value;\r\n\tfont-family: 'face';\r\n}\r\n
//
// only the first selector of a rule is printed; nothing is quoted except a
// font-family value, nothing is escaped.  Flushes the sink after a rule that
// leaves kRuleFlushThreshold bytes or more waiting; the final flush is the
// caller's.  Raises what the sink's flush raises.
void writeStyleSheet(const css::Stylesheet& sheet, filter::OutputSink& sink);

}  // namespace cssfilter::exporter

#endif  // CSSFILTER_EXPORT_CSS_WRITER_H_
