// One host style record to one CSS rule.
#ifndef CSSFILTER_EXPORT_STYLE_EXPORT_H_
#define CSSFILTER_EXPORT_STYLE_EXPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "css/stylesheet.h"
#include "filter/style_record.h"

namespace cssfilter::exporter {

// The characters a style name may not hold: in a selector they would
// start an id, a block, a comment, an at-rule or an escape.
inline constexpr std::string_view kUnusableNameChars = "#{}/@\\";

// Appends to sheet one rule for record: a simple selector named after the
// style (the name in the ANSI code page, blanks turned into "_") and its
// declarations in a fixed order, paragraph declarations first for a
// paragraph style, then the character declarations.  A style that yields no
// declaration adds no rule.  screenDpi converts the border width to pixels.
// Raises Status::kBadStyleName when the name holds one of "#{}/@\", whether
// or not the style yields a declaration.  Reads the record only.
void exportStyle(const filter::StyleRecord& record, int32_t screenDpi, css::Stylesheet& sheet);

// The lists one rule is built in, kept from style to style so that their
// memory is reused.  The selector list and so every rule built from it live
// in the style sheet's arena; the declarations are copied into the rule.
struct RuleLists {
  explicit RuleLists(css::Stylesheet& sheet) : selectors(sheet.arena()) {}
  css::SelectorList selectors;
  css::DeclarationList declarations;
};
// The same with the lists given.
void exportStyle(const filter::StyleRecord& record, int32_t screenDpi, css::Stylesheet& sheet,
                 RuleLists& lists);

// The style's name converted to the ANSI code page; characters without an
// ANSI form become the code page's default character.
std::string ansiName(const filter::StyleRecord& record);

}  // namespace cssfilter::exporter

#endif  // CSSFILTER_EXPORT_STYLE_EXPORT_H_
