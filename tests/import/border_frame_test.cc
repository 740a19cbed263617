// Border resolution as the paragraph border summary and as the BoxFrame of
// framed styles, with padding, background and vertical alignment.
#include <gtest/gtest.h>

#include <sstream>

#include "converter_case.h"

namespace import_test {
namespace {

class ParagraphBorder : public ::testing::TestWithParam<ConverterCase> {};
TEST_P(ParagraphBorder, WritesTheSummary) { expectRecord(GetParam()); }

// Bit of the paragraph mask that goes with the sides field at offset 164.
constexpr uint32_t kSides = 0x80;
// Bit of the paragraph mask that goes with the width field at offset 166.
constexpr uint32_t kWidth = 0x100;

// A negative sides or width means that the field is not expected and its mask bit stays clear.
// Zero is a real value: a width of 0 says that a side was decided but no line is drawn. In sides,
// 0x1 is left, 0x2 right, 0x4 top and 0x8 bottom, with 0x20 for a single line or 0x40 for a double
// one.
ConverterCase summary(const char* label, const std::string& declarations, int64_t sides,
                      int64_t width) {
  ConverterCase c{label, "p { display: block; " + declarations + " }", 1, 0, kParaBase,
                  {kWidows2, kWord214}, {codeEntry(1, 7)}};
  if (width >= 0) {
    c.paraMask |= kWidth;
    c.fields.push_back({166, 2, width});
  }
  if (sides >= 0) {
    c.paraMask |= kSides;
    c.fields.push_back({164, 2, sides});
  }
  return c;
}

// Widths are in twentieths of a point, so 1px = 0.75pt gives 15 and 3pt gives 60. The smallest
// width among the drawn lines is taken: 3pt and 1pt give 20. A side without a line does not pull
// it down to 0, as LaterNoneRemovesTheLine shows with its 20 from the top side.
INSTANTIATE_TEST_SUITE_P(
    Summary, ParagraphBorder,
    ::testing::Values(
        summary("BottomSingle", "border-bottom-width: 1px; border-bottom-style: solid", 0x28, 15),
        summary("MixedStylesGiveSingle",
                "border-left-width: 1pt; border-left-style: solid; border-right-width: 2pt; "
                "border-right-style: double",
                0x1 | 0x2 | 0x20, 20),
        summary("DoubleLine", "border-top-width: 3pt; border-top-style: double", 0x44, 60),
        summary("AllSidesFromTheShorthand", "border: 1px solid red", 0xF | 0x20, 15),
        // A width without a style draws no line but decides the side.
        summary("WidthWithoutStyle", "border-top-width: 2px", -1, 0),
        // A style without a width decides nothing.
        summary("StyleWithoutWidth", "border-top-style: solid", -1, -1),
        summary("NoneDecidesWithWidthZero", "border-top-style: none", -1, 0),
        summary("LaterNoneRemovesTheLine",
                "border-left: 2pt solid; border-left-style: none; border-top: 1pt solid",
                0x4 | 0x20, 20),
        summary("SmallestWidthIsCommon", "border-left: 3pt solid; border-right: 1pt dashed",
                0x1 | 0x2 | 0x20, 20)),
    [](const auto& info) { return std::string(info.param.label); });

// In a width longhand the keywords mean the widths the border shorthands
// give them (2, 4 and 6 pixels), whatever their letter case.
INSTANTIATE_TEST_SUITE_P(
    WidthKeywords, ParagraphBorder,
    ::testing::Values(
        summary("Medium", "border-top-width: medium; border-top-style: solid", 0x24, 60),
        summary("MediumLikeTheShorthand", "border-top: medium solid", 0x24, 60),
        summary("Thin", "border-bottom-width: thin; border-bottom-style: solid", 0x28, 30),
        summary("Thick", "border-left-width: thick; border-left-style: double", 0x41, 90),
        summary("AnyLetterCase", "border-right-width: MEDIUM; border-right-style: solid", 0x22,
                60),
        summary("KeywordWithoutStyle", "border-top-width: thick", -1, 0),
        summary("UnitsAsBefore", "border-top-width: 2pt; border-top-style: solid", 0x24, 40),
        summary("EmsAsBefore", "border-top-width: 1em; border-top-style: solid", -1, 0)),
    [](const auto& info) { return std::string(info.param.label); });

// ---- BoxFrame -----------------------------------------------------------------

struct FrameCase {
  // Becomes part of the test name, so it must be unique in the suite and hold only letters, digits
  // and underscores.
  const char* label;
  std::string declarations;  // of a table cell
  std::vector<Field> fields; // over the defaults below; offsets into the frame
};

// Lets a failure print the label instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FrameCase& c) { return os << c.label; }

// Builds the 84 bytes from zeros, then the defaults, then the case's fields, so a case lists only
// what differs.
Bytes expectedFrame(const std::vector<Field>& fields) {
  Bytes frame(84, 0);
  // Writes the low byte first: 0x50000000 at offset 16 puts 0x50 at offset 19. A value of -1 with
  // width 2 gives FF FF, and at() throws if a field would run past the frame.
  auto put = [&](size_t offset, int width, int64_t value) {
    for (int i = 0; i < width; ++i)
      frame.at(offset + static_cast<size_t>(i)) =
          static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
  };
  put(8, 2, 30);           // padding left
  put(12, 2, 30);          // padding right
  put(16, 4, 0x50000000);  // no background
  // Has to come after the defaults so that {8, 2, 40} replaces the 30 there.
  for (const Field& f : fields) put(f.offset, f.width, f.value);
  return frame;
}

class BoxFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BoxFrame, FollowsTheDisplayEntry) {
  const auto out = importCss("td { display: table-cell; " + GetParam().declarations + " }");
  ASSERT_EQ(out.status, 0);
  const Record& td = out.only();
  // Stops before front(), which is undefined on an empty list.
  ASSERT_FALSE(td.attributes.empty());
  const Attribute& display = td.attributes.front();
  EXPECT_EQ(display.tag, 1u);
  // The frame accounts for 84 of these bytes; the other 16 belong to the entry around it.
  EXPECT_EQ(display.size, 100u);
  EXPECT_EQ(display.value, 19u);
  EXPECT_EQ(display.payload.bytes(), expectedFrame(GetParam().fields));
}

// Stored for the sides left open once at least one side is decided. If no side is decided, all
// four widths stay 0 and no border bit is set.
constexpr int64_t kUndecided = -1;

// Sides run left, top, right, bottom here, unlike the paragraph summary, where right is 0x2 and
// top is 0x4. The word at offset 80 tells which fields were given: 0xF for border widths, 0xF0 for
// padding, 0xF00 for border colours, 0x1000 for the background and 0x2000 for vertical alignment.
// A right padding alone thus sets 0x40. Padding in em is unusable and puts the side back to its
// default without a bit.
INSTANTIATE_TEST_SUITE_P(
    Frames, BoxFrame,
    ::testing::Values(
        FrameCase{"Defaults", "color: red", {}},
        FrameCase{"OneSideNamed", "border-left-width: 1px; border-left-style: solid",
                  {{0, 2, 15}, {2, 2, kUndecided}, {4, 2, kUndecided}, {6, 2, kUndecided},
                   {80, 4, 0x1}}},
        FrameCase{"WidthKeywordOnOneSide", "border-left-width: Thick; border-left-style: solid",
                  {{0, 2, 90}, {2, 2, kUndecided}, {4, 2, kUndecided}, {6, 2, kUndecided},
                   {80, 4, 0x1}}},
        FrameCase{"PaddingAndMiddle", "padding: 2pt; vertical-align: middle",
                  {{8, 2, 40}, {10, 2, 40}, {12, 2, 40}, {14, 2, 40}, {20, 1, 1},
                   {80, 4, 0xF0 | 0x2000}}},
        FrameCase{"EmPaddingKeepsTheDefault", "padding-left: 2em", {}},
        FrameCase{"LaterUnusablePaddingResets", "padding-top: 3pt; padding-top: 1em", {}},
        FrameCase{"VerticalAlignTopAndBottom", "vertical-align: bottom",
                  {{20, 1, 2}, {80, 4, 0x2000}}},
        FrameCase{"VerticalAlignBaselineIgnored", "vertical-align: baseline", {}},
        FrameCase{"Background", "background-color: #010203",
                  {{16, 4, 0x030201}, {80, 4, 0x1000}}},
        FrameCase{"AllSidesFromTheShorthand", "border: 2px solid #00ff00",
                  {{0, 2, 30}, {2, 2, 30}, {4, 2, 30}, {6, 2, 30}, {32, 4, 0x00FF00},
                   {36, 4, 0x00FF00}, {40, 4, 0x00FF00}, {44, 4, 0x00FF00},
                   {80, 4, 0xF | 0xF00}}},
        // A colour alone decides no side, so nothing of the borders is stored.
        FrameCase{"ColourWithoutWidthIgnored", "border-top-color: red", {}},
        FrameCase{"WidthWithoutStyleIsZero", "border-top-width: 1px; border-top-color: red",
                  {{0, 2, kUndecided}, {2, 2, 0}, {4, 2, kUndecided}, {6, 2, kUndecided},
                   {36, 4, 0xFF}, {80, 4, 0x2 | 0x200}}},
        // A colour part that passes the quick test but does not parse is -1.
        FrameCase{"UnparseableColourIsMinusOne",
                  "border-left-width: 1px; border-left-color: rgbxyz",
                  {{0, 2, 0}, {2, 2, kUndecided}, {4, 2, kUndecided}, {6, 2, kUndecided},
                   {32, 4, 0xFFFFFFFF}, {80, 4, 0x1 | 0x100}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The frame's entry has to come first, with the entries for margin and float behind it; the margin
// of 1pt is stored as 20.
TEST(BoxFrame, BoxAttributesFollowTheFrame) {
  const auto out = importCss("td { display: table-cell; margin-left: 1pt; float: right }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.only().tags(), (std::vector<uint32_t>{1, 4, 19}));
  EXPECT_EQ(out.only().fixed.i16(152), 20);
}

// Border or padding declarations are enough to give a style a frame when it names no display.
TEST(BoxFrame, TriggeredFrameOfAStyleWithoutDisplay) {
  const auto out = importCss("p { border-style: solid; padding-right: 1px }");
  ASSERT_EQ(out.status, 0);
  const Attribute& display = out.only().attributes.at(0);
  EXPECT_EQ(display.size, 100u);
  EXPECT_EQ(display.value, 19u);
  // Styles without widths decide no side: only the padding is stored.
  EXPECT_EQ(display.payload.bytes(), expectedFrame({{12, 2, 15}, {80, 4, 0x40}}));
}

// In a block style the same border would give sides 0x28 and width 15. Here both fields stay 0 and
// both mask bits, kSides and kWidth, stay clear, because the border belongs to the frame.
TEST(BoxFrame, FramedStyleGetsNoParagraphBorder) {
  const auto out = importCss("tr { display: table-row; border-bottom: 1px solid }");
  ASSERT_EQ(out.status, 0);
  const Record& tr = out.only();
  EXPECT_EQ(tr.fixed.u16(164), 0);
  EXPECT_EQ(tr.fixed.u16(166), 0);
  EXPECT_EQ(tr.fixed.u32(252) & (0x80 | 0x100), 0u);
}

}  // namespace
}  // namespace import_test
