// Character fields: face name, size, weight, italic, decorations, colours
// and the relative size and colour opacity entries.
#include <gtest/gtest.h>

#include "converter_case.h"

namespace import_test {
namespace {

// Cases run the same comparison as the box attributes, but most of their results lie in the fixed
// part: a bit in the character mask says that a field was given, and the field holds its value.
class CharacterConversion : public ::testing::TestWithParam<ConverterCase> {};
TEST_P(CharacterConversion, WritesItsFields) { expectRecord(GetParam()); }

// The face name fields: ANSI bytes at 28 (at most 32), UTF-16 units at 76
// (at most 32); the cleared rest terminates a shorter name.
std::vector<Field> withFace(const std::string& face, std::vector<Field> fields = {kWidows2, kWord214}) {
  // Stopping at 32 keeps a long name inside its own field: the last ANSI byte falls at 59 and the
  // last UTF-16 unit at 138, so neither loop spills into the fields that follow.
  for (size_t i = 0; i < face.size() && i < 32; ++i) {
    fields.push_back({28 + i, 1, static_cast<unsigned char>(face[i])});
    // The cast to unsigned char matters for bytes from 0x80 up. Where char is signed, 0xFC would
    // otherwise widen to 0xFFFC in this 2-byte field instead of 0x00FC.
    fields.push_back({76 + 2 * i, 2, static_cast<unsigned char>(face[i])});
  }
  return fields;
}

// The same for a name whose UTF-16 units are not its bytes widened one by
// one (bytes 0x80 to 0x9F of the code page).
std::vector<Field> withFace(const std::string& face, const std::u16string& wide) {
  std::vector<Field> fields{kWidows2, kWord214};
  for (size_t i = 0; i < face.size() && i < 32; ++i)
    fields.push_back({28 + i, 1, static_cast<unsigned char>(face[i])});
  // The wide name has its own loop and limit because its units come from the second argument: byte
  // 0x80 at offset 28 pairs with 0x20AC at 76, which widening the byte could not give.
  for (size_t i = 0; i < wide.size() && i < 32; ++i) fields.push_back({76 + 2 * i, 2, wide[i]});
  return fields;
}

// The family text goes into the CSS as it stands, quotes and fallbacks included, and faceName is
// the single name expected to be chosen from it.
ConverterCase face(const char* label, const char* family, const std::string& faceName) {
  return {label, std::string("p { font-family: ") + family + " }", 1, 0x1, kParaBase,
          withFace(faceName), {}};
}

// Absolute sizes are expected as negative twips, so 12pt is -240, stored as the bytes 10 FF. Such
// a size sets mask bit 0x2 and adds no entry.
ConverterCase size(const char* label, const char* value, int16_t twips) {
  return {label, std::string("p { font-size: ") + value + " }", 1, 0x2, kParaBase,
          {kWidows2, kWord214, {10, 2, twips}}, {}};
}

// Relative sizes take the other route: the mask stays 0, the size field at 10 stays zero, and an
// entry with tag 2 carries the number. Unit 1 is hundredths of an em and unit 5 is whole percent,
// so 1.5em and 150% have the same payload of 150 and differ in the unit.
ConverterCase relativeSize(const char* label, const char* value, uint32_t unit, int32_t payload) {
  return {label, std::string("p { font-size: ") + value + " }", 1, 0, kParaBase,
          {kWidows2, kWord214}, {numberEntry(2, unit, payload)}};
}

// The weight goes in as CSS text and comes out as one of two stored values, 400 or 700, together
// with mask bit 0x4.
ConverterCase weight(const char* label, const char* value, int16_t w) {
  return {label, std::string("p { font-weight: ") + value + " }", 1, 0x4, kParaBase,
          {kWidows2, kWord214, {18, 2, w}}, {}};
}

// The first family in the list wins and the rest is ignored. A generic name is replaced by a
// concrete face only when it matches in lower case, so "Serif" passes through as an ordinary face
// name. The 40-character name must be cut to 32 in both fields, and the 32-character one shows
// that an exact fit loses nothing to a terminator.
INSTANTIATE_TEST_SUITE_P(
    FaceName, CharacterConversion,
    ::testing::Values(
        face("FirstFamily", "Arial, sans-serif", "Arial"),
        face("GenericMonospace", "monospace", "Courier New"),
        face("GenericSerif", "serif", "Times New Roman"),
        face("GenericSansSerif", "sans-serif", "Arial"),
        face("GenericCursive", "cursive", "Comic Sans MS"),
        face("GenericFantasy", "fantasy", "Impact"),
        face("GenericNamesAreCaseSensitive", "Serif", "Serif"),
        face("QuotedName", "'Times New Roman', serif", "Times New Roman"),
        // 40 characters: both fields full, neither terminated.
        face("LongNameFillsBothFields", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn",
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"),
        face("ThirtyTwoCharacters", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef",
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef")),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    FontSize, CharacterConversion,
    ::testing::Values(
        size("Points", "12pt", -240), size("Pixels", "16px", -240), size("Inch", "1in", -1440),
        size("Picas", "1pc", -240), size("Millimetres", "10mm", -566),
        size("XxSmall", "xx-small", -127), size("XSmall", "x-small", -152),
        size("Small", "small", -183), size("Medium", "medium", -220),
        size("Large", "large", -264), size("XLarge", "x-large", -316),
        size("XxLarge", "xx-large", -380), size("KeywordInCapitals", "LARGE", -264),
        relativeSize("Percent", "150%", 5, 150), relativeSize("Ems", "1.5em", 1, 150),
        relativeSize("FractionalPercentTruncated", "87.9%", 5, 87),
        ConverterCase{"ZeroEmWritesNothing", "p { font-size: 0em; color: red }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"ZeroPercentWritesNothing", "p { font-size: 0%; color: red }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"RelativeKeywordWritesNothing", "p { font-size: larger }", 1, 0,
                      kParaBase, {kWidows2, kWord214}, {}},
        ConverterCase{"NoUnitWritesNothing", "p { font-size: 12 }", 1, 0, kParaBase,
                      {kWidows2, kWord214}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Hundreds up to 500 become 400 and those from 600 become 700; 550 is refused, not rounded.
// "font-style: normal" sets mask bit 0x8 while byte 20 stays zero, which is how an explicit "not
// italic" differs from a style that says nothing. Oblique leaves the bit clear.
INSTANTIATE_TEST_SUITE_P(
    WeightAndStyle, CharacterConversion,
    ::testing::Values(
        weight("Bold", "bold", 700), weight("Bolder", "bolder", 700), weight("W600", "600", 700),
        weight("W900", "900", 700), weight("Normal", "normal", 400),
        weight("Lighter", "lighter", 400), weight("W500", "500", 400),
        weight("W100", "100", 400),
        ConverterCase{"W550Refused", "p { font-weight: 550; color: red }", 1, 0x80, kParaBase,
                      {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"Italic", "p { font-style: italic }", 1, 0x8, kParaBase,
                      {kWidows2, kWord214, {20, 1, 1}}, {}},
        ConverterCase{"NormalClearsItalic", "p { font-style: normal }", 1, 0x8, kParaBase,
                      {kWidows2, kWord214}, {}},
        ConverterCase{"ObliqueHasNoHostForm", "p { font-style: oblique }", 1, 0, kParaBase,
                      {kWidows2, kWord214}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// A trailing "none" clears both flag bytes, 21 and 22, but keeps bits 0x10 and 0x20 in the mask,
// so the style states that both lines are off. Overline sets neither bit, and the colour after it
// still arrives.
INSTANTIATE_TEST_SUITE_P(
    Decoration, CharacterConversion,
    ::testing::Values(
        ConverterCase{"UnderlineAndLineThrough", "p { text-decoration: underline line-through }",
                      1, 0x10 | 0x20, kParaBase, {kWidows2, kWord214, {21, 1, 1}, {22, 1, 1}},
                      {}},
        ConverterCase{"LaterNoneOverrides", "p { text-decoration: underline none }", 1,
                      0x10 | 0x20, kParaBase, {kWidows2, kWord214}, {}},
        ConverterCase{"OverlineIgnored", "p { text-decoration: overline; color: red }", 1,
                      0x80, kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Colours are stored with red in the lowest byte, so #F80, which is FF 88 00, becomes 0x0088FF.
// Black must be listed as a field of 0, because an unlisted colour is expected to hold its "not
// given" value. Text and background share one opacity entry, tag 24, with alpha clamped and scaled
// as opacity is: 0.25 gives 64. For mediumpurple the expected blue is 0xD8, where CSS has 0xDB, so
// replacing the table with the standard values would fail here.
INSTANTIATE_TEST_SUITE_P(
    Colours, CharacterConversion,
    ::testing::Values(
        ConverterCase{"RgbFunction", "p { color: rgb(255, 0, 0) }", 1, 0x80, kParaBase,
                      {kWidows2, kWord214, {142, 4, 0x0000FF}}, {}},
        ConverterCase{"ShortHex", "p { color: #F80 }", 1, 0x80, kParaBase,
                      {kWidows2, kWord214, {142, 4, 0x0088FF}}, {}},
        ConverterCase{"RgbaGivesOpacityEntry", "p { color: rgba(0, 0, 255, 0.5) }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF0000}}, {byteEntry(24, 128)}},
        ConverterCase{"AlphaAboveOneClamped", "p { color: rgba(0, 0, 255, 2) }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF0000}}, {byteEntry(24, 255)}},
        ConverterCase{"NegativeAlphaClamped", "p { color: rgba(0, 0, 255, -1) }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF0000}}, {byteEntry(24, 0)}},
        // The background parse empties the shared alpha text.
        ConverterCase{"BackgroundDecidesTheAlpha",
                      "p { color: rgba(0, 0, 0, 0.5); background-color: red }", 1, 0x80 | 0x100,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0}, {146, 4, 0xFF}}, {}},
        ConverterCase{"BackgroundAlpha", "p { background-color: rgba(0, 0, 0, 0.25) }", 1,
                      0x100, kParaBase, {kWidows2, kWord214, {146, 4, 0}}, {byteEntry(24, 64)}},
        ConverterCase{"BackgroundShorthand", "p { background: url(a.png) #ff0000 no-repeat }", 1,
                      0x100, kParaBase, {kWidows2, kWord214, {146, 4, 0xFF}}, {}},
        ConverterCase{"UnparseableColourKeepsTheDefault", "p { color: rgbxyz }", 1, 0,
                      kParaBase, {kWidows2, kWord214}, {}},
        ConverterCase{"TableRowThatDiffers", "p { color: mediumpurple }", 1, 0x80, kParaBase,
                      {kWidows2, kWord214, {142, 4, 0xD87093}}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Bytes 128 to 255 are the code page's letters and signs: a value keeps them
// as it keeps letters, the face name carries them through the code page,
// and a value or property name that validation refuses because of them is
// dropped as any other.
ConverterCase nothingFrom(const char* label, const char* declarations) {
  // The colour behind the declarations is a control: the record must hold red and nothing else,
  // which shows that the bad declaration was dropped without taking its neighbour with it.
  return {label, std::string("p { ") + declarations + "; color: red }", 1, 0x80, kParaBase,
          {kWidows2, kWord214, {142, 4, 0xFF}}, {}};
}

// Bytes from 0xA0 up have the same value as their UTF-16 units, so the all-high-byte name can use
// the simple widening, while the euro byte needs its wide text spelled out. The no-break space
// 0xA0 stays part of a bare face name but makes "bold" followed by it invalid, so it must not be
// trimmed as white space. The literal "r\xE9" "d" is split because a hex escape would otherwise
// swallow the d.
INSTANTIATE_TEST_SUITE_P(
    HighBytes, CharacterConversion,
    ::testing::Values(
        ConverterCase{"QuotedFaceName", "p { font-family: \"S\xFC\xDF Sans\" }", 1, 0x1,
                      kParaBase, withFace("S\xFC\xDF Sans", u"S\u00FC\u00DF Sans"), {}},
        ConverterCase{"BareFaceNameWithTheEuroByte", "p { font-family: \x80uro\xA0Sans, serif }",
                      1, 0x1, kParaBase,
                      withFace("\x80uro\xA0Sans", u"\u20ACuro\u00A0Sans"), {}},
        ConverterCase{"FaceNameThatIsAllHighBytes",
                      "p { font-family: \xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA"
                      "\xCB\xCC\xCD\xCE\xCF\xD0\xD1 }",
                      1, 0x1, kParaBase,
                      withFace("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE"
                               "\xCF\xD0\xD1"),
                      {}},
        nothingFrom("ColourWithALetterOfTheCodePage", "background-color: r\xE9" "d"),
        nothingFrom("WeightFollowedByANoBreakSpace", "font-weight: bold\xA0"),
        nothingFrom("SizeUnitOfTheCodePage", "font-size: 12\xB5m"),
        nothingFrom("PropertyNameWithAHighByteInside", "font-w\xE9ight: bold"),
        nothingFrom("PropertyNameWithAHighByteAtItsEnd", "font-weight\xE9: bold")),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace import_test
