// The filter as a host calls it, for explain: import and export through
// the shared library's entry points.
#ifndef CSSFILTER_TOOLS_EXPLAIN_FILTER_CALLS_H_
#define CSSFILTER_TOOLS_EXPLAIN_FILTER_CALLS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "blocks/decoded.h"

namespace cssfilter::explain {

// The record block the import makes of an 8-bit text; empty, with the
// filter's status, when the import fails.
std::vector<uint8_t> importText(std::string_view text, uint16_t& status);

// Whether export refuses the record of block on its own: packed alone into
// a document and exported.
bool exportRefuses(const std::vector<uint8_t>& block, const tools::Record& record);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_FILTER_CALLS_H_
