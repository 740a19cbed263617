// The two renderings of a decoded block: text for a person, JSON for a
// script.  Both are written from the same model and say the same things.
//
// JSON shape (keys are stable; a field with a mask bit appears only when its
// bit is set):
//   {"kind": "style_record_block" | "document_block", "size": N,
//    "header": {...}, "sections": [...], "style_table": {...},
//    "records": [{"index", "offset", "length", "name", "named", "style_type",
//                 "style_type_name", "parent", "character_mask",
//                 "paragraph_mask", "character": {...}, "paragraph": {...},
//                 "attributes": [{"offset", "size", "tag", "key", "meaning",
//                                 "value", "payload_type", "decoded",
//                                 "box_frame"?}],
//                 "notes": [...]}],
//    "notes": [...]}
// "sections" and "style_table" appear for document blocks only.
#ifndef CSSFILTER_TOOLS_BLOCKS_RENDER_H_
#define CSSFILTER_TOOLS_BLOCKS_RENDER_H_

#include <string>

#include <nlohmann/json.hpp>

#include "blocks/decoded.h"

namespace cssfilter::tools {

std::string renderText(const DecodedBlock& block);
nlohmann::json renderJson(const DecodedBlock& block);

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_RENDER_H_
