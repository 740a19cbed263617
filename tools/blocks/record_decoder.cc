// One StyleRecord: its fixed part by mask bit, its attribute entries by tag,
// and the BoxFrame of a display entry.
#include "blocks/decoder.h"

#include <array>
#include <string>
#include <utility>

#include "blocks/text_forms.h"
#include "format/style_record_layout.h"

namespace cssfilter::tools {
namespace {

namespace sr = format::style_record;
namespace sa = format::style_attribute;
namespace bf = format::box_frame;

using nlohmann::json;

// Turns one binary style record into a Record of labelled fields, each with a display text and a
// JSON value. decodeRecord checks the length and reads the masks and name, then hands the record
// to the character and paragraph decoders, which read a field only if its mask bit is set. It then
// steps through the attribute entries, whose tags are looked up in a table that says what kind of
// payload to expect, and a display entry may carry a box frame with flags of its own. Sizes that
// would break the walk throw a DecodeError, while odd but readable content is kept and described
// in notes.
std::string at(size_t offset) { return " at offset " + std::to_string(offset); }

// ---- Field makers -------------------------------------------------------------

Field lengthField(std::string key, std::string label, int32_t twips) {
  return {std::move(key), std::move(label), lengthText(twips),
          json{{"twips", twips}, {"pt", twips / 20.0}}};
}

// Any nonzero byte counts as on. A value above 1 is also shown in the text, so 2 reads "yes (2)",
// while the JSON value is plain true.
Field switchField(std::string key, std::string label, uint8_t value) {
  std::string text = value ? "yes" : "no";
  if (value > 1) text += " (" + std::to_string(value) + ")";
  return {std::move(key), std::move(label), text, value != 0};
}

// A colour field; `notGiven` lists the values that mean "no colour here".
Field colorField(std::string key, std::string label, uint32_t value,
                 std::initializer_list<uint32_t> notGiven) {
  for (const uint32_t n : notGiven) {
    if (value == n) {
      return {std::move(key), std::move(label), "not given (" + hexText(value, 8) + ")", nullptr};
    }
  }
  if (value >> 24) {
    return {std::move(key), std::move(label), hexText(value, 8) + " (not an RGB colour)",
            hexText(value, 8)};
  }
  return {std::move(key), std::move(label), colorText(value) + " (" + hexText(value, 8) + ")",
          colorText(value)};
}

// Matches the whole code, not single bits, and returns null when the table has no such code;
// callers must handle that before building a string from it.
template <size_t N>
const char* nameIn(const std::array<std::pair<uint32_t, const char*>, N>& table, uint32_t code) {
  for (const auto& [c, name] : table) {
    if (c == code) return name;
  }
  return nullptr;
}

// Names the set bits of `value` by `table`; bits without a name are listed in
// hexadecimal so that nothing set goes unseen.
template <size_t N>
std::vector<std::string> bitNames(const std::array<std::pair<uint32_t, const char*>, N>& table,
                                  uint32_t value) {
  std::vector<std::string> names;
  uint32_t rest = value;
  for (const auto& [bit, name] : table) {
    if (value & bit) names.emplace_back(name);
    rest &= ~bit;
  }
  // Unnamed bits are visited from the lowest up. The loop ends because each one found is cleared
  // from rest: with 1 named and a value of 5, rest is 4 and the third pass clears it.
  for (uint32_t bit = 1; rest != 0; bit <<= 1) {
    if (rest & bit) {
      names.push_back("bit " + hexText(bit, 4));
      rest &= ~bit;
    }
  }
  return names;
}

std::string joined(const std::vector<std::string>& parts, const char* separator = ", ") {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// The index is shared with the box frame's four-entry offset and flag arrays, so this order must
// stay in step with them.
constexpr std::array<const char*, 4> kSideNames = {"left", "top", "right", "bottom"};

// ---- Code tables --------------------------------------------------------------

constexpr std::array<std::pair<uint32_t, const char*>, 3> kStyleTypes = {{
    {sr::kStyleTypeNone, "neither paragraph nor character style"},
    {sr::kStyleTypeParagraph, "paragraph style"},
    {sr::kStyleTypeCharacter, "character style"},
}};

// Compared with the paragraph flags word after masking, so the codes must lie within
// kAlignmentMask.
constexpr std::array<std::pair<uint32_t, const char*>, 4> kAlignments = {{
    {sr::kAlignLeft, "left"},
    {sr::kAlignRight, "right"},
    {sr::kAlignCenter, "center"},
    {sr::kAlignJustify, "justify"},
}};

// Single bits of the same word that holds the alignment. bitNames tests them one by one, so
// several can be named at once.
constexpr std::array<std::pair<uint32_t, const char*>, 6> kParagraphFlagNames = {{
    {sr::kFlagKeepTogether, "keep together"},
    {sr::kFlagKeepWithNext, "keep with next"},
    {sr::kFlagPageBreakBefore, "page break before"},
    {sr::kFlagWidowOrphan2, "widows and orphans 2 lines"},
    {sr::kFlagWidowOrphan3, "widows and orphans 3 lines"},
    {sr::kFlagWidowOrphan4, "widows and orphans 4 or more lines"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 4> kBorderSideBits = {{
    {sr::kBorderLeft, "left"},
    {sr::kBorderRight, "right"},
    {sr::kBorderTop, "top"},
    {sr::kBorderBottom, "bottom"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 7> kNumberingTypes = {{
    {sr::kNumberingNone, "none"},
    {sr::kNumberingBullet, "bullet"},
    {sr::kNumberingDecimal, "decimal"},
    {sr::kNumberingLowerLetter, "lower-case letters"},
    {sr::kNumberingUpperLetter, "upper-case letters"},
    {sr::kNumberingUpperRoman, "upper-case roman"},
    {sr::kNumberingLowerRoman, "lower-case roman"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 3> kBullets = {{
    {sr::kBulletDisc, "disc"},
    {sr::kBulletCircle, "circle"},
    {sr::kBulletSquare, "square"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 18> kDisplayKinds = {{
    {sa::kDisplayInline, "inline"},
    {sa::kDisplayBlock, "block"},
    {sa::kDisplayRunIn, "run-in"},
    {sa::kDisplayCompact, "compact"},
    {sa::kDisplayMarker, "marker"},
    {sa::kDisplayTable, "table"},
    {sa::kDisplayInlineTable, "inline-table"},
    {sa::kDisplayTableRowGroup, "table-row-group"},
    {sa::kDisplayTableHeaderGroup, "table-header-group"},
    {sa::kDisplayTableFooterGroup, "table-footer-group"},
    {sa::kDisplayTableRow, "table-row"},
    {sa::kDisplayTableColumnGroup, "table-column-group"},
    {sa::kDisplayTableColumn, "table-column"},
    {sa::kDisplayTableCell, "table-cell"},
    {sa::kDisplayTableCaption, "table-caption"},
    {sa::kDisplayNone, "none"},
    {sa::kDisplayHidden, "hidden"},
    {sa::kDisplayListItem, "list-item"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 3> kWhiteSpaces = {{
    {sa::kWhiteSpaceNormal, "normal"},
    {sa::kWhiteSpacePre, "pre"},
    {sa::kWhiteSpaceNowrap, "nowrap"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 4> kPositions = {{
    {sa::kPositionStatic, "static"},
    {sa::kPositionRelative, "relative"},
    {sa::kPositionAbsolute, "absolute"},
    {sa::kPositionFixed, "fixed"},
}};

// One table serves both float and the page breaks; keywordName narrows it for float.
constexpr std::array<std::pair<uint32_t, const char*>, 5> kPlacements = {{
    {sa::kPlacementLeft, "left"},
    {sa::kPlacementRight, "right"},
    {sa::kBreakAlways, "always"},
    {sa::kBreakAvoid, "avoid"},
    {sa::kBreakAuto, "auto"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 3> kDirections = {{
    {sa::kDirectionLtr, "ltr"},
    {sa::kDirectionRtl, "rtl"},
    {sa::kDirectionOther, "other keyword"},
}};

constexpr std::array<std::pair<uint32_t, const char*>, 3> kVerticalAligns = {{
    {bf::kVerticalAlignTop, "top"},
    {bf::kVerticalAlignMiddle, "middle"},
    {bf::kVerticalAlignBottom, "bottom"},
}};

// ---- Attribute tags -----------------------------------------------------------

enum class TagKind { kDisplay, kKeyword, kMeasure, kNumber, kByte };

// One known tag: the key goes to machine-readable output, the meaning to readers, and the kind
// selects which payload type and sizes are expected and how the value is described.
struct TagInfo {
  uint32_t tag;
  const char* key;
  const char* meaning;
  TagKind kind;
};

// A new tag goes here with its kind. A keyword tag also needs a case in keywordName, or its values
// show only as numbers with no known meaning.
constexpr TagInfo kTags[] = {
    {sa::kTagDisplay, "display", "display", TagKind::kDisplay},
    {sa::kTagRelativeFontSize, "relative_font_size", "relative font size", TagKind::kMeasure},
    {sa::kTagMarginLeft, "margin_left", "margin left", TagKind::kMeasure},
    {sa::kTagMarginTop, "margin_top", "margin top", TagKind::kMeasure},
    {sa::kTagMarginRight, "margin_right", "margin right", TagKind::kMeasure},
    {sa::kTagMarginBottom, "margin_bottom", "margin bottom", TagKind::kMeasure},
    {sa::kTagWhiteSpace, "white_space", "white space", TagKind::kKeyword},
    {sa::kTagWidth, "width", "width", TagKind::kMeasure},
    {sa::kTagRelativeFirstLineIndent, "relative_first_line_indent",
     "relative first-line indent", TagKind::kMeasure},
    {sa::kTagPosition, "position", "positioning", TagKind::kKeyword},
    {sa::kTagOffsetTop, "offset_top", "offset top", TagKind::kMeasure},
    {sa::kTagOffsetLeft, "offset_left", "offset left", TagKind::kMeasure},
    {sa::kTagOffsetRight, "offset_right", "offset right", TagKind::kMeasure},
    {sa::kTagOffsetBottom, "offset_bottom", "offset bottom", TagKind::kMeasure},
    {sa::kTagHeight, "height", "height", TagKind::kMeasure},
    {sa::kTagFloat, "float", "float", TagKind::kKeyword},
    {sa::kTagPageBreakAfter, "page_break_after", "page break after", TagKind::kKeyword},
    {sa::kTagPageBreakBefore, "page_break_before", "page break before", TagKind::kKeyword},
    {sa::kTagStackingOrder, "stacking_order", "stacking order", TagKind::kNumber},
    {sa::kTagOpacity, "opacity", "opacity", TagKind::kByte},
    {sa::kTagColorOpacity, "color_opacity", "colour opacity", TagKind::kByte},
    {sa::kTagDirection, "direction", "writing direction", TagKind::kKeyword},
};

// Null means an unknown tag, which is still decoded by its payload type rather than refused.
const TagInfo* tagInfo(uint32_t tag) {
  for (const auto& info : kTags) {
    if (info.tag == tag) return &info;
  }
  return nullptr;
}

// Value codes have meaning only together with their tag, so each tag picks its own table. Null
// covers both an unknown value and a tag without keywords.
const char* keywordName(uint32_t tag, uint32_t value) {
  switch (tag) {
    case sa::kTagDisplay: return nameIn(kDisplayKinds, value);
    case sa::kTagWhiteSpace: return nameIn(kWhiteSpaces, value);
    case sa::kTagPosition: return nameIn(kPositions, value);
    // The shared table also holds always, avoid and auto, which are no float values; they give
    // null here instead of a misleading name.
    case sa::kTagFloat:
      return value == sa::kPlacementLeft || value == sa::kPlacementRight
                 ? nameIn(kPlacements, value)
                 : nullptr;
    case sa::kTagPageBreakAfter:
    case sa::kTagPageBreakBefore: return nameIn(kPlacements, value);
    case sa::kTagDirection: return nameIn(kDirections, value);
    default: return nullptr;
  }
}

// For a measure the entry's value word holds the unit and the payload holds the number, so both
// are needed to describe it. Text, JSON and, for a unit not listed, a note are written into the
// attribute.
void describeMeasure(Attribute& a, int32_t number) {
  switch (a.value) {
    case sa::kUnitTwips:
      a.text = lengthText(number);
      a.json = json{{"unit", "twips"}, {"number", number}, {"pt", number / 20.0}};
      break;
    case sa::kUnitEmHundredths:
      // Hundredths of an em: 150 is shown as 1.5em, with the stored 150 beside it.
      a.text = formatNumber(number / 100.0) + "em (" + std::to_string(number) + " hundredths)";
      a.json = json{{"unit", "em_hundredths"}, {"number", number}};
      break;
    case sa::kUnitPercent:
      a.text = std::to_string(number) + "%";
      a.json = json{{"unit", "percent"}, {"number", number}};
      break;
    case sa::kUnitPlain:
      a.text = std::to_string(number);
      a.json = json{{"unit", "plain"}, {"number", number}};
      break;
    // The number is kept with its raw unit code, so an unfamiliar unit loses nothing.
    default:
      a.text = std::to_string(number) + " in unit " + std::to_string(a.value) + " (unknown unit)";
      a.json = json{{"unit", a.value}, {"number", number}};
      a.notes.push_back("unknown unit " + std::to_string(a.value));
  }
}

// The base is the start of the entry's payload, and the caller calls this only once the entry is
// large enough for a whole frame. Border widths and paddings are listed whether flagged or not;
// colours and vertical alignment are read only when their flag is set, since otherwise their bytes
// carry no statement.
std::vector<Field> decodeBoxFrame(const BlockView& v, size_t base, std::vector<std::string>& notes) {
  std::vector<Field> fields;
  const uint32_t flags = v.u32(base + bf::kFlags);

  json widths;
  std::string widthText;
  // The widths are signed words in twips, and no flag says whether a width was given, so all four
  // are shown.
  for (size_t s = 0; s < 4; ++s) {
    const int16_t w = v.i16(base + bf::kBorderWidthAt[s]);
    widths[kSideNames[s]] = w;
    widthText += std::string(s ? ", " : "") + kSideNames[s] + " " + std::to_string(w);
  }
  fields.push_back({"border_width", "border widths", widthText + " twips", widths});

  json paddings;
  std::string paddingText;
  std::vector<std::string> paddingSet;
  for (size_t s = 0; s < 4; ++s) {
    const int16_t p = v.i16(base + bf::kPaddingAt[s]);
    paddings[kSideNames[s]] = p;
    paddingText += std::string(s ? ", " : "") + kSideNames[s] + " " + std::to_string(p);
    // The flag tells a declared padding from a default. Both are printed, and the "set" list in
    // the JSON keeps the difference, so a padding of 0 with its flag set is still seen as
    // declared.
    if (flags & bf::kFlagPaddingAt[s]) paddingSet.emplace_back(kSideNames[s]);
  }
  paddings["set"] = paddingSet;
  paddingText += " twips";
  paddingText += paddingSet.empty() ? " (defaults)" : " (set: " + joined(paddingSet) + ")";
  fields.push_back({"padding", "paddings", paddingText, paddings});

  // The flag decides first; the marker value is then still checked, so a flagged field holding the
  // marker also reads as not given.
  if (flags & bf::kFlagBackground) {
    fields.push_back(colorField("background_color", "background colour",
                                v.u32(base + bf::kBackgroundColor), {sr::kBackgroundNotGiven}));
  } else {
    fields.push_back({"background_color", "background colour", "not given", nullptr});
  }

  if (flags & bf::kFlagVerticalAlign) {
    const uint8_t va = v.u8(base + bf::kVerticalAlign);
    // The byte is matched against the known codes; an unknown one is kept as a number in the JSON
    // instead of a name.
    const char* name = nameIn(kVerticalAligns, va);
    fields.push_back({"vertical_align", "vertical alignment",
                      name ? name : "unknown (" + std::to_string(va) + ")",
                      name ? json(name) : json(va)});
  } else {
    fields.push_back({"vertical_align", "vertical alignment", "not given", nullptr});
  }

  // Starts as an object so that a frame without border colours gives an empty object rather than
  // null.
  json colors = json::object();
  std::vector<std::string> colorParts;
  for (size_t s = 0; s < 4; ++s) {
    if (!(flags & bf::kFlagBorderColorAt[s])) continue;
    // Only the text and value of this field are used, hence the empty key and label. The empty
    // marker list means that the flag alone decides whether a colour was given.
    const Field c = colorField("", "", v.u32(base + bf::kBorderColorAt[s]), {});
    colors[kSideNames[s]] = c.value;
    colorParts.push_back(std::string(kSideNames[s]) + " " + c.text);
  }
  fields.push_back({"border_color", "border colours",
                    colorParts.empty() ? "none given" : joined(colorParts), colors});

  constexpr std::array<std::pair<uint32_t, const char*>, 4> kOwnSides = {{
      {bf::kFlagSideLeft, "left"},
      {bf::kFlagSideTop, "top"},
      {bf::kFlagSideRight, "right"},
      {bf::kFlagSideBottom, "bottom"},
  }};
  std::vector<std::string> own;
  for (const auto& [bit, name] : kOwnSides) {
    if (flags & bit) own.emplace_back(name);
  }
  fields.push_back({"own_border_sides", "sides with their own border declaration",
                    own.empty() ? "none" : joined(own), own});
  fields.push_back({"flags", "flags", hexText(flags, 4), flags});

  // Must name every flag the code above understands; a flag decoded but left out here would be
  // reported as unknown.
  constexpr uint32_t known =
      bf::kFlagSideLeft | bf::kFlagSideTop | bf::kFlagSideRight | bf::kFlagSideBottom |
      bf::kFlagPaddingLeft | bf::kFlagPaddingTop | bf::kFlagPaddingRight |
      bf::kFlagPaddingBottom | bf::kFlagBorderColorLeft | bf::kFlagBorderColorTop |
      bf::kFlagBorderColorRight | bf::kFlagBorderColorBottom | bf::kFlagBackground |
      bf::kFlagVerticalAlign;
  if (flags & ~known) {
    notes.push_back("box frame flags with unknown bits " + hexText(flags & ~known, 8));
  }
  return fields;
}

// Reads one entry at offset, which must not lie beyond end, the end of its record. The head and
// size are checked before the payload is touched, and the returned size is what the caller steps
// by. An entry whose shape does not fit its tag is still returned, with a note.
Attribute decodeAttribute(const BlockView& v, size_t offset, size_t end, const std::string& where) {
  const std::string what = where + ", attribute entry" + at(offset);
  // The 16-byte head must be whole before its size field can be read.
  if (end - offset < sa::kHeadSize) {
    throw DecodeError(offset, what + ": only " + std::to_string(end - offset) +
                                  " bytes remain before the record ends, less than the " +
                                  std::to_string(sa::kHeadSize) + "-byte entry head");
  }
  Attribute a;
  a.offset = offset;
  a.size = v.u32(offset + sa::kSize);
  a.tag = v.u32(offset + sa::kTag);
  a.value = v.u32(offset + sa::kValue);
  a.payloadType = v.u32(offset + sa::kPayloadType);
  // A size below 16 is refused for the caller's sake too: it advances by this size, and a size of
  // 0 would keep it on the same entry for ever.
  if (a.size < sa::kHeadSize) {
    throw DecodeError(offset, what + ": entry size " + std::to_string(a.size) +
                                  " is less than its own 16-byte head");
  }
  // Compared with the bytes remaining rather than by adding size to offset, so a huge size cannot
  // wrap around and pass.
  if (a.size > end - offset) {
    throw DecodeError(offset, what + ": entry size " + std::to_string(a.size) +
                                  " runs past the end of its record (" +
                                  std::to_string(end - offset) + " bytes remain)");
  }

  const TagInfo* info = tagInfo(a.tag);
  a.key = info ? info->key : "tag_" + std::to_string(a.tag);
  a.meaning = info ? info->meaning : "tag " + std::to_string(a.tag) + " (no known meaning)";
  const size_t payload = offset + sa::kPayload;
  // At least the size for the type is required, which puts the payload inside the entry. A larger
  // entry is still read here; the exact size is tested separately below and gives a note.
  const bool hasInt = a.payloadType == sa::kPayloadInt32 && a.size >= sa::kSizeInt32;
  const bool hasByte = a.payloadType == sa::kPayloadByte && a.size >= sa::kSizeByte;
  const bool noPayload = a.payloadType == sa::kPayloadNone;

  // The entry is described by what it says it carries; the notes say where
  // that disagrees with what its tag should carry.
  const TagKind kind = info ? info->kind
                            : hasInt ? TagKind::kNumber
                            : hasByte ? TagKind::kByte
                                      : TagKind::kKeyword;
  // Display has two proper sizes, with and without a box frame; the other kinds have exactly one.
  // Unlike the tests above, sizes must match exactly, so an int32 entry with spare bytes is
  // decoded but noted.
  const bool shapeOk =
      (kind == TagKind::kDisplay && noPayload &&
       (a.size == sa::kSizeNoPayload || a.size == sa::kSizeWithBoxFrame)) ||
      (kind == TagKind::kKeyword && noPayload && a.size == sa::kSizeNoPayload) ||
      ((kind == TagKind::kMeasure || kind == TagKind::kNumber) && hasInt &&
       a.size == sa::kSizeInt32) ||
      (kind == TagKind::kByte && hasByte && a.size == sa::kSizeByte);
  // An unknown tag has no expected shape, so it never gets this note.
  if (info && !shapeOk) {
    a.notes.push_back("an entry of this tag should not have size " + std::to_string(a.size) +
                      " with payload type " + std::to_string(a.payloadType));
  }

  // The payload test is repeated because a known measure tag may carry no int32; such an entry
  // falls through to the raw description at the end.
  if ((kind == TagKind::kMeasure || kind == TagKind::kNumber) && hasInt) {
    const int32_t number = v.i32(payload);
    if (kind == TagKind::kMeasure) {
      describeMeasure(a, number);
    } else {
      a.text = std::to_string(number);
      a.json = number;
    }
  } else if (kind == TagKind::kByte && hasByte) {
    const uint8_t b = v.u8(payload);
    // The byte is a share of 255: 51 is shown as 20%.
    a.text = std::to_string(b) + " of 255 (" + formatNumber(b * 100.0 / 255.0) + "%)";
    a.json = b;
  } else if ((kind == TagKind::kDisplay || kind == TagKind::kKeyword) && noPayload) {
    const char* name = keywordName(a.tag, a.value);
    // For an unknown tag the remark is left off the value, as the meaning already says that the
    // tag is not known.
    a.text = name ? std::string(name) + " (" + std::to_string(a.value) + ")"
                  : std::to_string(a.value) + (info ? " (no known meaning)" : "");
    a.json = name ? json(name) : json(a.value);
    // The size test keeps the frame within the entry. A display entry larger than a frame still
    // has its frame decoded, besides the note about its shape.
    if (kind == TagKind::kDisplay && a.size >= sa::kSizeWithBoxFrame) {
      a.hasBoxFrame = true;
      a.boxFrame = decodeBoxFrame(v, payload, a.notes);
    }
  } else {
    // The payload type contradicts the kind, or the entry is too short for it, so only the head's
    // words are reported and no payload is interpreted.
    a.text = "value " + std::to_string(a.value) + ", payload type " +
             std::to_string(a.payloadType) + ", " + std::to_string(a.size) + " bytes";
    a.json = json{{"value", a.value}, {"payload_type", a.payloadType}};
  }
  return a;
}

// ---- Fixed part -----------------------------------------------------------------

void decodeCharacter(const BlockView& v, size_t r, Record& rec) {
  const uint32_t m = rec.characterMask;
  auto& out = rec.character;
  if (m & sr::kCharFaceName) {
    const std::string ansi = hostAnsiToUtf8(v.data() + r + sr::kFaceNameAnsi, sr::kFaceNameAnsiSize);
    out.push_back({"face_name", "face name", ansi.empty() ? "(empty)" : ansi, ansi});
    const std::string wide = utf16ToUtf8(v.data() + r + sr::kFaceNameWide, sr::kFaceNameWideUnits);
    // The name is stored twice under one mask bit. The UTF-16 copy gets a field of its own only
    // when it differs, so two fields show that the copies disagree.
    if (wide != ansi) {
      out.push_back({"face_name_utf16", "face name (UTF-16 copy)", wide.empty() ? "(empty)" : wide,
                     wide});
    }
  }
  if (m & sr::kCharFontSize) {
    const int16_t size = v.i16(r + sr::kFontSize);
    out.push_back({"font_size", "font size",
                   pointsText(-size) + " (" + std::to_string(size) + " twips)",
                   json{{"twips", size}, {"pt", -size / 20.0}}});
  }
  if (m & sr::kCharFontWeight) {
    const int16_t w = v.i16(r + sr::kFontWeight);
    std::string text = std::to_string(w);
    // Only these two weights have a word; any other is shown as its number.
    if (w == 700) text += " (bold)";
    if (w == 400) text += " (normal)";
    out.push_back({"font_weight", "font weight", text, w});
  }
  if (m & sr::kCharItalic) out.push_back(switchField("italic", "italic", v.u8(r + sr::kItalic)));
  if (m & sr::kCharUnderline) {
    out.push_back(switchField("underline", "underline", v.u8(r + sr::kUnderline)));
  }
  if (m & sr::kCharLineThrough) {
    out.push_back(switchField("line_through", "line-through", v.u8(r + sr::kLineThrough)));
  }
  if (m & sr::kCharTextColor) {
    out.push_back(colorField("text_color", "text colour", v.u32(r + sr::kTextColor),
                             {sr::kTextColorNotGiven}));
  }
  if (m & sr::kCharBackgroundColor) {
    // Two values mean that there is no background: the one for not given and the reset one. The
    // text shows the raw value, so they can still be told apart.
    out.push_back(colorField("background_color", "background colour",
                             v.u32(r + sr::kBackgroundColor),
                             {sr::kBackgroundNotGiven, sr::kBackgroundColorReset}));
  }
  // This list must follow the fields read above, or a bit that was decoded would also be reported
  // as unknown.
  constexpr uint32_t known = sr::kCharFaceName | sr::kCharFontSize | sr::kCharFontWeight |
                             sr::kCharItalic | sr::kCharUnderline | sr::kCharLineThrough |
                             sr::kCharTextColor | sr::kCharBackgroundColor;
  if (m & ~known) rec.notes.push_back("character mask has unknown bits " + hexText(m & ~known, 8));
}

// Like decodeCharacter, needs rec's masks filled in and a whole fixed part at r. A field whose bit
// is clear is left out even when its bytes are not zero.
void decodeParagraph(const BlockView& v, size_t r, Record& rec) {
  const uint32_t m = rec.paragraphMask;
  auto& out = rec.paragraph;
  // Read once because alignment and the break flags share this word, each under its own mask bit.
  const uint16_t flags = v.u16(r + sr::kParagraphFlags);
  if (m & sr::kParaAlignment) {
    const char* name = nameIn(kAlignments, flags & sr::kAlignmentMask);
    out.push_back({"alignment", "alignment", name, name});
  }
  if (m & sr::kParaFlags) {
    // The alignment bits are masked off first; bitNames would otherwise list them as unnamed bits.
    const auto names = bitNames(kParagraphFlagNames, flags & sr::kBreakFlagsMask);
    out.push_back({"flags", "flags",
                   (names.empty() ? std::string("none") : joined(names)) + " (" +
                       hexText(flags & sr::kBreakFlagsMask, 4) + ")",
                   names});
  }
  struct Length {
    uint32_t bit;
    size_t offset;
    const char* key;
    const char* label;
  };
  // These five are read as signed words, so negative indents keep their sign; a left indent of
  // -360 is -18 pt.
  constexpr Length lengths[] = {
      {sr::kParaLeftIndent, sr::kLeftIndent, "left_indent", "left indent"},
      {sr::kParaRightIndent, sr::kRightIndent, "right_indent", "right indent"},
      {sr::kParaFirstLineIndent, sr::kFirstLineIndent, "first_line_indent", "first-line indent"},
      {sr::kParaSpaceBefore, sr::kSpaceBefore, "space_before", "space before"},
      {sr::kParaSpaceAfter, sr::kSpaceAfter, "space_after", "space after"},
  };
  for (const Length& l : lengths) {
    if (m & l.bit) out.push_back(lengthField(l.key, l.label, v.i16(r + l.offset)));
  }
  if (m & sr::kParaLineSpacing) {
    const uint16_t ls = v.u16(r + sr::kLineSpacing);
    // The exact bit changes what the rest of the word means, so it is tested before the others:
    // with it the low part is a length in twips, without it the whole word is a percentage, and
    // 150 reads as 150%.
    if (ls & sr::kLineSpacingExact) {
      const int32_t twips = ls & sr::kLineSpacingValueMask;
      out.push_back({"line_spacing", "line spacing", "exactly " + lengthText(twips),
                     json{{"exact", {{"twips", twips}, {"pt", twips / 20.0}}}}});
    } else if (ls == 0) {
      out.push_back({"line_spacing", "line spacing", "not given (0)", nullptr});
    } else {
      out.push_back({"line_spacing", "line spacing",
                     std::to_string(ls) + "%" + (ls == sr::kLineSpacingSingle ? " (single)" : ""),
                     json{{"percent", ls}}});
    }
  }
  if (m & sr::kParaBorderSides) {
    const uint16_t b = v.u16(r + sr::kBorderSides);
    // The line style shares the word with the sides; masking keeps its bits out of the list of
    // sides.
    const auto sides = bitNames(kBorderSideBits, b & sr::kBorderSidesMask);
    std::string line = (b & sr::kBorderDouble) ? "double"
                       : (b & sr::kBorderSingle) ? "single"
                                                 : "no line style";
    // Both style bits can be set at once. The choice above would name only double, so that case
    // gets its own wording.
    if ((b & sr::kBorderDouble) && (b & sr::kBorderSingle)) line = "single and double";
    out.push_back({"border", "border",
                   (sides.empty() ? std::string("no sides") : joined(sides)) + "; " + line +
                       " line (" + hexText(b, 4) + ")",
                   json{{"sides", sides}, {"line", line}, {"raw", b}}});
  }
  if (m & sr::kParaBorderWidth) {
    // Border width and distance are read unsigned, unlike the indents and spacing above.
    out.push_back(lengthField("border_width", "border width", v.u16(r + sr::kBorderWidth)));
  }
  if (m & sr::kParaBorderDistance) {
    out.push_back(lengthField("border_distance", "border to text", v.u16(r + sr::kBorderDistance)));
  }
  if (m & sr::kParaNumberingType) {
    const uint16_t t = v.u16(r + sr::kNumberingType);
    // An unknown type is kept by its number, with a null name in the JSON. The fallback text is
    // needed because a string cannot be built from a null pointer.
    const char* name = nameIn(kNumberingTypes, t);
    out.push_back({"numbering", "numbering",
                   std::string(name ? name : "unknown") + " (" + std::to_string(t) + ")",
                   json{{"type", t}, {"name", name ? json(name) : json(nullptr)}}});
  }
  struct Word {
    uint32_t bit;
    size_t offset;
    const char* key;
    int width;  // 1 u8, 2 u16, -2 i16
  };
  // Fields known only by their place in the record: their labels are built from the offset, and
  // the values are given as plain numbers.
  constexpr Word words[] = {
      {sr::kParaNumberingWord214, sr::kNumberingWord214, "numbering_word_214", 2},
      {sr::kParaNumberingByte216, sr::kNumberingByte216, "numbering_byte_216", 1},
      {sr::kParaNumberingWord217, sr::kNumberingWord217, "numbering_word_217", 2},
      {sr::kParaNumberingWord219, sr::kNumberingWord219, "numbering_word_219", 2},
      {sr::kParaNumberingWord221, sr::kNumberingWord221, "numbering_word_221", 2},
      {sr::kParaNumberingWord223, sr::kNumberingWord223, "numbering_word_223", 2},
  };
  for (const Word& w : words) {
    if (!(m & w.bit)) continue;
    const int64_t value = w.width == 1 ? v.u8(r + w.offset) : v.u16(r + w.offset);
    std::string label = std::string("numbering ") + (w.width == 1 ? "byte " : "word ") +
                        std::to_string(w.offset);
    out.push_back(numberField(w.key, label, value));
  }
  if (m & sr::kParaBulletChar) {
    const uint8_t c = v.u8(r + sr::kBulletChar);
    // The code is always shown; a character outside the three known bullets just goes without a
    // name.
    const char* name = nameIn(kBullets, c);
    out.push_back({"bullet", "bullet character",
                   hexText(c, 2) + (name ? std::string(" (") + name + ")" : ""),
                   json{{"code", c}, {"name", name ? json(name) : json(nullptr)}}});
  }
  // Kept out of the table above because this word is read as signed.
  if (m & sr::kParaNumberingWord226) {
    out.push_back(numberField("numbering_word_226", "numbering word 226",
                              v.i16(r + sr::kNumberingWord226)));
  }
  // Covers every bit tested in this function, including those of the two tables, and must grow
  // with them.
  constexpr uint32_t known =
      sr::kParaAlignment | sr::kParaLeftIndent | sr::kParaRightIndent | sr::kParaFirstLineIndent |
      sr::kParaSpaceBefore | sr::kParaSpaceAfter | sr::kParaLineSpacing | sr::kParaBorderSides |
      sr::kParaBorderWidth | sr::kParaBorderDistance | sr::kParaNumberingType |
      sr::kParaNumberingWord214 | sr::kParaNumberingWord217 | sr::kParaNumberingWord221 |
      sr::kParaNumberingWord223 | sr::kParaBulletChar | sr::kParaNumberingWord226 |
      sr::kParaNumberingByte216 | sr::kParaNumberingWord219 | sr::kParaFlags;
  if (m & ~known) rec.notes.push_back("paragraph mask has unknown bits " + hexText(m & ~known, 8));
}

}  // namespace

const char* styleTypeName(uint16_t styleType) {
  // The caller always gets a printable string, even for a type not in the table.
  const char* name = nameIn(kStyleTypes, styleType);
  return name ? name : "unknown style type";
}

// The order matters: the fixed part is proved to fit before any field is read, the length before
// the end is computed, the name's length before the name is read, and the masks are stored before
// the two field decoders use them. The index serves messages and links and is not checked here.
Record decodeRecord(const BlockView& v, size_t offset, size_t limit, size_t index) {
  const std::string where = "record " + std::to_string(index) + at(offset);
  // The first test protects the subtraction, which would wrap to a huge number if offset lay
  // beyond limit. The message repeats it for the same reason.
  if (offset > limit || limit - offset < sr::kFixedPartSize) {
    throw DecodeError(offset, where + ": the 274-byte fixed part runs past the end of the " +
                                  (limit == v.size() ? "block" : "records") + " (" +
                                  std::to_string(offset > limit ? 0 : limit - offset) +
                                  " bytes remain)");
  }
  Record rec;
  rec.index = index;
  rec.offset = offset;
  rec.length = v.u32(offset + sr::kRecordLength);
  // Without this floor the subtraction in the name check below could wrap.
  if (rec.length < sr::kFixedPartSize) {
    throw DecodeError(offset, where + ": record length " + std::to_string(rec.length) +
                                  " is shorter than the 274-byte fixed part");
  }
  // Written as a subtraction so that a large length cannot overflow the sum; the end computed next
  // therefore never passes limit.
  if (rec.length > limit - offset) {
    throw DecodeError(offset, where + ": record length " + std::to_string(rec.length) +
                                  " runs past the end of the " +
                                  (limit == v.size() ? "block" : "records") + " (" +
                                  std::to_string(limit - offset) + " bytes remain)");
  }
  const size_t end = offset + rec.length;
  rec.styleType = v.u16(offset + sr::kStyleType);
  rec.parent = v.i16(offset + sr::kParent);
  rec.characterMask = v.u32(offset + sr::kCharacterMask);
  rec.paragraphMask = v.u32(offset + sr::kParagraphMask);

  const uint16_t nameBytes = v.u16(offset + sr::kNameByteLength);
  // The name takes its bytes from what follows the 274-byte fixed part: a record of 288 bytes
  // leaves room for at most 14.
  if (nameBytes > rec.length - sr::kFixedPartSize) {
    throw DecodeError(offset + sr::kNameByteLength,
                      where + ": the name's byte length " + std::to_string(nameBytes) +
                          " runs past the record length " + std::to_string(rec.length));
  }
  rec.named = nameBytes > sr::kUnnamedMaxByteLength;
  // Halving drops an odd last byte, so 7 bytes are read as 3 units. The oddity is noted next and
  // does not stop the decoding.
  rec.name = utf16ToUtf8(v.data() + offset + sr::kName, nameBytes / 2);
  if (nameBytes % 2 != 0) rec.notes.push_back("the name's byte length " +
                                              std::to_string(nameBytes) + " is odd");
  // Rounds the length down to whole units and looks at the last: 14 bytes put it at byte 12. A
  // length below 2 holds no unit, and testing that first prevents a read before the name.
  if (nameBytes < 2 || v.u16(offset + sr::kName + (nameBytes & ~1u) - 2) != 0) {
    rec.notes.push_back("the name does not end with a NUL character");
  }
  // For an even length the last unit is left out, as a NUL belongs there: with 14 bytes, i stops
  // at 10. One note is enough, so the search ends at the first NUL found.
  for (size_t i = 0; i + 2 < nameBytes; i += 2) {
    if (v.u16(offset + sr::kName + i) == 0) {
      rec.notes.push_back("the name holds a NUL character before its end; a host reads it "
                          "only up to there");
      break;
    }
  }
  if (!nameIn(kStyleTypes, rec.styleType)) {
    rec.notes.push_back("style type " + std::to_string(rec.styleType) +
                        " is neither paragraph (1) nor character (2); export skips it");
  }

  decodeCharacter(v, offset, rec);
  decodeParagraph(v, offset, rec);
  // Entries follow the name directly and fill the record to its end. decodeAttribute refuses sizes
  // below 16 or past the end, so each step moves forward and the loop stops exactly at end; 1 to
  // 15 leftover bytes throw instead of being ignored.
  for (size_t a = offset + sr::kName + nameBytes; a < end;) {
    rec.attributes.push_back(decodeAttribute(v, a, end, where));
    a += rec.attributes.back().size;
  }
  return rec;
}

}  // namespace cssfilter::tools
