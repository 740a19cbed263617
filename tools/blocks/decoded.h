// What the decoder makes of a host block: a model that both renderers (the
// text a person reads and the JSON a script reads) are written from, so the
// two always say the same thing.
//
// Every field carries a stable JSON key, the words a person reads, the value
// as text, and the value as JSON.  Fields with a mask bit appear only when
// their bit is set; a record's notes say what a host or the filter would
// find odd without making the block unreadable.
#ifndef CSSFILTER_TOOLS_BLOCKS_DECODED_H_
#define CSSFILTER_TOOLS_BLOCKS_DECODED_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace cssfilter::tools {

struct Field {
  std::string key;       // stable snake_case JSON key
  std::string label;     // what a person reads, e.g. "font size"
  std::string text;      // e.g. "14pt (-280 twips)"
  nlohmann::json value;  // e.g. {"pt": 14, "twips": -280}
};

inline Field numberField(std::string key, std::string label, int64_t value) {
  return {std::move(key), std::move(label), std::to_string(value), value};
}

// One StyleAttribute entry of a record.
struct Attribute {
  size_t offset = 0;  // from the start of the block
  uint32_t size = 0;
  uint32_t tag = 0;
  uint32_t value = 0;
  uint32_t payloadType = 0;
  std::string key;        // e.g. "margin_left", "tag_3" for a tag without a meaning
  std::string meaning;    // e.g. "margin left"
  std::string text;       // e.g. "12pt (240 twips)"
  nlohmann::json json;    // the value for JSON
  bool hasBoxFrame = false;
  std::vector<Field> boxFrame;
  std::vector<std::string> notes;
};

struct Record {
  size_t index = 0;   // 1-based position in its block or table
  size_t offset = 0;  // from the start of the block
  uint32_t length = 0;
  uint16_t styleType = 0;
  int16_t parent = 0;
  bool named = false;
  std::string name;  // UTF-8
  uint32_t characterMask = 0;
  uint32_t paragraphMask = 0;
  std::vector<Field> character;
  std::vector<Field> paragraph;
  std::vector<Attribute> attributes;
  std::vector<std::string> notes;
};

// A leading section of a document block that the walk steps over.
struct Section {
  bool fixedHead = false;
  size_t offset = 0;
  size_t size = 0;
  uint16_t type = 0;        // named sections only
  std::string name;         // named sections only, UTF-8
  uint32_t dataLength = 0;
};

enum class BlockKind { kRecordBlock, kDocumentBlock };

struct DecodedBlock {
  BlockKind kind = BlockKind::kRecordBlock;
  size_t size = 0;
  std::vector<Field> header;      // the block header's fields
  std::vector<Section> sections;  // document blocks only
  std::vector<Field> styleTable;  // document blocks only
  std::vector<Record> records;
  std::vector<std::string> notes;
};

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_DECODED_H_
