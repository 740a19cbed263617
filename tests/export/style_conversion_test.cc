// One host style record in, its CSS rule out: the declarations, their order
// and the exact number, colour and side forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "export/css_text.h"
#include "export/export_harness.h"
#include "support/document_builder.h"
#include "support/host_platform.h"

namespace cssfilter::testing {
namespace {

namespace at = record_at;

// What every paragraph style says when nothing else is set: the alignment,
// the margins and first-line indent, and the italic flag (a paragraph style
// converts all its character attributes).
const std::vector<std::string> kPlainParagraph = {
    "text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt", "font-style: normal"};

// Takes head by value, so kPlainParagraph can be passed and stays unchanged. The tail goes behind
// it, which suits declarations such as color that follow font-style; one that belongs further
// forward needs the list written out.
std::vector<std::string> withDecls(std::vector<std::string> head,
                                   const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Exports a document with this single style and returns the text, which is empty when the style
// yields no rule. A caller that passes status takes over the check; otherwise anything but success
// fails the test here.
std::string exportOne(const StyleBuilder& style, uint16_t* status = nullptr) {
  DocumentImage doc = DocumentBuilder().style(style).build();
  ExportOutcome outcome = exportToBlock(doc);
  if (status != nullptr) *status = outcome.status;
  else EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  return outcome.text;
}

struct ConversionCase {
  const char* what;
  StyleBuilder style;
  // The whole expected output, not just a part of it; empty when the style gives no rule.
  std::string css;
};

// Lengths in a record are twips, 20 to the point: 240 gives 12pt, 1 gives 0.05pt and -32768 gives
// -1638.4pt. Margins come out as top, right, bottom, left. Font sizes are stored negative, so -230
// is 11.5pt. In the line spacing the top bit means an exact height, so 0x80F0 is 240 twips or
// 12pt, while 150 without it is 150%.
TEST(StyleConversion, RecordsBecomeRulesWithTheirDeclarationsInOrder) {
  // The two top flag bits choose the alignment: 0 left, 0x4000 right, 0x8000 center, 0xC000
  // justify. Flags 0x20, 0x40 and 0x80 ask for 2, 3 and 4 widow lines, and two of them together
  // give two pairs. A character style converts only what its mask marks, so the italic of "em" is
  // dropped. A paragraph style needs no mask: text colour 0 comes out as black. In a marked
  // character style a zero weight or size is left out, which can leave no rule at all.
  const std::vector<ConversionCase> cases = {
      {"heading: alignment, spacing, line height, size and weight",
       StyleBuilder(u"Heading 1")
           .set16(at::kFlags, 0x8000)
           .set16(at::kSpaceBefore, 240)
           .set16(at::kSpaceAfter, 120)
           .set16(at::kLineSpacing, 100)
           .set32(at::kCharMask, 0x6)
           .set16(at::kFontSize, static_cast<uint16_t>(-320))
           .set16(at::kWeight, 700),
       cssRule("Heading_1", {"text-align: center", "margin: 12pt 0pt 6pt 0pt",
                             "text-indent: 0pt", "line-height: 100%", "font-size: 16pt",
                             "font-weight: bold", "font-style: normal"})},
      {"body has no margin and no text-indent", StyleBuilder(u"body"),
       cssRule("body", {"text-align: left", "font-style: normal"})},
      {"body in any letter case", StyleBuilder(u"BoDY"),
       cssRule("BoDY", {"text-align: left", "font-style: normal"})},
      {"a longer name that starts with body is not body", StyleBuilder(u"bodyx"),
       cssRule("bodyx", kPlainParagraph)},
      {"a plain paragraph style", StyleBuilder(u"p"), cssRule("p", kPlainParagraph)},
      {"blanks become underscores", StyleBuilder(u"x y  z"), cssRule("x_y__z", kPlainParagraph)},
      {"a name outside the code page", StyleBuilder(u"caf\u00e9 \u4e2d"),
       cssRule("caf\xe9_?", kPlainParagraph)},
      {"right alignment and all three break flags",
       StyleBuilder(u"p").set16(at::kFlags, 0x4000 | 0x1 | 0x8 | 0x10),
       cssRule("p", withDecls({"text-align: right", "page-break-inside: avoid",
                               "page-break-after: avoid", "page-break-before: always"},
                              {"margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                               "font-style: normal"}))},
      {"widow control of 2 and of 4 lines give two pairs",
       StyleBuilder(u"p").set16(at::kFlags, 0xC000 | 0x20 | 0x80),
       cssRule("p", {"text-align: justify", "widows: 2", "orphans: 2", "widows: 4",
                     "orphans: 4", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                     "font-style: normal"})},
      {"widow control of 3 lines", StyleBuilder(u"p").set16(at::kFlags, 0x40),
       cssRule("p", {"text-align: left", "widows: 3", "orphans: 3", "margin: 0pt 0pt 0pt 0pt",
                     "text-indent: 0pt", "font-style: normal"})},
      {"margins in points: halves, twentieths and negatives",
       StyleBuilder(u"p")
           .set16(at::kSpaceBefore, 1)
           .set16(at::kRightIndent, 30)
           .set16(at::kSpaceAfter, 32767)
           .set16(at::kLeftIndent, static_cast<uint16_t>(-90))
           .set16(at::kFirstLine, static_cast<uint16_t>(-32768)),
       cssRule("p", {"text-align: left", "margin: 0.05pt 1.5pt 1638.35pt -4.5pt",
                     "text-indent: -1638.4pt", "font-style: normal"})},
      {"exact line height in points", StyleBuilder(u"p").set16(at::kLineSpacing, 0x80F0),
       cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                     "line-height: 12pt", "font-style: normal"})},
      {"proportional line height in percent", StyleBuilder(u"p").set16(at::kLineSpacing, 150),
       cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                     "line-height: 150%", "font-style: normal"})},
      {"double border on left and top",
       StyleBuilder(u"p")
           .set16(at::kBorder, 0x0045)
           .set16(at::kBorderWidth, 30)
           .set16(at::kBorderDistance, 40),
       cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                     "border-color: black", "border-style: double",
                     "border-width: 2px 0px 0px 2px", "padding: 2pt 0pt 0pt 2pt",
                     "font-style: normal"})},
      {"single border all round, no distance",
       StyleBuilder(u"p").set16(at::kBorder, 0x002F).set16(at::kBorderWidth, 15),
       cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                     "border-color: black", "border-style: solid", "border-width: 1px",
                     "padding: 0pt", "font-style: normal"})},
      {"line style bits without a side give no border",
       StyleBuilder(u"p").set16(at::kBorder, 0x0060).set16(at::kBorderWidth, 15),
       cssRule("p", kPlainParagraph)},
      {"a bullet list with a square bullet",
       StyleBuilder(u"li").set16(at::kNumbering, 2).set8(at::kBullet, 127),
       cssRule("li", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                      "list-style-type: square", "list-style-position: inside",
                      "font-style: normal"})},
      {"a hanging letter list keeps its first-line indent",
       StyleBuilder(u"ol").set16(at::kNumbering, 4).set16(at::kFirstLine,
                                                           static_cast<uint16_t>(-360)),
       cssRule("ol", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: -18pt",
                      "list-style-type: lower-alpha", "list-style-position: outside",
                      "font-style: normal"})},
      {"text colour 0 on a paragraph style is black", StyleBuilder(u"p").set32(at::kTextColor, 0),
       cssRule("p", withDecls(kPlainParagraph, {"color: #000000"}))},
      {"colours: red in the low byte, high byte ignored",
       StyleBuilder(u"p").set32(at::kTextColor, 0x000000FF).set32(at::kBackground, 0x12336699),
       cssRule("p", withDecls(kPlainParagraph, {"color: #FF0000", "background-color: #996633"}))},
      {"reset background colour is not given",
       StyleBuilder(u"s", 2).set32(at::kCharMask, 0x180).set32(at::kBackground, 0x80000000)
           .set32(at::kTextColor, 0x00ABCDEF),
       cssRule("s", {"color: #EFCDAB"})},
      {"character style: only what its mask marks",
       StyleBuilder(u"em", 2)
           .set32(at::kCharMask, 0x2 | 0x4)
           .set16(at::kFontSize, static_cast<uint16_t>(-230))
           .set16(at::kWeight, 400)
           .set8(at::kItalic, 1)
           .set32(at::kTextColor, 0),
       cssRule("em", {"font-size: 11.5pt", "font-weight: normal"})},
      {"character style marking italic off", StyleBuilder(u"em", 2).set32(at::kCharMask, 0x8),
       cssRule("em", {"font-style: normal"})},
      {"character style marking underline off", StyleBuilder(u"u", 2).set32(at::kCharMask, 0x10),
       cssRule("u", {"text-decoration: none"})},
      {"underline keeps its trailing blank",
       StyleBuilder(u"u", 2).set32(at::kCharMask, 0x30).set8(at::kUnderline, 1),
       cssRule("u", {"text-decoration: underline "})},
      {"underline and line-through together",
       StyleBuilder(u"u", 2).set32(at::kCharMask, 0x30).set8(at::kUnderline, 1)
           .set8(at::kLineThrough, 2),
       cssRule("u", {"text-decoration: underline line-through"})},
      {"line-through on a paragraph style",
       StyleBuilder(u"p").set8(at::kLineThrough, 1),
       cssRule("p", withDecls(kPlainParagraph, {"text-decoration: line-through"}))},
      {"a face name of 32 bytes has no terminator",
       StyleBuilder(u"f", 2).set32(at::kCharMask, 0x1)
           .face("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"),
       cssRule("f", {"font-family: 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef'"})},
      {"a zero weight and size are not given",
       StyleBuilder(u"c", 2).set32(at::kCharMask, 0x2 | 0x4 | 0x1),
       ""},
  };
  // Colours hold red in the low byte, so 0x12336699 reads 99, 66, 33 and becomes #996633, with the
  // 0x12 dropped. In the border word the low four bits are the sides and 0x40 makes the line
  // double: 0x45 is a double line on left (1) and top (4), while 0x60 names no side and gives no
  // border. The 40-letter face name is cut to 32: the 26 capitals and a to f.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exportOne(c.style), c.css);
  }
}

// Side bits are 1 left, 2 right, 4 top and 8 bottom, and values are written top, right, bottom,
// left. They are shortened as CSS allows: one value if the four agree, two if top equals bottom
// and left equals right, three if only left equals right, otherwise four. 0xD has everything but
// right and needs "2px 0px 2px 2px"; 0x7 lacks only bottom and gets by with "2px 2px 0px".
TEST(StyleConversion, SidePatternsForBorderWidthAndPadding) {
  // Width 30 twips is 2 pixels at 96 dpi, distance 40 twips is 2 points.
  const struct {
    uint16_t sides;
    const char* width;
    const char* padding;
  } cases[] = {
      {0xF, "2px", "2pt"},
      {0xC, "2px 0px", "2pt 0pt"},
      {0x3, "0px 2px", "0pt 2pt"},
      {0x4, "2px 0px 0px", "2pt 0pt 0pt"},
      {0x8, "0px 0px 2px", "0pt 0pt 2pt"},
      {0x7, "2px 2px 0px", "2pt 2pt 0pt"},
      {0xB, "0px 2px 2px", "0pt 2pt 2pt"},
      {0x1, "0px 0px 0px 2px", "0pt 0pt 0pt 2pt"},
      {0x2, "0px 2px 0px 0px", "0pt 2pt 0pt 0pt"},
      {0x6, "2px 2px 0px 0px", "2pt 2pt 0pt 0pt"},
      {0xD, "2px 0px 2px 2px", "2pt 0pt 2pt 2pt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sides);
    // No line style bits are set beside the sides, which gives a solid line.
    std::string css = exportOne(StyleBuilder(u"p")
                                    .set16(at::kBorder, c.sides)
                                    .set16(at::kBorderWidth, 30)
                                    .set16(at::kBorderDistance, 40));
    // The full rule is compared, so a side pattern that disturbed another declaration would show.
    // The margin keeps its four values even when they are equal; the shortening is for border
    // width and padding.
    EXPECT_EQ(css, cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt",
                                 "text-indent: 0pt", "border-color: black",
                                 "border-style: solid", std::string("border-width: ") + c.width,
                                 std::string("padding: ") + c.padding, "font-style: normal"}));
  }
}

// Pixels are twips * dpi / 1440, rounded to the nearest. At 96 dpi 22 twips are 1.47 and give 1px,
// 23 are 1.53 and give 2px. At 120 dpi 18 twips are exactly 1.5 and go up to 2px. A width of 0 is
// still written, as 0px.
TEST(StyleConversion, BorderWidthUsesTheScreenResolution) {
  const struct {
    int dpi;
    uint16_t twips;
    const char* width;
  } cases[] = {
      {96, 15, "1px"}, {96, 20, "1px"}, {96, 22, "1px"}, {96, 23, "2px"},
      {120, 15, "1px"}, {120, 18, "2px"}, {144, 1440, "144px"}, {96, 0, "0px"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.twips) + " twips");
#if defined(_WIN32)
    // Only our own platform layer lets a test choose the resolution; on
    // Windows the rows for the screen's real resolution run.
    if (c.dpi != systemScreenDpi()) continue;
#else
    // The setting holds for the whole process, not for one export.
    cssfilter_platform_set_screen_dpi(c.dpi);
#endif
    // With the four sides set the width is a single value, so a row needs to name just one number.
    std::string css =
        exportOne(StyleBuilder(u"p").set16(at::kBorder, 0xF).set16(at::kBorderWidth, c.twips));
    // The tab and the semicolon tie the match to a complete declaration: "1px" does not match "1px
    // 0px", nor the end of a longer number.
    EXPECT_NE(css.find(std::string("\tborder-width: ") + c.width + ";"), std::string::npos)
        << css;
  }
#if !defined(_WIN32)
  // Put back because other tests in this program count on 96 dpi, such as the side patterns with
  // 30 twips as 2px.
  cssfilter_platform_set_screen_dpi(96);
#endif
}

// The bullet character matters for numbering 2 and 9 only: 111 is a circle, 127 a square, and both
// 0xB7 and 0 give a disc. With numbering 3 the bullet 127 is ignored and the type stays decimal; 4
// to 7 are the letter and roman forms.
TEST(StyleConversion, ListStyleTypeByNumberingAndBullet) {
  const struct {
    uint16_t numbering;
    uint8_t bullet;
    const char* type;
  } cases[] = {
      {2, 0xB7, "disc"},   {2, 111, "circle"},     {2, 127, "square"},
      {2, 0, "disc"},      {3, 127, "decimal"},    {4, 0, "lower-alpha"},
      {5, 0, "upper-alpha"}, {6, 0, "upper-roman"}, {7, 0, "lower-roman"},
      {9, 111, "circle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numbering);
    std::string css =
        exportOne(StyleBuilder(u"p").set16(at::kNumbering, c.numbering).set8(at::kBullet, c.bullet));
    // Only this declaration is looked for; the list position, which depends on the first-line
    // indent, is covered by the record cases above.
    EXPECT_NE(css.find(std::string("\tlist-style-type: ") + c.type + ";"), std::string::npos)
        << css;
  }
}

TEST(StyleConversion, CharacterStyleWithFaceAndItalicIsExactText) {
  std::string css = exportOne(
      StyleBuilder(u"Emphasis", 2).set32(at::kCharMask, 0x1 | 0x8).face("Courier New")
          .set8(at::kItalic, 1));
  // Spelled out byte by byte instead of built with cssRule, so the layout with its CR LF ends, the
  // tab and the closing brace is checked independently of that helper.
  EXPECT_EQ(css,
            "Emphasis {\r\n\tfont-family: 'Courier New';\r\n\tfont-style: italic;\r\n}\r\n");
}

TEST(StyleConversion, CharacterStyleWithoutMarkedAttributesGivesNoRule) {
  // Italic and a face are set but the mask is left alone: for a character style the values do not
  // count until they are marked.
  DocumentImage doc = DocumentBuilder()
                          .style(StyleBuilder(u"quiet", 2).set8(at::kItalic, 1).face("Arial"))
                          .build();
  ExportOutcome outcome = exportToBlock(doc);
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.text, "");
  // A success with no text still writes its count, so 0 replaces the marker that a failure would
  // leave.
  EXPECT_EQ(outcome.byteCount, 0u);
}

// One bad name fails the whole export, even behind a good style: the rule for "fine" is not handed
// over.
TEST(StyleConversion, NamesThatCannotBeSelectorsFailTheExport) {
  for (const char16_t* name : {u"a/b", u"#x", u"a{", u"}", u"mail@host", u"back\\slash"}) {
    // The trace is the length of the name, because the wide text itself does not print readably;
    // "#x" and "a{" both show as 2.
    SCOPED_TRACE(std::u16string(name).size());
    // A character style with mask 0 would yield no declaration at all.
    DocumentImage doc = DocumentBuilder()
                            .style(StyleBuilder(u"fine"))
                            .style(StyleBuilder(name, 2))
                            .build();
    ExportOutcome outcome = exportToBlock(doc);
    EXPECT_EQ(outcome.status, CSSFILTER_STATUS_BAD_NAME);
    // The harness starts the result location with a marker handle, so this also catches a null
    // written on failure.
    EXPECT_FALSE(outcome.resultWritten);
    EXPECT_EQ(outcome.byteCount, 0xDEADBEEFu);
  }
}

// Names are converted through the ANSI code page as the system converts:
// best-fit look-alikes where it has them, "?" elsewhere, the same bytes on
// every system; a space (the ideographic one's look-alike too) becomes "_".
TEST(StyleConversion, NamesOutsideTheCodePageTakeTheirLookAlikes) {
  // The selectors are single bytes of the code page, not UTF-8: the euro sign is 0x80 and e with
  // acute is 0xE9. The blank is replaced after the conversion, since U+3000 first has to become a
  // space before it can turn into "_".
  const struct {
    const char16_t* name;
    const char* selector;
  } cases[] = {
      {u"\u0100bc", "Abc"},
      {u"\uFF21\uFF42", "Ab"},
      {u"a\u3000b", "a_b"},
      {u"\u4E2D\u00E9", "?\xE9"},
      {u"\u20AC", "\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    // Mask 0x8 with italic off leaves exactly one fixed declaration, so the rows differ in the
    // selector alone.
    EXPECT_EQ(exportOne(StyleBuilder(c.name, 2).set32(at::kCharMask, 0x8)),
              std::string(c.selector) + " {\r\n\tfont-style: normal;\r\n}\r\n");
  }
}

TEST(StyleConversion, TwoRulesFollowEachOtherDirectly) {
  // The styles differ in name and italic, so a swapped order or a repeated rule would change the
  // text.
  DocumentImage doc = DocumentBuilder()
                          .style(StyleBuilder(u"a", 2).set32(at::kCharMask, 0x8))
                          .style(StyleBuilder(u"b", 2).set32(at::kCharMask, 0x8).set8(at::kItalic, 1))
                          .build();
  ExportOutcome outcome = exportToBlock(doc);
  // The second selector starts right behind the CR LF of the first rule, with no blank line
  // between them.
  EXPECT_EQ(outcome.text,
            "a {\r\n\tfont-style: normal;\r\n}\r\nb {\r\n\tfont-style: italic;\r\n}\r\n");
  // Both leave out the terminator: each rule is a one-letter name and 29 more bytes, so both are
  // 60 while the block holds 61.
  EXPECT_EQ(outcome.byteCount, outcome.text.size());
}

}  // namespace
}  // namespace cssfilter::testing
