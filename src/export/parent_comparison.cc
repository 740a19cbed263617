// The compared fields, in the order in which they are compared.  A field is
// equal when its bytes are equal, which for these fixed-width numbers is
// the same as equal values.  The face name is the one field compared as
// text, so it has a step of its own (after the font size).
#include "export/parent_comparison.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace cssfilter::exporter {

namespace rec = format::style_record;

namespace {

struct ComparedField {
  size_t offset;
  size_t width;      // 1, 2 or 4 bytes
  uint32_t reset;    // value written when equal
  uint32_t charBit;  // character mask bit cleared when equal, or 0
};

constexpr ComparedField kBeforeFaceName[] = {
    {rec::kFontSize, 2, 0, rec::kCharFontSize},
};

constexpr ComparedField kAfterFaceName[] = {
    {rec::kFontWeight, 2, 0, rec::kCharFontWeight},
    {rec::kItalic, 1, 0, rec::kCharItalic},
    {rec::kUnderline, 1, 0, rec::kCharUnderline},
    {rec::kLineThrough, 1, 0, rec::kCharLineThrough},
    {rec::kTextColor, 4, 0, rec::kCharTextColor},
    {rec::kBackgroundColor, 4, rec::kBackgroundColorReset, rec::kCharBackgroundColor},
    {rec::kParagraphFlags, 2, 0, 0},
    {rec::kLeftIndent, 2, 0, 0},
    {rec::kRightIndent, 2, 0, 0},
    {rec::kFirstLineIndent, 2, 0, 0},
    {rec::kSpaceBefore, 2, 0, 0},
    {rec::kSpaceAfter, 2, 0, 0},
    {rec::kLineSpacing, 2, 0, 0},
    {rec::kBorderSides, 2, 0, 0},
    {rec::kBorderWidth, 2, 0, 0},
    {rec::kBorderDistance, 2, 0, 0},
    {rec::kNumberingType, 2, rec::kNumberingNone, 0},
    {rec::kNumberingWord214, 2, 0, 0},
    {rec::kNumberingWord217, 2, 0, 0},
    {rec::kNumberingWord221, 2, 0, 0},
    {rec::kNumberingWord223, 2, 0, 0},
    {rec::kBulletChar, 1, 0, 0},
    {rec::kNumberingWord226, 2, 0, 0},
};

uint32_t readField(const format::ByteWriter& f, const ComparedField& field) {
  switch (field.width) {
    case 1: return f.u8(field.offset);
    case 2: return f.u16(field.offset);
    default: return f.u32(field.offset);
  }
}

void writeField(format::ByteWriter& f, const ComparedField& field, uint32_t value) {
  switch (field.width) {
    case 1: f.putU8(field.offset, static_cast<uint8_t>(value)); break;
    case 2: f.putU16(field.offset, static_cast<uint16_t>(value)); break;
    default: f.putU32(field.offset, value); break;
  }
}

void clearCharBit(format::ByteWriter& f, uint32_t bit) {
  if (bit != 0) f.putU32(rec::kCharacterMask, f.u32(rec::kCharacterMask) & ~bit);
}

void compareFields(format::ByteWriter& child, const format::ByteWriter& parent,
                   const ComparedField* begin, const ComparedField* end) {
  for (const ComparedField* field = begin; field != end; ++field) {
    // The parent is read afresh for each field: it may be the record itself.
    if (readField(child, *field) != readField(parent, *field)) continue;
    writeField(child, *field, field->reset);
    clearCharBit(child, field->charBit);
  }
}

// The face name up to its first NUL, never beyond its 32 bytes.
void copyFaceName(const format::ByteWriter& f, char (&out)[rec::kFaceNameAnsiSize + 1]) {
  std::memcpy(out, f.reader().bytes(rec::kFaceNameAnsi, rec::kFaceNameAnsiSize),
              rec::kFaceNameAnsiSize);
  out[rec::kFaceNameAnsiSize] = '\0';
}

bool isNamedBody(const filter::StyleRecord& record) {
  // One unit more than "body" is enough to tell; a parent's name may be
  // long and many records may share the parent.
  std::u16string name = record.name(5);
  for (char16_t& unit : name) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
  }
  return name == u"body";
}

}  // namespace

void clearInherited(filter::StyleRecord& record, const filter::StyleTable& table) {
  const int position = record.parent();
  if (position <= 1) return;
  // A position beyond the table names no record: the style has no parent.
  std::optional<filter::StyleRecord> parent = table.atPosition(position);
  if (!parent || isNamedBody(*parent)) return;

  format::ByteWriter& child = record.fields();
  const format::ByteWriter& from = parent->fields();
  compareFields(child, from, std::begin(kBeforeFaceName), std::end(kBeforeFaceName));

  char childFace[rec::kFaceNameAnsiSize + 1];
  char parentFace[rec::kFaceNameAnsiSize + 1];
  copyFaceName(child, childFace);
  copyFaceName(from, parentFace);
  if (platform::compareAnsi(childFace, parentFace) == 0) {
    child.fill(rec::kFaceNameAnsi, rec::kFaceNameAnsiSize, 0);
    child.fill(rec::kFaceNameWide, rec::kFaceNameWideSize, 0);
    clearCharBit(child, rec::kCharFaceName);
  }

  compareFields(child, from, std::begin(kAfterFaceName), std::end(kAfterFaceName));

  if (child.u16(rec::kLineSpacing) == rec::kLineSpacingSingle) child.putU16(rec::kLineSpacing, 0);
}

}  // namespace cssfilter::exporter
