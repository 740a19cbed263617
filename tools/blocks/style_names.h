// The style names that export refuses, and leaving their records out of a
// document block so that the rest can still be exported.
#ifndef CSSFILTER_TOOLS_BLOCKS_STYLE_NAMES_H_
#define CSSFILTER_TOOLS_BLOCKS_STYLE_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/decoded.h"

namespace cssfilter::tools {

// The characters that a style name cannot hold if it is to become a CSS
// selector; export refuses the whole document over one of them.
inline constexpr std::string_view kUnexportableNameChars = "#{}/@\\";

struct RefusedName {
  size_t index = 0;  // 1-based position of the record
  std::string name;  // UTF-8
  char character = 0;  // the first of kUnexportableNameChars in the name
};

// The records that export would refuse for their names: named paragraph and
// character styles (the records export converts) whose names hold one of
// kUnexportableNameChars, in table order.
std::vector<RefusedName> refusedStyleNames(const DecodedBlock& block);

// A copy of the document block `document` (decoded as `decoded`) without
// the records at the 1-based positions `leaveOut`: the style table's record
// count and the style section's size shrink to match, and every parent
// position is renumbered to the record's new position; a parent that is left
// out becomes no parent (0).  A parent that names no record stays as it is,
// so it still names none.  Bytes before and after the records are kept.
std::vector<uint8_t> removeRecords(std::span<const uint8_t> document, const DecodedBlock& decoded,
                                   const std::vector<size_t>& leaveOut);

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_STYLE_NAMES_H_
