// Box attributes: margins (entries and paragraph indents), width, height,
// positioning, offsets, float, page breaks, stacking, opacity, direction.
#include <gtest/gtest.h>

#include "converter_case.h"

namespace import_test {
namespace {

// The fixture holds no state, so each case stands on its own. A case's label becomes its test name
// through the lambda at the end of each instantiation, so labels must be unique within a suite and
// made of letters, digits or underscores.
class BoxAttributes : public ::testing::TestWithParam<ConverterCase> {};
TEST_P(BoxAttributes, AppendsItsEntries) { expectRecord(GetParam()); }

// Fixed fields expected when no declaration reaches the fixed part. A case that changes one of
// them lists its own fields instead, as BreakBeforeAlways does with 0x30 at offset 150.
const std::vector<Field> kBase = {kWidows2, kWord214};

// For declarations that should show up in the attribute entries alone: both masks and the fixed
// fields stay at their base values, so a converter that also touches the fixed part fails. An
// empty list asserts that the declaration leaves no trace.
ConverterCase entriesOnly(const char* label, const std::string& declarations,
                          std::vector<Entry> entries) {
  return {label, "p { " + declarations + " }", 1, 0, kParaBase, kBase, std::move(entries)};
}

// A margin in absolute units appears three times: a mask bit, a 2-byte indent and an entry, all in
// twips. FourSides tells the sides apart: top 1pt is 20 at 158 with tag 5 and bit 0x10, right is
// 40 at 154, bottom 60 at 160 and left 80 at 152. Entries follow tag order, left first, not the
// CSS order. In LaterDeclarationReplaces the em value displaces the 2pt one and then yields
// nothing, so the earlier margin must not survive.
INSTANTIATE_TEST_SUITE_P(
    Margins, BoxAttributes,
    ::testing::Values(
        ConverterCase{"LeftInch", "p { margin-left: 1in }", 1, 0, kParaBase | 0x2,
                      {kWidows2, kWord214, {152, 2, 1440}}, {numberEntry(4, 4, 1440)}},
        // The shorthand sets all sides; the later "em" top produces nothing.
        ConverterCase{"ShorthandThenEmTop", "p { margin: 10pt; margin-top: 2em }", 1, 0,
                      kParaBase | 0x2 | 0x4 | 0x20,
                      {kWidows2, kWord214, {152, 2, 200}, {154, 2, 200}, {160, 2, 200}},
                      {numberEntry(4, 4, 200), numberEntry(6, 4, 200), numberEntry(7, 4, 200)}},
        ConverterCase{"LaterDeclarationReplaces", "p { margin-left: 2pt; margin-left: 2em }", 1,
                      0, kParaBase, kBase, {}},
        ConverterCase{"FourSides", "p { margin: 1pt 2pt 3pt 4pt }", 1, 0,
                      kParaBase | 0x2 | 0x4 | 0x10 | 0x20,
                      {kWidows2, kWord214, {158, 2, 20}, {154, 2, 40}, {160, 2, 60},
                       {152, 2, 80}},
                      {numberEntry(4, 4, 80), numberEntry(5, 4, 20), numberEntry(6, 4, 40),
                       numberEntry(7, 4, 60)}},
        ConverterCase{"NegativeMarginKept", "p { margin-left: -1pt }", 1, 0, kParaBase | 0x2,
                      {kWidows2, kWord214, {152, 2, -20}}, {numberEntry(4, 4, -20)}}),
    [](const auto& info) { return std::string(info.param.label); });

// The unit code sets the payload's scale: 4 is twips, 5 whole percent, 1 hundredths of an em, so
// 1.5em gives 150. Fractions of a twip are cut: 2cm is 1133.86 and gives 1133. A zero offset gives
// no entry, which is why "left: 0" is absent. Offsets come out as top, right, bottom, left
// whatever order the rule uses.
INSTANTIATE_TEST_SUITE_P(
    MeasuredLengths, BoxAttributes,
    ::testing::Values(
        entriesOnly("WidthPercent", "width: 50%", {numberEntry(9, 5, 50)}),
        entriesOnly("WidthEms", "width: 1.5em", {numberEntry(9, 1, 150)}),
        entriesOnly("NegativeWidthDropped", "width: -5pt", {}),
        entriesOnly("HeightCentimetres", "height: 2cm", {numberEntry(18, 4, 1133)}),
        entriesOnly("HeightAuto", "height: auto", {}),
        entriesOnly("PositionAndOffsets", "position: absolute; top: 10px; left: 0",
                    {codeEntry(13, 30), numberEntry(14, 4, 150)}),
        entriesOnly("OffsetsInTheirOrder", "left: 1pt; bottom: 2pt; right: 3pt; top: 4pt",
                    {numberEntry(14, 4, 80), numberEntry(16, 4, 60), numberEntry(17, 4, 40),
                     numberEntry(15, 4, 20)}),
        entriesOnly("PositionStatic", "position: static", {codeEntry(13, 28)}),
        entriesOnly("PositionRelative", "position: relative", {codeEntry(13, 29)}),
        entriesOnly("PositionFixed", "position: fixed", {codeEntry(13, 31)})),
    [](const auto& info) { return std::string(info.param.label); });

// Left and right share codes 34 and 33 between float and page-break-after, so the tag alone tells
// them apart. "float: none" writes nothing, while "page-break-before: auto" still writes a code.
INSTANTIATE_TEST_SUITE_P(
    Keywords, BoxAttributes,
    ::testing::Values(
        entriesOnly("FloatRight", "float: right", {codeEntry(19, 33)}),
        entriesOnly("FloatLeft", "float: left", {codeEntry(19, 34)}),
        entriesOnly("FloatNone", "float: none", {}),
        ConverterCase{"BreakBeforeAlways", "p { page-break-before: always }", 1, 0, kParaBase,
                      {{150, 2, 0x30}, kWord214}, {codeEntry(21, 35)}},
        entriesOnly("BreakAfterLeft", "page-break-after: left", {codeEntry(20, 34)}),
        entriesOnly("BreakAfterRight", "page-break-after: right", {codeEntry(20, 33)}),
        entriesOnly("BreakBeforeAuto", "page-break-before: auto", {codeEntry(21, 37)}),
        entriesOnly("DirectionRtl", "direction: rtl", {codeEntry(25, 38)}),
        entriesOnly("DirectionLtr", "direction: ltr", {codeEntry(25, 39)})),
    [](const auto& info) { return std::string(info.param.label); });

// "z-index: auto" gives an explicit 0, unlike "height: auto", which gives no entry. Opacity is
// clamped to 0 to 1 and scaled to a byte: 0.5 gives 128 and .25 gives 64.
INSTANTIATE_TEST_SUITE_P(
    Numbers, BoxAttributes,
    ::testing::Values(entriesOnly("ZIndex", "z-index: 5", {numberEntry(22, 0, 5)}),
                      entriesOnly("ZIndexNegative", "z-index: -3", {numberEntry(22, 0, -3)}),
                      entriesOnly("ZIndexAuto", "z-index: auto", {numberEntry(22, 0, 0)}),
                      entriesOnly("OpacityHalf", "opacity: 0.5", {byteEntry(23, 128)}),
                      entriesOnly("OpacityAboveOne", "opacity: 1.7", {byteEntry(23, 255)}),
                      entriesOnly("OpacityNegative", "opacity: -3", {byteEntry(23, 0)}),
                      entriesOnly("OpacityLeadingDot", "opacity: .25", {byteEntry(23, 64)})),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace import_test
