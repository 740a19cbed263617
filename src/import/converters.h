// The converters that fill one host style record from one resolved style.
//
// convertSelector() is the entry: it names the record, skips names that
// already have one, and runs convertStyle() between beginRecord() and
// finishRecord().  convertStyle() decides the display kind and style type
// and runs the others in the order that fixes the order of the attribute
// entries in the record:
//
//   with a box frame:    1+BoxFrame, 4 5 6 7, 9, 18, 13, 14 16 17 15, 19,
//                        8, 2, 24, 21 20, 22, 23, 25
//   without a box frame: 1 (if a display keyword gave a kind), 12, then
//                        4 ... 25 as above
//
// Every converter reads the style through StyleConversion and writes only
// what the style declares; absent or unusable values write nothing.
#ifndef CSSFILTER_IMPORT_CONVERTERS_H_
#define CSSFILTER_IMPORT_CONVERTERS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "css/selector.h"
#include "css/stylesheet.h"
#include "import/record_block_writer.h"
#include "import/record_names.h"
#include "import/shared_rule_record.h"
#include "import/style_conversion.h"
#include "values/length.h"

namespace cssfilter::import {

// Turns the selectors of a style sheet into records, one per distinct name.
// Keeps its scratch buffers from one selector to the next.
class RuleConversion {
 public:
  // textIsAscii: every selector of sheet was parsed from one text that is
  // ASCII as a whole, so each name is known to be ASCII without a look at
  // its bytes (one pass over the text costs less than one per name).
  RuleConversion(RecordBlockWriter& writer, css::Stylesheet& sheet, bool textIsAscii = false)
      : writer_(writer), sheet_(sheet), textIsAscii_(textIsAscii), names_(sheet),
        sharedSides_(sheet) {}

  // Creates at most one record for selector: none when its UTF-16 name is
  // already taken, cannot be converted, or is too long for the 16-bit name
  // length of the record.  number is the selector text's number in the
  // style sheet (Stylesheet::selectorNumbers()), or kNoName to look it up;
  // rule, when given, is the rule of sheet that holds selector.
  void convertSelector(const css::Selector& selector,
                       uint32_t number = css::Stylesheet::kNoName,
                       const css::Rule* rule = nullptr);

 private:
  RecordBlockWriter& writer_;
  css::Stylesheet& sheet_;
  bool textIsAscii_;
  RecordNames names_;
  std::string nameBytes_;
  SharedRuleSides sharedSides_;  // lent to each StyleConversion
  SharedRuleRecord sharedRecord_;
};

// Fills the open record for the conversion's name.
void convertStyle(StyleConversion& conv);

// Paragraph fields, and for styles without a box frame the first-line
// indent, the border summary and the margin-to-float box attributes; then
// white space.
void convertParagraph(StyleConversion& conv);
void convertNumbering(StyleConversion& conv);
void convertCharacter(StyleConversion& conv);
// Fills the face name fields (ANSI and UTF-16) and sets their mask bit.
void writeFaceName(StyleConversion& conv, const std::string& name);

// The margin-to-float group, in this order.
void convertMargins(StyleConversion& conv);
void convertWidth(StyleConversion& conv);
void convertHeight(StyleConversion& conv);
void convertPosition(StyleConversion& conv);
void convertOffsets(StyleConversion& conv);
void convertFloat(StyleConversion& conv);
// Runs the six above.
void convertBoxAttributes(StyleConversion& conv);

// After the character conversion, in this order.
void convertPageBreaks(StyleConversion& conv);
void convertStacking(StyleConversion& conv);
void convertOpacity(StyleConversion& conv);
void convertDirection(StyleConversion& conv);

// Appends the BoxFrame and then the box attributes.
void convertFrame(StyleConversion& conv);
// The paragraph border summary (fixed-part offsets 164 and 166).
void convertParagraphBorder(StyleConversion& conv);

// True for the units that toTwips converts: pt, px, cm, mm, pc, in.
inline bool isAbsoluteUnit(values::Unit unit) {
  switch (unit) {
    case values::Unit::kPt:
    case values::Unit::kPx:
    case values::Unit::kCm:
    case values::Unit::kMm:
    case values::Unit::kPc:
    case values::Unit::kIn:
      return true;
    default:
      return false;
  }
}

// A length as a host attribute measures it: a unit code and a number.
struct MeasuredLength {
  uint32_t unit;  // style_attribute::kUnitTwips, kUnitEmHundredths or kUnitPercent
  int32_t value;
};

// Absolute units give twips, "em" hundredths of an em, "%" whole percent;
// anything else, and a negative result, gives nothing.
std::optional<MeasuredLength> measureLength(std::string_view text);

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_CONVERTERS_H_
