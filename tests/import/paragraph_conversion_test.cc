// Paragraph fields, white space and list numbering.
#include <gtest/gtest.h>

#include "converter_case.h"

namespace import_test {
namespace {

// Each case is one small style sheet with what its record must hold; expectRecord() does the
// comparing, so a new case needs only a new row.
class ParagraphConversion : public ::testing::TestWithParam<ConverterCase> {};
TEST_P(ParagraphConversion, WritesItsFields) { expectRecord(GetParam()); }

// Mask bits that a case adds to kParaBase when the sheet gives the property; a missing or an extra
// bit fails the case just as a wrong field does.
constexpr uint32_t kAlign = 0x1;
constexpr uint32_t kLineSpacing = 0x40;

// Alignment sits in the top two bits of the word at 150 and shares it with the widow flag 0x20.
// Right is 1, center 2 and justify 3, so center gives 2 << 14 = 0x8000, and with the flag 0x8020.
INSTANTIATE_TEST_SUITE_P(
    Alignment, ParagraphConversion,
    ::testing::Values(
        ConverterCase{"Center", "p { text-align: center }", 1, 0, kParaBase | kAlign,
                      {{150, 2, 0x8020}, kWord214}, {}},
        ConverterCase{"Right", "p { text-align: right }", 1, 0, kParaBase | kAlign,
                      {{150, 2, 0x4020}, kWord214}, {}},
        ConverterCase{"Justify", "p { text-align: justify }", 1, 0, kParaBase | kAlign,
                      {{150, 2, 0xC020}, kWord214}, {}},
        // Left is alignment 0, but its mask bit says it was given.
        ConverterCase{"Left", "p { text-align: left }", 1, 0, kParaBase | kAlign,
                      {kWidows2, kWord214}, {}},
        ConverterCase{"UpperCaseIsNoKeyword", "p { text-align: CENTER }", 1, 0, kParaBase,
                      {kWidows2, kWord214}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The larger of the two counts picks one flag in the word at 150: 2 gives 0x20, 3 gives 0x40, and
// 4 or more gives 0x80. A count not given is taken as 2, so "widows: 1" alone still yields the
// flag for 2. Only when both counts are below 2 and no break flag is set does the word stay out,
// and the mask then falls to 0x1000. "page-break-inside: avoid" is flag 0x1 and adds no attribute
// entry, so the two entries of the combined case belong to the other two properties.
INSTANTIATE_TEST_SUITE_P(
    BreaksAndWidows, ParagraphConversion,
    ::testing::Values(
        ConverterCase{"WidowsAndOrphansOfOneSetNoFlags", "p { widows: 1; orphans: 1 }", 1, 0,
                      0x1000, {kWord214}, {}},
        ConverterCase{"ZeroLinesSetNoFlags", "p { widows: 0; orphans: 0 }", 1, 0, 0x1000,
                      {kWord214}, {}},
        ConverterCase{"WidowsOfFive", "p { widows: 5 }", 1, 0, kParaBase,
                      {{150, 2, 0x80}, kWord214}, {}},
        ConverterCase{"OrphansOfThree", "p { orphans: 3 }", 1, 0, kParaBase,
                      {{150, 2, 0x40}, kWord214}, {}},
        ConverterCase{"LargerOfTheTwoCounts", "p { widows: 3; orphans: 4 }", 1, 0, kParaBase,
                      {{150, 2, 0x80}, kWord214}, {}},
        ConverterCase{"OneGivenOtherDefaultsToTwo", "p { widows: 1 }", 1, 0, kParaBase,
                      {kWidows2, kWord214}, {}},
        ConverterCase{"KeepBreakFlagsAndTheirEntries",
                      "p { page-break-inside: avoid; page-break-after: avoid; "
                      "page-break-before: always }",
                      1, 0, kParaBase, {{150, 2, 0x39}, kWord214},
                      {codeEntry(21, 35), codeEntry(20, 36)}},
        // Break flags without widow control still count as flags.
        ConverterCase{"KeepTogetherAlone", "p { page-break-inside: avoid; widows: 1; orphans: 1 }",
                      1, 0, kParaBase, {{150, 2, 0x1}, kWord214}, {}},
        ConverterCase{"AlignmentAndFlagsShareTheWord", "p { text-align: right; widows: 9 }", 1,
                      0, kParaBase | kAlign, {{150, 2, 0x4080}, kWord214}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Lengths are stored in twentieths of a point with 0x8000 set, and relative spacing as a plain
// percentage without it. 12pt is 12 * 20 = 240, and 16px is the same 12pt at 96 pixels to the
// inch. Ems lose their fraction before they become a percentage, so 1.5em gives 100 and not 150.
// In the font shorthand the size before the slash becomes -240 at 10 and the 14pt after it the
// line spacing 280; the face name is expected twice, as single bytes from 28 and as 16-bit units
// from 76.
INSTANTIATE_TEST_SUITE_P(
    LineSpacing, ParagraphConversion,
    ::testing::Values(
        ConverterCase{"Points", "p { line-height: 12pt }", 1, 0, kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 0x8000 | 240}}, {}},
        ConverterCase{"Pixels", "p { line-height: 16px }", 1, 0, kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 0x8000 | 240}}, {}},
        ConverterCase{"Percent", "p { line-height: 150% }", 1, 0, kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 150}}, {}},
        ConverterCase{"WholeEmsOnly", "p { line-height: 1.5em }", 1, 0, kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 100}}, {}},
        ConverterCase{"TwoEms", "p { line-height: 2em }", 1, 0, kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 200}}, {}},
        ConverterCase{"Normal", "p { line-height: normal }", 1, 0, kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 100}}, {}},
        ConverterCase{"NormalAnyCase", "p { line-height: NoRmAl }", 1, 0,
                      kParaBase | kLineSpacing, {kWidows2, kWord214, {162, 2, 100}}, {}},
        ConverterCase{"PlainNumberDropped", "p { line-height: 1.5; color: red }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"FromTheFontShorthand", "p { font: 12pt/14pt Arial }", 1, 0x1 | 0x2,
                      kParaBase | kLineSpacing,
                      {kWidows2, kWord214, {162, 2, 0x8000 | 280}, {10, 2, -240},
                       {28, 1, 'A'}, {29, 1, 'r'}, {30, 1, 'i'}, {31, 1, 'a'}, {32, 1, 'l'},
                       {76, 2, 'A'}, {78, 2, 'r'}, {80, 2, 'i'}, {82, 2, 'a'}, {84, 2, 'l'}},
                      {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Absolute lengths go into the signed field at 156 in twentieths of a point, cut and not rounded:
// 1cm is 566.9 and is stored as 566. Relative lengths cannot go there, so they become an attribute
// entry and leave the mask bit 0x8 clear. Ems are kept in hundredths, 2em as 200, while a
// percentage loses its fraction, 12.7% becoming 12. For a framed style the indent leaves neither
// field nor entry, only the display entry.
INSTANTIATE_TEST_SUITE_P(
    FirstLineIndent, ParagraphConversion,
    ::testing::Values(
        ConverterCase{"Centimetre", "p { text-indent: 1cm }", 1, 0, kParaBase | 0x8,
                      {kWidows2, kWord214, {156, 2, 566}}, {}},
        ConverterCase{"Hanging", "p { text-indent: -12pt }", 1, 0, kParaBase | 0x8,
                      {kWidows2, kWord214, {156, 2, -240}}, {}},
        ConverterCase{"EmsAsEntry", "p { text-indent: 2em }", 1, 0, kParaBase,
                      {kWidows2, kWord214}, {numberEntry(12, 1, 200)}},
        ConverterCase{"PercentAsEntry", "p { text-indent: 12.7% }", 1, 0, kParaBase,
                      {kWidows2, kWord214}, {numberEntry(12, 5, 12)}},
        ConverterCase{"NotForAFramedStyle", "td { display: table-cell; text-indent: 1cm }", 1, 0,
                      kParaBase, {kWidows2, kWord214}, {framedDisplayEntry(19)}}),
    [](const auto& info) { return std::string(info.param.label); });

// White space has no field in the fixed part: the mask stays kParaBase and the keyword travels
// only as an entry with tag 8. The inherit case also sets a colour, which shows that dropping one
// declaration leaves the next one of the rule in force.
INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, ParagraphConversion,
    ::testing::Values(ConverterCase{"Pre", "p { white-space: pre }", 1, 0, kParaBase,
                                    {kWidows2, kWord214}, {codeEntry(8, 26)}},
                      ConverterCase{"Normal", "p { white-space: normal }", 1, 0, kParaBase,
                                    {kWidows2, kWord214}, {codeEntry(8, 25)}},
                      ConverterCase{"Nowrap", "p { white-space: nowrap }", 1, 0, kParaBase,
                                    {kWidows2, kWord214}, {codeEntry(8, 27)}},
                      ConverterCase{"InheritDropped", "p { white-space: inherit; color: red }", 1,
                                    0x80, kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Numbering ----------------------------------------------------------------

constexpr uint32_t kBulletMask = 0x800 | 0x10000 | 0x8000 | 0x20000 | 0x40000;
// Bullets and numbers share the bits 0x800, 0x8000 and 0x40000. The bits 0x10000 and 0x20000 are
// expected for bullets only, and 0x80000 for numbers only, so a mask mixed up between the two
// kinds fails.
constexpr uint32_t kNumberMask = 0x800 | 0x8000 | 0x80000 | 0x1000 | 0x40000;

// Builds the case for one bullet keyword. The type at 212 is 2 for each bullet, and only the
// character at 225 tells disc, circle and square apart.
ConverterCase bullet(const char* label, const char* type, uint8_t character) {
  return {label, std::string("ul { list-style-type: ") + type + " }", 1, 0,
          kParaBase | kBulletMask,
          {kWidows2, kWord214, {212, 2, 2}, {225, 1, character}, {223, 2, 0}, {226, 2, -1},
           {216, 1, 32}},
          {}};
}

// Builds the case for one numbering keyword. Here the type at 212 carries the difference and no
// bullet character is expected; the word at 223 is 32 where a bullet has 0, and the word at 219 is
// 1.
ConverterCase number(const char* label, const char* type, uint16_t numberingType) {
  return {label, std::string("ol { list-style-type: ") + type + " }", 1, 0,
          kParaBase | kNumberMask,
          {kWidows2, kWord214, {212, 2, numberingType}, {223, 2, 32}, {219, 2, 1}, {216, 1, 32}},
          {}};
}

// Several keywords share a type: the latin names equal the alpha ones, and lower-greek and
// armenian fall back to decimal, type 3. Hebrew has no such fallback and leaves no numbering at
// all, while "none" is a given value of its own, type 1 with just its mask bit 0x800. The
// shorthand case must give exactly what "list-style-type: square" gives, so "inside" leaves no
// trace.
INSTANTIATE_TEST_SUITE_P(
    Numbering, ParagraphConversion,
    ::testing::Values(
        bullet("Disc", "disc", 0xB7), bullet("Circle", "circle", 0x6F),
        bullet("Square", "square", 0x7F), number("Decimal", "decimal", 3),
        number("DecimalLeadingZero", "decimal-leading-zero", 3),
        number("LowerGreek", "lower-greek", 3), number("Armenian", "armenian", 3),
        number("LowerRoman", "lower-roman", 7), number("UpperRoman", "upper-roman", 6),
        number("LowerAlpha", "lower-alpha", 4), number("LowerLatin", "lower-latin", 4),
        number("UpperAlpha", "upper-alpha", 5), number("UpperLatin", "upper-latin", 5),
        ConverterCase{"None", "ul { list-style-type: none }", 1, 0, kParaBase | 0x800,
                      {kWidows2, kWord214, {212, 2, 1}}, {}},
        ConverterCase{"HebrewRefused", "ol { list-style-type: hebrew; color: red }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"FromTheShorthand", "ul { list-style: square inside }", 1, 0,
                      kParaBase | kBulletMask,
                      {kWidows2, kWord214, {212, 2, 2}, {225, 1, 0x7F}, {223, 2, 0},
                       {226, 2, -1}, {216, 1, 32}},
                      {}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace import_test
