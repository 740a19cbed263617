// StyleRecord: the host's description of one paragraph or character style,
// exchanged in both directions (read by export, written by import).
//
//   +--------------------------+-----------------------+------------------+
//   | fixed part (274 bytes)   | name: UTF-16LE + NUL  | StyleAttribute * |
//   +--------------------------+-----------------------+------------------+
//   ^ record length (u32 at 0) covers all three parts; the next record of a
//     table or block starts right behind it.
//
// All numbers little-endian, fields unaligned and back to back.  A field
// that has a mask bit is valid only when its bit is set in its mask; bytes
// not named here are 0.
#ifndef CSSFILTER_FORMAT_STYLE_RECORD_LAYOUT_H_
#define CSSFILTER_FORMAT_STYLE_RECORD_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace cssfilter::format::style_record {

// ---- Fixed part: offsets ----------------------------------------------------
inline constexpr size_t kRecordLength = 0;      // u32: fixed part + name + attributes
inline constexpr size_t kStyleType = 4;         // u16: kStyleType* below
inline constexpr size_t kParent = 8;            // i16: 1-based table position, 0 none
inline constexpr size_t kFontSize = 10;         // i16: minus twips (-240 is 12pt)
inline constexpr size_t kFontWeight = 18;       // i16: 700 bold, 400 normal
inline constexpr size_t kItalic = 20;           // u8
inline constexpr size_t kUnderline = 21;        // u8
inline constexpr size_t kLineThrough = 22;      // u8
inline constexpr size_t kFaceNameAnsi = 28;     // 32 bytes, NUL-padded, maybe unterminated
inline constexpr size_t kFaceNameAnsiSize = 32;
inline constexpr size_t kFaceNameWide = 76;     // 32 UTF-16 units, zero-filled
inline constexpr size_t kFaceNameWideUnits = 32;
inline constexpr size_t kFaceNameWideSize = 2 * kFaceNameWideUnits;
inline constexpr size_t kTextColor = 142;       // u32 COLORREF
inline constexpr size_t kBackgroundColor = 146; // u32 COLORREF
inline constexpr size_t kParagraphFlags = 150;  // u16: alignment + keep/break/widow flags
inline constexpr size_t kLeftIndent = 152;      // i16 twips
inline constexpr size_t kRightIndent = 154;     // i16 twips
inline constexpr size_t kFirstLineIndent = 156; // i16 twips, negative hangs
inline constexpr size_t kSpaceBefore = 158;     // i16 twips
inline constexpr size_t kSpaceAfter = 160;      // i16 twips
inline constexpr size_t kLineSpacing = 162;     // u16: kLineSpacingExact | twips, or percent
inline constexpr size_t kBorderSides = 164;     // u16: kBorder* bits
inline constexpr size_t kBorderWidth = 166;     // u16 twips
inline constexpr size_t kBorderDistance = 168;  // u16 twips, border to text
inline constexpr size_t kNumberingType = 212;   // u16: kNumbering* below
// Numbering words whose meaning belongs to the host; the filter writes fixed
// values into them and otherwise only compares and resets them.
inline constexpr size_t kNumberingWord214 = 214;  // u16
inline constexpr size_t kNumberingByte216 = 216;  // u8
inline constexpr size_t kNumberingWord217 = 217;  // u16
inline constexpr size_t kNumberingWord219 = 219;  // u16
inline constexpr size_t kNumberingWord221 = 221;  // u16
inline constexpr size_t kNumberingWord223 = 223;  // u16
inline constexpr size_t kBulletChar = 225;        // u8
inline constexpr size_t kNumberingWord226 = 226;  // i16
inline constexpr size_t kNameByteLength = 246;  // u16: UTF-16 name bytes incl. NUL
inline constexpr size_t kCharacterMask = 248;   // u32
inline constexpr size_t kParagraphMask = 252;   // u32

inline constexpr size_t kFixedPartSize = kParagraphMask + 4 + 18;  // 274
static_assert(kFixedPartSize == 274);
inline constexpr size_t kName = kFixedPartSize;  // the name follows the fixed part

// A name of this byte length or less is the terminator alone: no name.
inline constexpr size_t kUnnamedMaxByteLength = 2;

// ---- Style types (u16 at kStyleType) ------------------------------------------
inline constexpr uint16_t kStyleTypeNone = 0;
inline constexpr uint16_t kStyleTypeParagraph = 1;
inline constexpr uint16_t kStyleTypeCharacter = 2;

// ---- Character mask (u32 at kCharacterMask) -----------------------------------
inline constexpr uint32_t kCharFaceName = 0x1;
inline constexpr uint32_t kCharFontSize = 0x2;
inline constexpr uint32_t kCharFontWeight = 0x4;
inline constexpr uint32_t kCharItalic = 0x8;
inline constexpr uint32_t kCharUnderline = 0x10;
inline constexpr uint32_t kCharLineThrough = 0x20;
inline constexpr uint32_t kCharTextColor = 0x80;
inline constexpr uint32_t kCharBackgroundColor = 0x100;

// ---- Paragraph mask (u32 at kParagraphMask) -----------------------------------
inline constexpr uint32_t kParaAlignment = 0x1;
inline constexpr uint32_t kParaLeftIndent = 0x2;
inline constexpr uint32_t kParaRightIndent = 0x4;
inline constexpr uint32_t kParaFirstLineIndent = 0x8;
inline constexpr uint32_t kParaSpaceBefore = 0x10;
inline constexpr uint32_t kParaSpaceAfter = 0x20;
inline constexpr uint32_t kParaLineSpacing = 0x40;
inline constexpr uint32_t kParaBorderSides = 0x80;
inline constexpr uint32_t kParaBorderWidth = 0x100;
inline constexpr uint32_t kParaBorderDistance = 0x200;
inline constexpr uint32_t kParaNumberingType = 0x800;
inline constexpr uint32_t kParaNumberingWord214 = 0x1000;
inline constexpr uint32_t kParaNumberingWord217 = 0x2000;
inline constexpr uint32_t kParaNumberingWord221 = 0x4000;
inline constexpr uint32_t kParaNumberingWord223 = 0x8000;
inline constexpr uint32_t kParaBulletChar = 0x10000;
inline constexpr uint32_t kParaNumberingWord226 = 0x20000;
inline constexpr uint32_t kParaNumberingByte216 = 0x40000;
inline constexpr uint32_t kParaNumberingWord219 = 0x80000;
inline constexpr uint32_t kParaFlags = 0x100000;  // keep, break and widow bits

// ---- Font weights (i16 at kFontWeight) ----------------------------------------
inline constexpr int16_t kFontWeightNormal = 400;
inline constexpr int16_t kFontWeightBold = 700;

// ---- Paragraph flags (u16 at kParagraphFlags) ---------------------------------
inline constexpr uint16_t kAlignmentMask = 0xC000;
inline constexpr uint16_t kAlignLeft = 0x0000;
inline constexpr uint16_t kAlignRight = 0x4000;
inline constexpr uint16_t kAlignCenter = 0x8000;
inline constexpr uint16_t kAlignJustify = 0xC000;
inline constexpr uint16_t kBreakFlagsMask = 0x3FFF;  // bits 0 to 13
inline constexpr uint16_t kFlagKeepTogether = 0x1;
inline constexpr uint16_t kFlagKeepWithNext = 0x8;
inline constexpr uint16_t kFlagPageBreakBefore = 0x10;
inline constexpr uint16_t kFlagWidowOrphan2 = 0x20;
inline constexpr uint16_t kFlagWidowOrphan3 = 0x40;
inline constexpr uint16_t kFlagWidowOrphan4 = 0x80;  // four lines or more

// ---- Line spacing (u16 at kLineSpacing) ---------------------------------------
inline constexpr uint16_t kLineSpacingExact = 0x8000;   // low 15 bits are twips
inline constexpr uint16_t kLineSpacingValueMask = 0x7FFF;
inline constexpr uint16_t kLineSpacingSingle = 100;     // percent

// ---- Paragraph border (u16 at kBorderSides) -----------------------------------
inline constexpr uint16_t kBorderLeft = 0x1;
inline constexpr uint16_t kBorderRight = 0x2;
inline constexpr uint16_t kBorderTop = 0x4;
inline constexpr uint16_t kBorderBottom = 0x8;
inline constexpr uint16_t kBorderSidesMask = 0xF;
inline constexpr uint16_t kBorderSingle = 0x20;
inline constexpr uint16_t kBorderDouble = 0x40;

// ---- Numbering type (u16 at kNumberingType) -----------------------------------
inline constexpr uint16_t kNumberingNone = 1;
inline constexpr uint16_t kNumberingBullet = 2;
inline constexpr uint16_t kNumberingDecimal = 3;
inline constexpr uint16_t kNumberingLowerLetter = 4;
inline constexpr uint16_t kNumberingUpperLetter = 5;
inline constexpr uint16_t kNumberingUpperRoman = 6;
inline constexpr uint16_t kNumberingLowerRoman = 7;

// ---- Bullet characters (u8 at kBulletChar) ------------------------------------
inline constexpr uint8_t kBulletDisc = 0xB7;
inline constexpr uint8_t kBulletCircle = 0x6F;
inline constexpr uint8_t kBulletSquare = 0x7F;

// ---- Fixed values the import writes into the numbering words -------------------
inline constexpr uint16_t kNumberingWord214Value = 1;        // every converted style
inline constexpr uint8_t kNumberingByte216Value = 32;        // bullets and numbers
inline constexpr uint16_t kNumberingWord219Number = 1;       // numbers
inline constexpr uint16_t kNumberingWord223Bullet = 0;
inline constexpr uint16_t kNumberingWord223Number = 32;
inline constexpr int16_t kNumberingWord226Bullet = -1;

// ---- Colours ------------------------------------------------------------------
inline constexpr uint32_t kTextColorNotGiven = 0x40000000;
inline constexpr uint32_t kBackgroundNotGiven = 0x50000000;    // written by import
inline constexpr uint32_t kBackgroundColorReset = 0x80000000;  // written by parent reset

}  // namespace cssfilter::format::style_record

// StyleAttribute: a 16-byte head of four u32 fields, then the payload.
namespace cssfilter::format::style_attribute {

inline constexpr size_t kSize = 0;         // u32: whole entry, head and payload
inline constexpr size_t kTag = 4;          // u32: kTag* below
inline constexpr size_t kValue = 8;        // u32: value code, or unit of a 4-byte payload
inline constexpr size_t kPayloadType = 12; // u32: kPayload* below
inline constexpr size_t kHeadSize = 16;
inline constexpr size_t kPayload = kHeadSize;

// Payload types.
inline constexpr uint32_t kPayloadNone = 0;   // (a tag-1 entry may carry a BoxFrame)
inline constexpr uint32_t kPayloadInt32 = 3;
inline constexpr uint32_t kPayloadByte = 17;

// Entry sizes.
inline constexpr uint32_t kSizeNoPayload = kHeadSize;       // 16
inline constexpr uint32_t kSizeByte = kHeadSize + 1;        // 17
inline constexpr uint32_t kSizeInt32 = kHeadSize + 4;       // 20
inline constexpr uint32_t kSizeWithBoxFrame = kHeadSize + 84;  // 100

// Units of a kPayloadInt32 payload (the entry's value field).
inline constexpr uint32_t kUnitPlain = 0;
inline constexpr uint32_t kUnitEmHundredths = 1;  // 150 is 1.5em
inline constexpr uint32_t kUnitTwips = 4;
inline constexpr uint32_t kUnitPercent = 5;

// Tags.
inline constexpr uint32_t kTagDisplay = 1;
inline constexpr uint32_t kTagRelativeFontSize = 2;
inline constexpr uint32_t kTagMarginLeft = 4;
inline constexpr uint32_t kTagMarginTop = 5;
inline constexpr uint32_t kTagMarginRight = 6;
inline constexpr uint32_t kTagMarginBottom = 7;
inline constexpr uint32_t kTagWhiteSpace = 8;
inline constexpr uint32_t kTagWidth = 9;
inline constexpr uint32_t kTagRelativeFirstLineIndent = 12;
inline constexpr uint32_t kTagPosition = 13;
inline constexpr uint32_t kTagOffsetTop = 14;
inline constexpr uint32_t kTagOffsetLeft = 15;
inline constexpr uint32_t kTagOffsetRight = 16;
inline constexpr uint32_t kTagOffsetBottom = 17;
inline constexpr uint32_t kTagHeight = 18;
inline constexpr uint32_t kTagFloat = 19;
inline constexpr uint32_t kTagPageBreakAfter = 20;
inline constexpr uint32_t kTagPageBreakBefore = 21;
inline constexpr uint32_t kTagStackingOrder = 22;
inline constexpr uint32_t kTagOpacity = 23;
inline constexpr uint32_t kTagColorOpacity = 24;
inline constexpr uint32_t kTagDirection = 25;

// Display kinds (value of a kTagDisplay entry).
inline constexpr uint32_t kDisplayInline = 6;
inline constexpr uint32_t kDisplayBlock = 7;
inline constexpr uint32_t kDisplayRunIn = 8;
inline constexpr uint32_t kDisplayCompact = 9;
inline constexpr uint32_t kDisplayMarker = 10;
inline constexpr uint32_t kDisplayTable = 11;
inline constexpr uint32_t kDisplayInlineTable = 12;
inline constexpr uint32_t kDisplayTableRowGroup = 13;
inline constexpr uint32_t kDisplayTableHeaderGroup = 14;
inline constexpr uint32_t kDisplayTableFooterGroup = 15;
inline constexpr uint32_t kDisplayTableRow = 16;
inline constexpr uint32_t kDisplayTableColumnGroup = 17;
inline constexpr uint32_t kDisplayTableColumn = 18;
inline constexpr uint32_t kDisplayTableCell = 19;
inline constexpr uint32_t kDisplayTableCaption = 20;
inline constexpr uint32_t kDisplayNone = 21;
inline constexpr uint32_t kDisplayHidden = 22;
inline constexpr uint32_t kDisplayListItem = 23;

// White space handling (kTagWhiteSpace).
inline constexpr uint32_t kWhiteSpaceNormal = 25;
inline constexpr uint32_t kWhiteSpacePre = 26;
inline constexpr uint32_t kWhiteSpaceNowrap = 27;

// Positioning scheme (kTagPosition).
inline constexpr uint32_t kPositionStatic = 28;
inline constexpr uint32_t kPositionRelative = 29;
inline constexpr uint32_t kPositionAbsolute = 30;
inline constexpr uint32_t kPositionFixed = 31;

// Float and page breaks (kTagFloat, kTagPageBreakBefore, kTagPageBreakAfter).
inline constexpr uint32_t kPlacementRight = 33;
inline constexpr uint32_t kPlacementLeft = 34;
inline constexpr uint32_t kBreakAlways = 35;
inline constexpr uint32_t kBreakAvoid = 36;
inline constexpr uint32_t kBreakAuto = 37;

// Writing direction (kTagDirection); other keywords give kDirectionOther.
inline constexpr uint32_t kDirectionRtl = 38;
inline constexpr uint32_t kDirectionLtr = 39;
inline constexpr uint32_t kDirectionOther = 0;

}  // namespace cssfilter::format::style_attribute

// BoxFrame: the 84-byte payload of a tag-1 entry of size 100, describing the
// borders, padding, background and vertical alignment of a table, row, cell
// or framed block.  Sides at 0, 2, 4, 6 and 32, 36, 40, 44 run left, top,
// right, bottom.
namespace cssfilter::format::box_frame {

inline constexpr size_t kBorderWidthLeft = 0;    // i16 twips
inline constexpr size_t kBorderWidthTop = 2;
inline constexpr size_t kBorderWidthRight = 4;
inline constexpr size_t kBorderWidthBottom = 6;
inline constexpr size_t kPaddingLeft = 8;        // i16 twips
inline constexpr size_t kPaddingTop = 10;
inline constexpr size_t kPaddingRight = 12;
inline constexpr size_t kPaddingBottom = 14;
inline constexpr size_t kBackgroundColor = 16;   // u32
inline constexpr size_t kVerticalAlign = 20;     // u8
inline constexpr size_t kBorderColorLeft = 32;   // u32 each
inline constexpr size_t kBorderColorTop = 36;
inline constexpr size_t kBorderColorRight = 40;
inline constexpr size_t kBorderColorBottom = 44;
inline constexpr size_t kFlags = 80;             // u32
inline constexpr size_t kSize = kFlags + 4;      // 84
static_assert(kSize == 84);
static_assert(style_attribute::kSizeWithBoxFrame == style_attribute::kHeadSize + kSize);

// Side-indexed tables, in the order left, top, right, bottom.
inline constexpr size_t kBorderWidthAt[4] = {kBorderWidthLeft, kBorderWidthTop,
                                             kBorderWidthRight, kBorderWidthBottom};
inline constexpr size_t kPaddingAt[4] = {kPaddingLeft, kPaddingTop, kPaddingRight,
                                         kPaddingBottom};
inline constexpr size_t kBorderColorAt[4] = {kBorderColorLeft, kBorderColorTop,
                                             kBorderColorRight, kBorderColorBottom};

// Default paddings, left, top, right, bottom.
inline constexpr int16_t kDefaultPadding[4] = {30, 0, 30, 0};

// Flags (u32 at kFlags).
inline constexpr uint32_t kFlagSideLeft = 0x1;  // a side's own border declaration
inline constexpr uint32_t kFlagSideTop = 0x2;
inline constexpr uint32_t kFlagSideRight = 0x4;
inline constexpr uint32_t kFlagSideBottom = 0x8;
inline constexpr uint32_t kFlagPaddingLeft = 0x10;
inline constexpr uint32_t kFlagPaddingTop = 0x20;
inline constexpr uint32_t kFlagPaddingRight = 0x40;
inline constexpr uint32_t kFlagPaddingBottom = 0x80;
inline constexpr uint32_t kFlagBorderColorLeft = 0x100;
inline constexpr uint32_t kFlagBorderColorTop = 0x200;
inline constexpr uint32_t kFlagBorderColorRight = 0x400;
inline constexpr uint32_t kFlagBorderColorBottom = 0x800;
inline constexpr uint32_t kFlagBackground = 0x1000;
inline constexpr uint32_t kFlagVerticalAlign = 0x2000;

inline constexpr uint32_t kFlagPaddingAt[4] = {kFlagPaddingLeft, kFlagPaddingTop,
                                               kFlagPaddingRight, kFlagPaddingBottom};
inline constexpr uint32_t kFlagBorderColorAt[4] = {kFlagBorderColorLeft, kFlagBorderColorTop,
                                                   kFlagBorderColorRight,
                                                   kFlagBorderColorBottom};

// Vertical alignment (u8 at kVerticalAlign).
inline constexpr uint8_t kVerticalAlignTop = 0;
inline constexpr uint8_t kVerticalAlignMiddle = 1;
inline constexpr uint8_t kVerticalAlignBottom = 2;

}  // namespace cssfilter::format::box_frame

#endif  // CSSFILTER_FORMAT_STYLE_RECORD_LAYOUT_H_
