// Which selectors become which kind of record: display kinds, style types,
// the frame triggers, and the order of the attribute entries.
#include <gtest/gtest.h>

#include "converter_case.h"

namespace import_test {
namespace {

// Checks single style rules against written-out records: the type, the flag values, the fields and
// the attribute entries. The parameterised rows vary the display keyword and the properties that
// act in its place. The two separate tests at the end put one long list of declarations through a
// plain and a framed style, differing just in selector and display keyword, so their expectations
// can be compared entry by entry. Rows and tests alike hand a complete case to expectRecord and
// take nothing from one another.
class DisplayConversion : public ::testing::TestWithParam<ConverterCase> {};

// The label, the style text and the whole expected record travel in the parameter, so a new
// display case needs a row below and no new test body.
TEST_P(DisplayConversion, GivesKindTypeAndEntries) { expectRecord(GetParam()); }

// The two fields expected of a style that has a type but sets nothing else a field would hold; the
// inline row, with type 2, expects them as well. Rows with a colour or a border list both again
// because they add fields of their own, such as {142, 4, 0xFF} for red.
const std::vector<Field> kBase = {kWidows2, kWord214};

// The display keywords fall into groups. Block and list-item give type 1 with a plain code entry;
// table, inline-table, table-row and table-cell give type 1 with a framed entry; inline gives type
// 2. The others accepted here leave type 0 and no fields, just their own entry, so "run-in" loses
// its red. The 0x80 after the type goes with a colour that was kept. The labels become test names,
// which GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayConversion,
    ::testing::Values(
        // Nothing the registry knows: an empty style, type 0, not even 214.
        ConverterCase{"UnknownPropertyOnly", "p { foo: bar }", 0, 0, 0, {}, {}},
        ConverterCase{"NoDisplayIsParagraph", "p { color: red }", 1, 0x80, kParaBase,
                      {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"Inline", "span { display: inline }", 2, 0, kParaBase, kBase,
                      {codeEntry(1, 6)}},
        ConverterCase{"Block", "div { display: block }", 1, 0, kParaBase, kBase,
                      {codeEntry(1, 7)}},
        ConverterCase{"ListItem", "li { display: list-item }", 1, 0, kParaBase, kBase,
                      {codeEntry(1, 23)}},
        ConverterCase{"RunInStops", "x { display: run-in; color: red }", 0, 0, 0, {},
                      {codeEntry(1, 8)}},
        ConverterCase{"Table", "t { display: table }", 1, 0, kParaBase, kBase,
                      {framedDisplayEntry(11)}},
        ConverterCase{"InlineTable", "t { display: inline-table }", 1, 0, kParaBase, kBase,
                      {framedDisplayEntry(12)}},
        ConverterCase{"TableRowGroup", "t { display: table-row-group }", 0, 0, 0, {},
                      {codeEntry(1, 13)}},
        ConverterCase{"TableHeaderGroup", "t { display: table-header-group }", 0, 0, 0, {},
                      {codeEntry(1, 14)}},
        ConverterCase{"TableFooterGroup", "t { display: table-footer-group }", 0, 0, 0, {},
                      {codeEntry(1, 15)}},
        ConverterCase{"TableRow", "tr { display: table-row }", 1, 0, kParaBase, kBase,
                      {framedDisplayEntry(16)}},
        ConverterCase{"TableColumnGroup", "t { display: table-column-group }", 0, 0, 0, {},
                      {codeEntry(1, 17)}},
        ConverterCase{"TableColumn", "t { display: table-column }", 0, 0, 0, {},
                      {codeEntry(1, 18)}},
        ConverterCase{"TableCell", "td { display: table-cell }", 1, 0, kParaBase, kBase,
                      {framedDisplayEntry(19)}},
        ConverterCase{"TableCaption", "t { display: table-caption }", 0, 0, 0, {},
                      {codeEntry(1, 20)}},
        // "none" stops before the colour is converted.
        ConverterCase{"NoneStops", "div { display: none; color: red }", 0, 0, 0, {},
                      {codeEntry(1, 21)}},
        // Keywords the validation refuses never reach the display table.
        ConverterCase{"CompactRefused", "div { display: compact; color: red }", 1, 0x80,
                      kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        ConverterCase{"InheritRefused", "div { display: inherit }", 0, 0, 0, {}, {}},
        // Keyword values compare with letter case: "BLOCK" is no keyword.
        ConverterCase{"UpperCaseKeywordIsNoDisplay", "div { display: BLOCK; color: red }", 1,
                      0x80, kParaBase, {kWidows2, kWord214, {142, 4, 0xFF}}, {}},
        // Border and padding properties make a style without display a cell.
        ConverterCase{"BorderWidthMakesCell", "p { border-left-width: thin }", 1, 0, kParaBase,
                      kBase, {framedDisplayEntry(19)}},
        ConverterCase{"PaddingMakesCell", "p { padding-top: 2pt }", 1, 0, kParaBase, kBase,
                      {framedDisplayEntry(19)}},
        ConverterCase{"VerticalAlignMakesCell", "p { vertical-align: middle }", 1, 0, kParaBase,
                      kBase, {framedDisplayEntry(19)}},
        // With a display keyword a border is a paragraph border, not a frame.
        ConverterCase{"BlockWithBorderHasNoFrame",
                      "p { display: block; border-bottom-width: 1px; border-bottom-style: solid }",
                      1, 0, kParaBase | 0x80 | 0x100,
                      {kWidows2, kWord214, {164, 2, 0x28}, {166, 2, 15}},
                      {codeEntry(1, 7)}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(EntryOrder, WithoutFrameFollowsTheFixedOrder) {
  // The attribute numbers do not ascend: 12 comes before 4, and the four offsets run 14, 16, 17,
  // 15 for top, right, bottom and left. Lengths are in twentieths of a point, so 1pt gives 20, 1in
  // gives 1440 and 1px gives 15. Percentages keep their number, 2em becomes 200, and both values
  // of 0.5 become 128. The colour has blue in its high byte, hence 0xFF0000. A margin shows up
  // twice, in the fields and in entries 4 to 7.
  expectRecord(ConverterCase{
      "AllEntries",
      "p { display: block; text-indent: 2em; margin: 1pt; width: 50%; height: 1in; "
      "position: absolute; top: 1px; right: 2px; bottom: 3px; left: 4px; float: left; "
      "white-space: pre; font-size: 150%; color: rgba(0, 0, 255, 0.5); "
      "page-break-before: always; page-break-after: avoid; z-index: 3; opacity: 0.5; "
      "direction: rtl }",
      1, 0x80, kParaBase | 0x2 | 0x4 | 0x10 | 0x20,
      {{150, 2, 0x20 | 0x10 | 0x8}, kWord214, {152, 2, 20}, {154, 2, 20}, {158, 2, 20},
       {160, 2, 20}, {142, 4, 0xFF0000}},
      {codeEntry(1, 7), numberEntry(12, 1, 200), numberEntry(4, 4, 20), numberEntry(5, 4, 20),
       numberEntry(6, 4, 20), numberEntry(7, 4, 20), numberEntry(9, 5, 50),
       numberEntry(18, 4, 1440), codeEntry(13, 30), numberEntry(14, 4, 15),
       numberEntry(16, 4, 30), numberEntry(17, 4, 45), numberEntry(15, 4, 60), codeEntry(19, 34),
       codeEntry(8, 26), numberEntry(2, 5, 150), byteEntry(24, 128), codeEntry(21, 35),
       codeEntry(20, 36), numberEntry(22, 0, 3), byteEntry(23, 128), codeEntry(25, 38)}});
}

TEST(EntryOrder, WithFrameBoxAttributesFollowTheFrameAndIndentIsDropped) {
  // Type, flags and fields equal those of the unframed case, so the frame changes nothing but the
  // entries. The framed display entry replaces the plain one, the 200 for text-indent is gone, and
  // the rest keeps its order. A change to the fixed order therefore has to be made in both lists.
  expectRecord(ConverterCase{
      "AllEntriesFramed",
      "td { display: table-cell; text-indent: 2em; margin: 1pt; width: 50%; height: 1in; "
      "position: absolute; top: 1px; right: 2px; bottom: 3px; left: 4px; float: left; "
      "white-space: pre; font-size: 150%; color: rgba(0, 0, 255, 0.5); "
      "page-break-before: always; page-break-after: avoid; z-index: 3; opacity: 0.5; "
      "direction: rtl }",
      1, 0x80, kParaBase | 0x2 | 0x4 | 0x10 | 0x20,
      {{150, 2, 0x20 | 0x10 | 0x8}, kWord214, {152, 2, 20}, {154, 2, 20}, {158, 2, 20},
       {160, 2, 20}, {142, 4, 0xFF0000}},
      {framedDisplayEntry(19), numberEntry(4, 4, 20), numberEntry(5, 4, 20),
       numberEntry(6, 4, 20), numberEntry(7, 4, 20), numberEntry(9, 5, 50),
       numberEntry(18, 4, 1440), codeEntry(13, 30), numberEntry(14, 4, 15),
       numberEntry(16, 4, 30), numberEntry(17, 4, 45), numberEntry(15, 4, 60), codeEntry(19, 34),
       codeEntry(8, 26), numberEntry(2, 5, 150), byteEntry(24, 128), codeEntry(21, 35),
       codeEntry(20, 36), numberEntry(22, 0, 3), byteEntry(23, 128), codeEntry(25, 38)}});
}

}  // namespace
}  // namespace import_test
