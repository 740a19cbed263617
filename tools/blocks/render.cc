/*
 * Turns a decoded block into indented text or into a JSON object. The text opens with a headline
 * for the block kind, adds header, sections and style table for a document block, then gives the
 * block's notes and one paragraph for each record. The JSON walks the same model but keeps masks,
 * types and flags as raw values where the text puts them into words. Both pass field lists through
 * the small helpers in the anonymous namespace, and neither changes the block or keeps anything
 * between calls.
 */
#include "blocks/render.h"

#include "blocks/decoder.h"
#include "blocks/text_forms.h"

namespace cssfilter::tools {
namespace {

using nlohmann::json;

// The flag decides, not the string: a record with named false shows as (unnamed) whatever its name
// holds, and a named record with an empty name shows as an empty pair of quotes.
std::string quotedName(const Record& r) {
  return r.named ? "\"" + r.name + "\"" : "(unnamed)";
}

// The caller chooses the indent, so the same helper serves the header, the formatting under a
// record and the deeper box frame lines.
void appendFields(std::string& out, const std::vector<Field>& fields, const char* indent) {
  for (const Field& f : fields) out += indent + f.label + ": " + f.text + "\n";
}

// Starting from object() makes an empty list come out as {} and not as null. If two fields share a
// key, the later value replaces the earlier one.
json fieldsJson(const std::vector<Field>& fields) {
  json out = json::object();
  for (const Field& f : fields) out[f.key] = f.value;
  return out;
}

// Parent positions count from 1 and 0 means no parent, so parent 3 is looked up as records[2]. In
// a block of five records, parent 6 gives "6 (no such record)".
std::string parentText(const DecodedBlock& block, const Record& r) {
  if (r.parent == 0) return "none";
  std::string text = std::to_string(r.parent);
  // Both bounds must hold before the lookup, because the number comes from the decoded block and
  // may point past the last record.
  if (r.parent > 0 && static_cast<size_t>(r.parent) <= block.records.size()) {
    text += " (" + quotedName(block.records[r.parent - 1]) + ")";
  } else {
    text += " (no such record)";
  }
  return text;
}

}  // namespace

std::string renderText(const DecodedBlock& block) {
  std::string out;
  if (block.kind == BlockKind::kRecordBlock) {
    const size_t n = block.records.size();
    out += "style record block, " + std::to_string(block.size) + " bytes, " + std::to_string(n) +
           (n == 1 ? " record\n" : " records\n");
  } else {
    out += "document block, " + std::to_string(block.size) + " bytes\n";
    appendFields(out, block.header, "  ");
    // Counts sections of both kinds together and from 1, so the number shown is the position in
    // the whole section list.
    size_t i = 0;
    for (const Section& s : block.sections) {
      ++i;
      if (s.fixedHead) {
        out += "  fixed-head section " + std::to_string(i) + " at offset " +
               std::to_string(s.offset) + ": " + std::to_string(s.dataLength) +
               " bytes of data\n";
      } else {
        out += "  named section " + std::to_string(i) + " \"" + s.name + "\", type " +
               std::to_string(s.type) + ", at offset " + std::to_string(s.offset) + ": " +
               std::to_string(s.dataLength) + " bytes of data\n";
      }
    }
    appendFields(out, block.styleTable, "  ");
  }
  for (const std::string& note : block.notes) out += "  note: " + note + "\n";

  for (const Record& r : block.records) {
    out += "\nrecord " + std::to_string(r.index) + " " + quotedName(r) + ": " +
           styleTypeName(r.styleType) + " (type " + std::to_string(r.styleType) + "), " +
           std::to_string(r.length) + " bytes at offset " + std::to_string(r.offset) + "\n";
    out += "  parent: " + parentText(block, r) + "\n";
    out += "  character mask " + hexText(r.characterMask, 8) + ", paragraph mask " +
           hexText(r.paragraphMask, 8) + "\n";
    // The heading depends on the list, not on the mask: a record with no decoded fields gets no
    // empty "character:" line, though its mask is still shown above.
    if (!r.character.empty()) {
      out += "  character:\n";
      appendFields(out, r.character, "    ");
    }
    if (!r.paragraph.empty()) {
      out += "  paragraph:\n";
      appendFields(out, r.paragraph, "    ");
    }
    if (!r.attributes.empty()) out += "  attributes:\n";
    for (const Attribute& a : r.attributes) {
      // The ending ", with box frame:" leads into the frame's fields, which follow two spaces
      // deeper, ahead of the attribute's notes.
      out += "    " + a.meaning + ": " + a.text + (a.hasBoxFrame ? ", with box frame:" : "") + "\n";
      if (a.hasBoxFrame) appendFields(out, a.boxFrame, "      ");
      for (const std::string& note : a.notes) out += "      note: " + note + "\n";
    }
    for (const std::string& note : r.notes) out += "  note: " + note + "\n";
  }
  return out;
}

json renderJson(const DecodedBlock& block) {
  json out;
  out["kind"] = block.kind == BlockKind::kRecordBlock ? "style_record_block" : "document_block";
  out["size"] = block.size;
  // Written for both block kinds, while the text rendering shows the header for document blocks
  // only.
  out["header"] = fieldsJson(block.header);
  if (block.kind == BlockKind::kDocumentBlock) {
    json sections = json::array();
    for (const Section& s : block.sections) {
      // The braces build an object because each inner pair starts with a string. An element of any
      // other shape would turn the whole value into an array.
      json j{{"kind", s.fixedHead ? "fixed_head" : "named"},
             {"offset", s.offset},
             {"size", s.size},
             {"data_length", s.dataLength}};
      // A script has to look at "kind" first, since "type" and "name" are absent from a fixed-head
      // section, not empty.
      if (!s.fixedHead) {
        j["type"] = s.type;
        j["name"] = s.name;
      }
      sections.push_back(j);
    }
    out["sections"] = sections;
    out["style_table"] = fieldsJson(block.styleTable);
  }
  json records = json::array();
  for (const Record& r : block.records) {
    json attributes = json::array();
    for (const Attribute& a : r.attributes) {
      json j{{"offset", a.offset},     {"size", a.size},
             {"tag", a.tag},           {"key", a.key},
             {"meaning", a.meaning},   {"value", a.value},
             {"payload_type", a.payloadType}, {"decoded", a.json}};
      // These two keys appear only when there is something to put in them, unlike the record's own
      // "notes", which is written even when empty.
      if (a.hasBoxFrame) j["box_frame"] = fieldsJson(a.boxFrame);
      if (!a.notes.empty()) j["notes"] = a.notes;
      attributes.push_back(j);
    }
    // Masks stay plain numbers here, where the text shows eight hexadecimal digits. The parent is
    // the bare position, with no check that such a record exists.
    records.push_back(json{{"index", r.index},
                           {"offset", r.offset},
                           {"length", r.length},
                           {"name", r.name},
                           {"named", r.named},
                           {"style_type", r.styleType},
                           {"style_type_name", styleTypeName(r.styleType)},
                           {"parent", r.parent},
                           {"character_mask", r.characterMask},
                           {"paragraph_mask", r.paragraphMask},
                           {"character", fieldsJson(r.character)},
                           {"paragraph", fieldsJson(r.paragraph)},
                           {"attributes", attributes},
                           {"notes", r.notes}});
  }
  out["records"] = records;
  out["notes"] = block.notes;
  return out;
}

}  // namespace cssfilter::tools
