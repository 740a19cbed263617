/*
 * Finds the records whose style names export refuses, and copies a document block without chosen
 * records. The positions that refusedStyleNames reports are the ones removeRecords takes. Removal
 * relies on the decoded offsets and lengths, so the decoding must belong to the very bytes passed
 * with it. It copies the kept records, rewrites their parent links on the way, and patches the
 * section size and record count in the copy last.
 */
#include "blocks/style_names.h"

#include <algorithm>

#include "format/byte_io.h"
#include "format/document_layout.h"
#include "format/style_record_layout.h"

namespace cssfilter::tools {
namespace {

namespace doc = format::document;
namespace sr = format::style_record;

// The first match wins, and a key that is not in the list gives 0.
size_t fieldValue(const std::vector<Field>& fields, std::string_view key) {
  for (const Field& f : fields) {
    if (f.key == key) return f.value.get<size_t>();
  }
  return 0;
}

}  // namespace

std::vector<RefusedName> refusedStyleNames(const DecodedBlock& block) {
  std::vector<RefusedName> refused;
  for (const Record& r : block.records) {
    if (!r.named) continue;
    if (r.styleType != sr::kStyleTypeParagraph && r.styleType != sr::kStyleTypeCharacter) continue;
    // Only the first hit is reported: for the name a/b#c that is the slash at index 1.
    const size_t at = r.name.find_first_of(kUnexportableNameChars);
    if (at != std::string::npos) refused.push_back({r.index, r.name, r.name[at]});
  }
  return refused;
}

std::vector<uint8_t> removeRecords(std::span<const uint8_t> document, const DecodedBlock& decoded,
                                   const std::vector<size_t>& leaveOut) {
  const auto& records = decoded.records;
  if (records.empty() || leaveOut.empty()) return {document.begin(), document.end()};
  const size_t count = records.size();
  // Slot 0 stays unused so that 1-based positions index directly. Repeated positions and those out
  // of range have no effect.
  std::vector<bool> dropped(count + 1, false);
  for (const size_t position : leaveOut) {
    if (position >= 1 && position <= count) dropped[position] = true;
  }
  // All new positions must be known before any link is rewritten, because a parent may come later
  // in the table than its child. With four records and the second dropped, positions 1 to 4 map to
  // 1, 0, 2 and 3, and that 0 is also the value for no parent.
  std::vector<size_t> newPosition(count + 1, 0);
  size_t kept = 0;
  for (size_t i = 1; i <= count; ++i) {
    if (!dropped[i]) newPosition[i] = ++kept;
  }

  // The records are taken as one run in offset order, from the start of the front record to the
  // end of the back one.
  const size_t first = records.front().offset;
  const size_t end = records.back().offset + records.back().length;
  std::vector<uint8_t> out(document.begin(), document.begin() + static_cast<ptrdiff_t>(first));
  size_t removedBytes = 0;
  for (const Record& r : records) {
    if (dropped[r.index]) {
      removedBytes += r.length;
      continue;
    }
    const size_t at = out.size();
    out.insert(out.end(), document.begin() + static_cast<ptrdiff_t>(r.offset),
               document.begin() + static_cast<ptrdiff_t>(r.offset + r.length));
    if (r.parent >= 1 && static_cast<size_t>(r.parent) <= count) {
      format::encodeU16(out.data() + at + sr::kParent,
                        static_cast<uint16_t>(newPosition[static_cast<size_t>(r.parent)]));
    }
  }
  out.insert(out.end(), document.begin() + static_cast<ptrdiff_t>(end), document.end());

  // The decoded offset is used on the copy unchanged, which relies on the section starting before
  // the first record, where no byte has moved.
  const size_t section = fieldValue(decoded.styleTable, "offset");
  const uint32_t sectionSize = format::decodeU32(out.data() + section + doc::kStyleSectionSize);
  // Held at 0 because the unsigned subtraction would otherwise wrap to a huge size when more bytes
  // were removed than the stored size counts.
  format::encodeU32(out.data() + section + doc::kStyleSectionSize,
                    sectionSize > removedBytes ? static_cast<uint32_t>(sectionSize - removedBytes)
                                               : 0);
  format::encodeU16(out.data() + section + doc::kStyleTableHeader + doc::kTableRecordCount,
                    static_cast<uint16_t>(kept));
  return out;
}

}  // namespace cssfilter::tools
