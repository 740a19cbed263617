// The declarations come out in one fixed order, which the CSS text keeps:
//
//   paragraph style: text-align, page-break-inside, page-break-after,
//     page-break-before, widows/orphans (per flag), margin, text-indent,
//     line-height, border-color, border-style, border-width, padding,
//     list-style-type, list-style-position;
//   then for both kinds: font-family, font-size, font-weight, font-style,
//     text-decoration, color, background-color.
//
// A paragraph style converts every character attribute; a character style
// only those its character mask marks.  Fields equal to the parent's have
// already been reset, so "absent" is read from the zero or not-given value.
#include "export/style_export.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "css/style_factory.h"
#include "export/number_forms.h"
#include "export/value_text.h"
#include "filter/status.h"
#include "platform/platform.h"
#include "values/length.h"

namespace cssfilter::exporter {

namespace rec = format::style_record;
namespace prop = css::prop;

namespace {

class DeclarationSink {
 public:
  explicit DeclarationSink(css::DeclarationList& list) : list_(list) {}
  void add(css::PropertyId id, std::string_view value) {
    css::StyleFactory::instance().appendDeclaration(list_, id, value);
  }

 private:
  css::DeclarationList& list_;
};

char16_t asciiLower(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

// "body" in any letter case, told by the name's byte length (four units and
// the terminator) and its first four units.
bool isBodyStyle(const filter::StyleRecord& record) {
  constexpr uint16_t kBodyByteLength = 2 * (4 + 1);
  if (record.nameByteLength() != kBodyByteLength) return false;
  std::u16string name = record.name(4);
  if (name.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) name[i] = asciiLower(name[i]);
  return name.compare(0, 4, u"body") == 0;
}

void appendPointsWithUnit(ValueText& out, int32_t twips) {
  appendPoints(out, twips);
  out << "pt";
}

// A single length in points, as its own value.
class PointsValue {
 public:
  explicit PointsValue(int32_t twips) { appendPointsWithUnit(text_, twips); }
  std::string_view view() const { return text_.view(); }

 private:
  ValueText text_;
};

std::string_view alignmentKeyword(uint16_t flags) {
  switch (flags & rec::kAlignmentMask) {
    case rec::kAlignRight: return "right";
    case rec::kAlignCenter: return "center";
    case rec::kAlignJustify: return "justify";
    default: return "left";
  }
}

std::string_view listStyleType(uint16_t numbering, uint8_t bullet) {
  switch (numbering) {
    case rec::kNumberingDecimal: return "decimal";
    case rec::kNumberingLowerLetter: return "lower-alpha";
    case rec::kNumberingUpperLetter: return "upper-alpha";
    case rec::kNumberingUpperRoman: return "upper-roman";
    case rec::kNumberingLowerRoman: return "lower-roman";
    default: break;
  }
  if (bullet == rec::kBulletCircle) return "circle";
  if (bullet == rec::kBulletSquare) return "square";
  return "disc";
}

void addParagraphDeclarations(const filter::StyleRecord& record, int32_t screenDpi,
                              DeclarationSink& out) {
  const format::ByteWriter& f = record.fields();
  const uint16_t flags = f.u16(rec::kParagraphFlags);

  out.add(prop::kTextAlign, alignmentKeyword(flags));
  if (flags & rec::kFlagKeepTogether) out.add(prop::kPageBreakInside, "avoid");
  if (flags & rec::kFlagKeepWithNext) out.add(prop::kPageBreakAfter, "avoid");
  if (flags & rec::kFlagPageBreakBefore) out.add(prop::kPageBreakBefore, "always");
  static constexpr struct {
    uint16_t flag;
    std::string_view lines;
  } kWidowControl[] = {{rec::kFlagWidowOrphan2, "2"},
                       {rec::kFlagWidowOrphan3, "3"},
                       {rec::kFlagWidowOrphan4, "4"}};
  for (const auto& control : kWidowControl) {
    if (!(flags & control.flag)) continue;
    out.add(prop::kWidows, control.lines);
    out.add(prop::kOrphans, control.lines);
  }

  const int16_t firstLine = f.i16(rec::kFirstLineIndent);
  if (!isBodyStyle(record)) {
    ValueText margin;
    const char* separator = "";
    for (size_t side : {rec::kSpaceBefore, rec::kRightIndent, rec::kSpaceAfter, rec::kLeftIndent}) {
      margin << separator;
      appendPointsWithUnit(margin, f.i16(side));
      separator = " ";
    }
    out.add(prop::kMargin, margin.view());
    // Written for list styles too: list-style-position keeps only the sign
    // of the first-line indent, text-indent keeps its amount.
    out.add(prop::kTextIndent, PointsValue(firstLine).view());
  }

  if (uint16_t spacing = f.u16(rec::kLineSpacing); spacing != 0) {
    if (spacing & rec::kLineSpacingExact) {
      out.add(prop::kLineHeight, PointsValue(spacing & rec::kLineSpacingValueMask).view());
    } else {
      ValueText percent;
      appendInteger(percent, spacing);
      percent << '%';
      out.add(prop::kLineHeight, percent.view());
    }
  }

  const uint16_t border = f.u16(rec::kBorderSides);
  if (border & rec::kBorderSidesMask) {
    out.add(prop::kBorderColor, "black");
    out.add(prop::kBorderStyle, (border & rec::kBorderDouble) ? "double" : "solid");
    ValueText pixels;
    appendInteger(pixels, values::twipsToPixels(f.u16(rec::kBorderWidth), screenDpi));
    ValueText width;
    appendSidePattern(width, border, pixels.view(), "px");
    out.add(prop::kBorderWidth, width.view());
    ValueText distance;
    appendPoints(distance, f.u16(rec::kBorderDistance));
    ValueText padding;
    appendSidePattern(padding, border, distance.view(), "pt");
    out.add(prop::kPadding, padding.view());
  }

  if (uint16_t numbering = f.u16(rec::kNumberingType); numbering != rec::kNumberingNone) {
    out.add(prop::kListStyleType, listStyleType(numbering, f.u8(rec::kBulletChar)));
    out.add(prop::kListStylePosition, firstLine < 0 ? "outside" : "inside");
  }
}

void addCharacterDeclarations(const filter::StyleRecord& record, DeclarationSink& out) {
  const format::ByteWriter& f = record.fields();
  const bool paragraph = record.styleType() == rec::kStyleTypeParagraph;
  const uint32_t mask = f.u32(rec::kCharacterMask);
  auto marked = [&](uint32_t bit) { return paragraph || (mask & bit) != 0; };

  if (marked(rec::kCharFaceName)) {
    // The field need not be terminated: the name ends at its first NUL or
    // at the end of the field.
    std::string_view field(reinterpret_cast<const char*>(
                               f.reader().bytes(rec::kFaceNameAnsi, rec::kFaceNameAnsiSize)),
                           rec::kFaceNameAnsiSize);
    std::string_view face = field.substr(0, field.find('\0'));
    if (!face.empty()) out.add(prop::kFontFamily, face);
  }
  if (int16_t size = f.i16(rec::kFontSize); marked(rec::kCharFontSize) && size != 0) {
    out.add(prop::kFontSize, PointsValue(-int32_t{size}).view());
  }
  if (int16_t weight = f.i16(rec::kFontWeight); marked(rec::kCharFontWeight) && weight != 0) {
    out.add(prop::kFontWeight, weight == rec::kFontWeightBold ? "bold" : "normal");
  }
  if (marked(rec::kCharItalic)) {
    out.add(prop::kFontStyle, f.u8(rec::kItalic) != 0 ? "italic" : "normal");
  }

  ValueText decoration;
  if (marked(rec::kCharUnderline) && f.u8(rec::kUnderline) != 0) decoration << "underline ";
  if (marked(rec::kCharLineThrough) && f.u8(rec::kLineThrough) != 0) decoration << "line-through";
  // A character style that explicitly marks a decoration as off says so.
  if (decoration.view().empty() && record.styleType() == rec::kStyleTypeCharacter &&
      (mask & (rec::kCharUnderline | rec::kCharLineThrough)) != 0) {
    decoration << "none";
  }
  if (!decoration.view().empty()) out.add(prop::kTextDecoration, decoration.view());

  if (uint32_t color = f.u32(rec::kTextColor);
      marked(rec::kCharTextColor) && color != rec::kTextColorNotGiven) {
    ValueText text;
    appendColor(text, color);
    out.add(prop::kColor, text.view());
  }
  if (uint32_t color = f.u32(rec::kBackgroundColor);
      marked(rec::kCharBackgroundColor) && color != rec::kBackgroundColorReset &&
      color != rec::kBackgroundNotGiven) {
    ValueText text;
    appendColor(text, color);
    out.add(prop::kBackgroundColor, text.view());
  }
}

}  // namespace

std::string ansiName(const filter::StyleRecord& record) {
  // ASCII is the same in the ANSI code page: most names need no conversion.
  if (std::string ascii; record.asciiName(ascii)) return ascii;
  std::u16string wide = record.name();
  if (wide.empty()) return std::string();
  const int units = static_cast<int>(wide.size());
  int needed = platform::wideToAnsi(wide.data(), units, nullptr, 0);
  if (needed <= 0) raiseStatus(Status::kRefused);
  std::string text(static_cast<size_t>(needed), '\0');
  int written = platform::wideToAnsi(wide.data(), units, text.data(), needed);
  if (written <= 0) raiseStatus(Status::kRefused);
  text.resize(static_cast<size_t>(written));
  return text;
}

void exportStyle(const filter::StyleRecord& record, int32_t screenDpi, css::Stylesheet& sheet) {
  RuleLists lists(sheet);
  exportStyle(record, screenDpi, sheet, lists);
}

void exportStyle(const filter::StyleRecord& record, int32_t screenDpi, css::Stylesheet& sheet,
                 RuleLists& lists) {
  std::string selector = ansiName(record);
  if (selector.find_first_of(kUnusableNameChars) != std::string::npos) {
    raiseStatus(Status::kBadStyleName);
  }
  for (char& c : selector) {
    if (c == ' ') c = '_';
  }

  const css::StyleFactory& factory = css::StyleFactory::instance();
  css::SelectorList& selectors = lists.selectors;
  css::DeclarationList& declarations = lists.declarations;
  selectors.clear();
  declarations.clear();
  DeclarationSink out(declarations);

  const uint16_t type = record.styleType();
  if (type == rec::kStyleTypeParagraph) addParagraphDeclarations(record, screenDpi, out);
  if (type == rec::kStyleTypeParagraph || record.fields().u32(rec::kCharacterMask) != 0) {
    addCharacterDeclarations(record, out);
  }
  if (declarations.empty()) return;
  // The selector is made only for a rule that is kept: in the arena, a
  // dropped one would stay until the end of the call.
  selectors.push_back(factory.createSimpleSelector(selector, sheet.arena()));
  sheet.addRule(factory.createRule(&selectors, &declarations));
}

}  // namespace cssfilter::exporter
