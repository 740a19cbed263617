#include "export/style_selection.h"

#include <string>

#include "export/parent_comparison.h"
#include "export/style_export.h"

namespace cssfilter::exporter {

namespace rec = format::style_record;

namespace {

// "[NORMAL]" has eight units and a terminator: 18 bytes.  Shorter byte
// lengths cannot hold it, so their names are not even read.
constexpr uint16_t kNormalMinByteLength = 9;

bool isNormalStyle(const filter::StyleRecord& record) {
  if (record.nameByteLength() < kNormalMinByteLength) return false;
  // Most names are told by their first unit without decoding them.
  if (record.fields().u16(rec::kName) != u'[') return false;
  std::u16string name = record.name(9);
  for (char16_t& unit : name) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - (u'a' - u'A'));
  }
  return name == u"[NORMAL]";
}

}  // namespace

void exportStyles(filter::StyleTable& table, int32_t screenDpi, css::Stylesheet& sheet) {
  bool normalSkipped = false;
  // At most one rule per record: the style sheet's tables are sized once.
  sheet.reserve(table.size());
  RuleLists lists(sheet);
  for (size_t i = 0; i < table.size(); ++i) {
    filter::StyleRecord& record = table[i];
    if (!record.isNamed()) continue;
    const uint16_t type = record.styleType();
    if (type != rec::kStyleTypeParagraph && type != rec::kStyleTypeCharacter) continue;
    // Only the first "[NORMAL]" is the host's base style; a later one is an
    // ordinary style that happens to share the name.
    if (!normalSkipped && isNormalStyle(record)) {
      normalSkipped = true;
      continue;
    }
    clearInherited(record, table);
    exportStyle(record, screenDpi, sheet, lists);
  }
}

}  // namespace cssfilter::exporter
