// From one selector to one host style record: the record's name, its
// display kind and style type, and the order in which the other converters
// fill it.
#include <array>
#include <cstring>
#include <limits>

#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/style_record_layout.h"
#include "import/ansi_text.h"
#include "import/attribute_writer.h"
#include "import/converters.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace attr = format::style_attribute;
namespace prop = css::prop;
namespace val = css::val;

namespace {

struct DisplayRow {
  css::ValueId keyword;
  uint32_t kind;       // value of the tag-1 entry; 0 writes none
  uint16_t styleType;
  bool boxFrame;
  bool proceed;        // whether the other converters run
};

// The "display" keywords the host knows.  Any other keyword, "inherit"
// included, gives a record of type 0 with no attributes.
constexpr std::array<DisplayRow, 18> kDisplayRows = {{
    {val::kNone, attr::kDisplayNone, rec::kStyleTypeNone, false, false},
    {val::kHidden, attr::kDisplayHidden, rec::kStyleTypeNone, false, false},
    {val::kInline, attr::kDisplayInline, rec::kStyleTypeCharacter, false, true},
    {val::kBlock, attr::kDisplayBlock, rec::kStyleTypeParagraph, false, true},
    {val::kListItem, attr::kDisplayListItem, rec::kStyleTypeParagraph, false, true},
    {val::kRunIn, attr::kDisplayRunIn, rec::kStyleTypeNone, false, false},
    {val::kCompact, attr::kDisplayCompact, rec::kStyleTypeNone, false, false},
    {val::kMarker, attr::kDisplayMarker, rec::kStyleTypeNone, false, false},
    {val::kTable, attr::kDisplayTable, rec::kStyleTypeParagraph, true, true},
    {val::kInlineTable, attr::kDisplayInlineTable, rec::kStyleTypeParagraph, true, true},
    {val::kTableRowGroup, attr::kDisplayTableRowGroup, rec::kStyleTypeNone, false, false},
    {val::kTableHeaderGroup, attr::kDisplayTableHeaderGroup, rec::kStyleTypeNone, false, false},
    {val::kTableFooterGroup, attr::kDisplayTableFooterGroup, rec::kStyleTypeNone, false, false},
    {val::kTableRow, attr::kDisplayTableRow, rec::kStyleTypeParagraph, true, true},
    {val::kTableColumnGroup, attr::kDisplayTableColumnGroup, rec::kStyleTypeNone, false, false},
    {val::kTableColumn, attr::kDisplayTableColumn, rec::kStyleTypeNone, false, false},
    {val::kTableCell, attr::kDisplayTableCell, rec::kStyleTypeParagraph, true, true},
    {val::kTableCaption, attr::kDisplayTableCaption, rec::kStyleTypeNone, false, false},
}};

constexpr DisplayRow kNoDisplay = {0, 0, rec::kStyleTypeParagraph, false, true};
constexpr DisplayRow kFramedNoDisplay = {0, attr::kDisplayTableCell, rec::kStyleTypeParagraph,
                                         true, true};
constexpr DisplayRow kUnknownDisplay = {0, 0, rec::kStyleTypeNone, false, false};

// Border and padding properties whose presence turns a style without a
// display keyword into a table cell.
constexpr std::array<css::PropertyId, 24> kFrameTriggers = {
    prop::kBorder,            prop::kBorderTop,         prop::kBorderLeft,
    prop::kBorderRight,       prop::kBorderBottom,      prop::kPadding,
    prop::kPaddingTop,        prop::kPaddingLeft,       prop::kPaddingRight,
    prop::kPaddingBottom,     prop::kVerticalAlign,     prop::kBorderStyle,
    prop::kBorderBottomColor, prop::kBorderBottomStyle, prop::kBorderBottomWidth,
    prop::kBorderLeftColor,   prop::kBorderLeftStyle,   prop::kBorderLeftWidth,
    prop::kBorderRightColor,  prop::kBorderRightStyle,  prop::kBorderRightWidth,
    prop::kBorderTopColor,    prop::kBorderTopStyle,    prop::kBorderTopWidth,
};

constexpr std::array<bool, css::kPropertyCount> triggerTable() {
  std::array<bool, css::kPropertyCount> table{};
  for (css::PropertyId id : kFrameTriggers) table[static_cast<size_t>(id)] = true;
  return table;
}
constexpr std::array<bool, css::kPropertyCount> kIsFrameTrigger = triggerTable();

// One pass over the style's few entries rather than a lookup per trigger.
bool hasFrameTrigger(const StyleConversion& conv, const css::ResolvedStyle& style) {
  for (const auto& entry : style.entries()) {
    const css::PropertyId id = entry.first;
    if (id >= 0 && id < css::kPropertyCount && kIsFrameTrigger[static_cast<size_t>(id)] &&
        !conv.propertyText(id).empty())
      return true;
  }
  return false;
}

const DisplayRow& displayRowFor(const StyleConversion& conv, const css::ResolvedStyle& style) {
  const css::ValueId display = conv.propertyKeyword(prop::kDisplay);
  if (display == 0) return hasFrameTrigger(conv, style) ? kFramedNoDisplay : kNoDisplay;
  for (const DisplayRow& row : kDisplayRows) {
    if (row.keyword == display) return row;
  }
  return kUnknownDisplay;
}

// What the rules of a name tell about its record before any merge.
struct NameRules {
  bool declare = false;  // some rule has a declaration
  uint32_t only = SharedRuleRecord::kNoRule;  // the one rule, if no other carries the name
};

NameRules rulesOf(const css::Stylesheet& sheet, uint32_t number) {
  NameRules found;
  size_t count = 0;
  sheet.forEachRuleOf(number, [&](uint32_t index) {
    found.only = count++ == 0 ? index : SharedRuleRecord::kNoRule;
    if (!sheet.rules()[index]->declarations().empty()) found.declare = true;
  });
  return found;
}

}  // namespace

void RuleConversion::convertSelector(const css::Selector& selector, uint32_t number,
                                     const css::Rule* rule) {
  const std::string_view name = selector.selectorText();
  // A later rule that repeats a name adds nothing: resolution already merged
  // every rule of that name into the first record.  A repeated text is
  // known by its number before any work on its name.
  if (number == css::Stylesheet::kNoName) number = sheet_.nameNumber(name);
  if (names_.hasRecord(number)) return;
  // The name's byte length is a u16 in the fixed part; a longer name cannot
  // be described, so the selector gets no record.
  constexpr size_t kMostNameBytes = std::numeric_limits<uint16_t>::max();
  // A style without declarations gives the bare record, and the names of a
  // selector list that no other rule carries share one record content
  // (see SharedRuleRecord): neither needs the merge.
  // The first rule of a name is the one whose selector makes its record,
  // so a rule of one selector that declares something settles both
  // questions at once: there is a style to convert, and no list to share
  // it with.  Only an empty rule or a selector list has the name's rules
  // looked at.
  NameRules rules;
  if (rule != nullptr && !css::Stylesheet::isShared(*rule) && !rule->declarations().empty()) {
    rules.declare = true;
  } else if (number != css::Stylesheet::kNoName) {
    rules = rulesOf(sheet_, number);
  }
  const bool copied = rules.declare && sharedRecord_.holds(rules.only);

  if (number != css::Stylesheet::kNoName && names_.comparesNumbers() &&
      (textIsAscii_ || isAscii(name))) {
    // The common case, decided as below without the name's bytes: an
    // ASCII text converts, its number tells it from the others, and its
    // record name is widened straight into the record.
    const size_t bytes = 2 * (name.size() + 1);
    if (bytes > kMostNameBytes || !names_.claimNumbered(number)) return;
    uint8_t* const room = copied ? writer_.addCopyOfKept(bytes) : writer_.beginRecordForName(bytes);
    widenAsciiInto(name, reinterpret_cast<char*>(room));
  } else {
    bool ascii = false;
    if (!ansiToUtf16LeBytes(name, nameBytes_, ascii)) return;
    if (nameBytes_.size() > kMostNameBytes) return;
    if (!names_.claim(number, nameBytes_, ascii)) return;
    if (copied) {
      std::memcpy(writer_.addCopyOfKept(nameBytes_.size()), nameBytes_.data(), nameBytes_.size());
    } else {
      writer_.beginRecord(nameBytes_);
    }
  }
  // A copy is complete as added.
  if (copied) return;
  if (rules.declare || number == css::Stylesheet::kNoName) {
    StyleConversion conv(writer_, sheet_, name, number, sharedSides_);
    convertStyle(conv);
    if (rules.only != SharedRuleRecord::kNoRule &&
        css::Stylesheet::isShared(*sheet_.rules()[rules.only]))
      sharedRecord_.keep(rules.only, writer_);
  }
  writer_.finishRecord();
}

void convertStyle(StyleConversion& conv) {
  conv.setBoxFrame(false);
  const css::ResolvedStyle& style = conv.resolve();
  if (style.propertyCount() == 0) return;

  const DisplayRow& row = displayRowFor(conv, style);
  if (row.styleType != rec::kStyleTypeNone) conv.fixedPart().putU16(rec::kStyleType, row.styleType);
  conv.setBoxFrame(row.boxFrame);
  if (row.kind != 0) {
    appendAttributeHead(conv, row.boxFrame ? attr::kSizeWithBoxFrame : attr::kSizeNoPayload,
                        attr::kTagDisplay, row.kind, attr::kPayloadNone);
  }
  if (!row.proceed) return;

  // The BoxFrame must follow its tag-1 head directly.
  if (conv.hasBoxFrame()) convertFrame(conv);
  convertParagraph(conv);
  convertNumbering(conv);
  convertCharacter(conv);
  convertPageBreaks(conv);
  convertStacking(conv);
  convertOpacity(conv);
  convertDirection(conv);

  auto fixed = conv.fixedPart();
  if (fixed.u16(rec::kNumberingWord214) == 0) {
    fixed.putU16(rec::kNumberingWord214, rec::kNumberingWord214Value);
    conv.markParagraph(rec::kParaNumberingWord214);
  }
}

}  // namespace cssfilter::import
