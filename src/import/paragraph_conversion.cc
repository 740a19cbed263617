// Paragraph fields of the fixed part: alignment, keep/break/widow flags,
// line spacing, first-line indent and white space handling.
#include <algorithm>
#include <cstdint>

#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/style_record_layout.h"
#include "import/attribute_writer.h"
#include "import/converters.h"
#include "import/number_text.h"
#include "values/ascii.h"
#include "values/length.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace attr = format::style_attribute;
namespace prop = css::prop;
namespace val = css::val;

namespace {

// Alignment bits for the "text-align" keyword, or nothing.
bool alignmentFor(css::ValueId keyword, uint16_t& bits) {
  // For any other keyword bits stays unset and the result is false, so the caller leaves the
  // alignment in the record as it is.
  switch (keyword) {
    case val::kLeft: bits = rec::kAlignLeft; return true;
    case val::kRight: bits = rec::kAlignRight; return true;
    case val::kCenter: bits = rec::kAlignCenter; return true;
    case val::kJustify: bits = rec::kAlignJustify; return true;
    default: return false;
  }
}

// Widows and orphans default to 2 lines each when not given.
int32_t lineCount(const StyleConversion& conv, css::PropertyId id) {
  const std::string_view text = conv.propertyText(id);
  // The default is for an empty text only: a text without a leading number reads as 0 lines, not
  // 2.
  return text.empty() ? 2 : leadingInteger(text);
}

// Collects the keep, break and widow bits in one word. A result of 0 tells convertParagraph to
// leave the flags word alone.
uint16_t breakFlags(const StyleConversion& conv) {
  // Most styles give none of the five: the defaults alone, two lines each.
  static constexpr PropertySet kRead = {prop::kPageBreakInside, prop::kPageBreakAfter,
                                        prop::kPageBreakBefore, prop::kWidows, prop::kOrphans};
  // Gives what the full path would: both line counts fall back to 2, and no other flag is set.
  if (!conv.hasAnyOf(kRead)) return rec::kFlagWidowOrphan2;
  uint16_t flags = 0;
  switch (conv.propertyKeyword(prop::kPageBreakInside)) {
    case val::kAvoid: flags |= rec::kFlagKeepTogether; break;
    case val::kAlways: flags &= static_cast<uint16_t>(~rec::kFlagKeepTogether); break;
    default: break;
  }
  if (conv.propertyKeyword(prop::kPageBreakAfter) == val::kAvoid) flags |= rec::kFlagKeepWithNext;
  if (conv.propertyKeyword(prop::kPageBreakBefore) == val::kAlways)
    flags |= rec::kFlagPageBreakBefore;

  // The record has one setting for both, so the larger count wins. Widows 3 with orphans not given
  // is max(3, 2) = 3, while widows 1 alone still gives 2. Only when both are below 2 is no widow
  // flag set, and anything above 4 is stored as 4.
  const int32_t lines = std::max(lineCount(conv, prop::kWidows), lineCount(conv, prop::kOrphans));
  if (lines == 2) {
    flags |= rec::kFlagWidowOrphan2;
  } else if (lines == 3) {
    flags |= rec::kFlagWidowOrphan3;
  } else if (lines >= 4) {
    flags |= rec::kFlagWidowOrphan4;
  }
  return flags;
}

// Stores the line height in one word that holds either a length in twips, told by
// kLineSpacingExact, or a percentage of single spacing. A text that fits neither leaves the field
// unwritten and unmarked.
void convertLineSpacing(StyleConversion& conv) {
  const std::string_view text = conv.propertyText(prop::kLineHeight);
  if (text.empty()) return;
  uint16_t spacing;
  if (values::equalsLower(text, "normal")) {
    spacing = rec::kLineSpacingSingle;
  } else {
    const values::LengthValue length = values::parseLength(text);
    if (isAbsoluteUnit(length.unit)) {
      const auto twips = static_cast<uint16_t>(values::toTwips(length.number, length.unit));
      // The added bit keeps a length apart from a percentage: 12pt is 240 twips, which without it
      // would read as 240 percent.
      spacing = static_cast<uint16_t>(twips | rec::kLineSpacingExact);
    } else if (length.unit == values::Unit::kEm) {
      // Only whole ems count: 1.5em is single spacing.
      spacing = static_cast<uint16_t>(static_cast<int64_t>(truncateToInt32(length.number)) * 100);
    } else if (length.unit == values::Unit::kPercent) {
      // Same scale as the em branch: 200% and 2em both store 200. Decimals are cut off, so 120.9%
      // stores 120.
      spacing = static_cast<uint16_t>(truncateToInt32(length.number));
    } else {
      return;
    }
  }
  conv.fixedPart().putU16(rec::kLineSpacing, spacing);
  conv.markParagraph(rec::kParaLineSpacing);
}

// An absolute indent has a field in the fixed part; a relative one has no place there and is
// appended as an attribute with its unit. The field is signed, so a negative indent keeps its
// sign.
void convertFirstLineIndent(StyleConversion& conv) {
  const std::string_view text = conv.propertyText(prop::kTextIndent);
  if (text.empty()) return;
  const values::LengthValue length = values::parseLength(text);
  if (isAbsoluteUnit(length.unit)) {
    conv.fixedPart().putI16(
        rec::kFirstLineIndent,
        static_cast<int16_t>(values::toTwips(length.number, length.unit)));
    conv.markParagraph(rec::kParaFirstLineIndent);
  } else if (length.unit == values::Unit::kPercent) {
    // Whole percents only: 12.7% is stored as 12.
    appendInt32Attribute(conv, attr::kTagRelativeFirstLineIndent, attr::kUnitPercent,
                         truncateToInt32(length.number));
  } else if (length.unit == values::Unit::kEm) {
    // Scaling before truncating keeps two decimals: 1.5em is stored as 150.
    appendInt32Attribute(conv, attr::kTagRelativeFirstLineIndent, attr::kUnitEmHundredths,
                         truncateToInt32(length.number * 100));
  }
}

void convertWhiteSpace(StyleConversion& conv) {
  uint32_t code;
  switch (conv.propertyKeyword(prop::kWhiteSpace)) {
    case val::kNormal: code = attr::kWhiteSpaceNormal; break;
    case val::kPre: code = attr::kWhiteSpacePre; break;
    case val::kNowrap: code = attr::kWhiteSpaceNowrap; break;
    // Without one of these three keywords no attribute is appended at all.
    default: return;
  }
  appendCodeAttribute(conv, attr::kTagWhiteSpace, code);
}

}  // namespace

void convertParagraph(StyleConversion& conv) {
  // Only fixed-part fields up to the line spacing: the record may move once
  // attributes are appended below.
  auto fixed = conv.fixedPart();
  uint16_t alignment = 0;
  if (alignmentFor(conv.propertyKeyword(prop::kTextAlign), alignment)) {
    // Alignment and break flags share this word, so each step replaces only the bits under its own
    // mask.
    const uint16_t flags = fixed.u16(rec::kParagraphFlags);
    fixed.putU16(rec::kParagraphFlags,
                 static_cast<uint16_t>((flags & ~rec::kAlignmentMask) | alignment));
    conv.markParagraph(rec::kParaAlignment);
  }
  const uint16_t breaks = breakFlags(conv);
  // The default of two lines counts as a flag, so a style that gives no break property still
  // writes and marks the field. It is skipped when, say, widows and orphans are both 1 and nothing
  // else is set.
  if (breaks != 0) {
    // Read again, so that the alignment put just above is kept.
    const uint16_t flags = fixed.u16(rec::kParagraphFlags);
    fixed.putU16(rec::kParagraphFlags,
                 static_cast<uint16_t>((flags & ~rec::kBreakFlagsMask) | breaks));
    conv.markParagraph(rec::kParaFlags);
  }
  convertLineSpacing(conv);

  // A framed style has its box attributes written with its BoxFrame, and
  // takes neither a first-line indent nor a paragraph border.
  if (!conv.hasBoxFrame()) {
    // This writes its fixed field or appends an attribute, and takes a writer of its own for the
    // field; the one held above must not be used from here on.
    convertFirstLineIndent(conv);
    convertParagraphBorder(conv);
    convertBoxAttributes(conv);
  }
  // Applies to framed styles too, so it stands outside the test.
  convertWhiteSpace(conv);
}

}  // namespace cssfilter::import
