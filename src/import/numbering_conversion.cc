// List numbering: the numbering type and the fixed numbering words that the
// host expects beside it.
#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/style_record_layout.h"
#include "import/converters.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace prop = css::prop;
namespace val = css::val;

namespace {

// What one list style keyword turns into. The bullet counts only beside kNumberingBullet; every
// other type carries 0 there and convertNumbering does not read it.
struct Numbering {
  uint16_t type;  // 0: nothing is written
  uint8_t bullet;
};

// Every keyword that is not one of the listed list styles, "decimal" and
// "inherit" included, numbers with decimals.
Numbering numberingFor(css::ValueId keyword) {
  switch (keyword) {
    // Needs its own case: under the default, keyword 0 would come out as decimal numbering instead
    // of leaving the record untouched.
    case 0: return {0, 0};
    case val::kNone: return {rec::kNumberingNone, 0};
    case val::kDisc: return {rec::kNumberingBullet, rec::kBulletDisc};
    case val::kCircle: return {rec::kNumberingBullet, rec::kBulletCircle};
    case val::kSquare: return {rec::kNumberingBullet, rec::kBulletSquare};
    case val::kLowerRoman: return {rec::kNumberingLowerRoman, 0};
    case val::kUpperRoman: return {rec::kNumberingUpperRoman, 0};
    case val::kLowerAlpha:
    case val::kLowerLatin: return {rec::kNumberingLowerLetter, 0};
    case val::kUpperAlpha:
    case val::kUpperLatin: return {rec::kNumberingUpperLetter, 0};
    default: return {rec::kNumberingDecimal, 0};
  }
}

}  // namespace

void convertNumbering(StyleConversion& conv) {
  const Numbering numbering = numberingFor(conv.propertyKeyword(prop::kListStyleType));
  if (numbering.type == 0) return;

  auto fixed = conv.fixedPart();
  // Each field put here is paired with its bit in markParagraph, so a field added to one needs the
  // other as well. No attribute is appended in this function, so the one writer serves to the end.
  fixed.putU16(rec::kNumberingType, numbering.type);
  conv.markParagraph(rec::kParaNumberingType);
  // Numbering switched off is told by the type alone; the words below go only with a visible
  // bullet or number.
  if (numbering.type == rec::kNumberingNone) return;

  if (numbering.type == rec::kNumberingBullet) {
    fixed.putU8(rec::kBulletChar, numbering.bullet);
    fixed.putU16(rec::kNumberingWord223, rec::kNumberingWord223Bullet);
    fixed.putI16(rec::kNumberingWord226, rec::kNumberingWord226Bullet);
    conv.markParagraph(rec::kParaBulletChar | rec::kParaNumberingWord223 |
                       rec::kParaNumberingWord226);
  } else {
    // Word 223 is shared with bullets but takes another value here. Lower-latin, for example,
    // writes kNumberingLowerLetter, words 223, 219 and 214, and then byte 216.
    fixed.putU16(rec::kNumberingWord223, rec::kNumberingWord223Number);
    fixed.putU16(rec::kNumberingWord219, rec::kNumberingWord219Number);
    fixed.putU16(rec::kNumberingWord214, rec::kNumberingWord214Value);
    conv.markParagraph(rec::kParaNumberingWord223 | rec::kParaNumberingWord219 |
                       rec::kParaNumberingWord214);
  }
  // Bullets and numbers both come through here.
  fixed.putU8(rec::kNumberingByte216, rec::kNumberingByte216Value);
  conv.markParagraph(rec::kParaNumberingByte216);
}

}  // namespace cssfilter::import
