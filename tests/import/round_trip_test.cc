// Import, hand the records to export inside a host document block, and see
// what of the style sheet comes back as CSS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cssfilter/cssfilter.h"
#include "import_outcome.h"
#include "support/document_builder.h"

namespace import_test {
namespace {

using cssfilter::testing::DocumentBuilder;
using cssfilter::testing::StyleBuilder;

// The status starts at a value other than 0, so a result that was never filled in cannot pass for
// success.
struct ExportResult {
  uint16_t status = 0xFFFF;
  std::string css;
};

// The imported records, fixed parts as they are (the builder sets length
// and name length itself; export reads no attribute entry).
ExportResult exportRecords(const Block& block) {
  DocumentBuilder builder;
  for (const Record& r : block.records) {
    StyleBuilder style(r.name, r.fixed.u16(4));
    for (size_t offset = 0; offset < 274; ++offset) style.set8(offset, r.fixed.u8(offset));
    // What remains after the fixed part and the name with its terminator is the room of the
    // attribute entries. A record of 300 bytes named "h1" leaves 300 - 274 - 6 = 20.
    style.trailer(r.raw.size() - 274 - 2 * (r.name.size() + 1));
    builder.style(style);
  }
  const auto image = builder.build();

  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE, image.bytes.size());
  // A moveable block has no address until it is locked.
  std::memcpy(GlobalLock(document), image.bytes.data(), image.bytes.size());
  GlobalUnlock(document);
  HGLOBAL text = nullptr;
  uint32_t count = 0;
  ExportResult result;
  result.status = VQ_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &count);
  // The text is read and freed only on success, and its length comes from count, not from a
  // terminator.
  if (result.status == 0) {
    result.css.assign(static_cast<const char*>(GlobalLock(text)), count);
    GlobalUnlock(text);
    GlobalFree(text);
  }
  GlobalFree(document);
  return result;
}

// A failed import is reported with its style sheet, but the export still runs on whatever was
// decoded.
ExportResult roundTrip(const std::string& css) {
  const auto imported = importCss(css);
  EXPECT_EQ(imported.status, 0) << css;
  return exportRecords(imported.block);
}

// Matches a whole declaration, from its line start to the semicolon. "color: red" is therefore not
// found inside "background-color: red", nor "margin: 12pt" in a longer margin list.
bool hasDeclaration(const std::string& css, const std::string& declaration) {
  return css.find("\r\n\t" + declaration + ";") != std::string::npos;
}

// Widows and orphans are not in the sheet: they come back as 2 because import fills in that
// default for a paragraph.
TEST(RoundTrip, WorkedExampleKeepsFaceSizeWeightAndColour) {
  const auto out = roundTrip("h1 { font: bold 14pt Arial; color: #336699 }");
  ASSERT_EQ(out.status, 0);
  // A match at position 0 means that the text starts with the selector.
  EXPECT_EQ(out.css.rfind("h1 {", 0), 0u) << out.css;
  for (const char* d : {"font-family: 'Arial'", "font-size: 14pt", "font-weight: bold",
                        "color: #336699", "widows: 2", "orphans: 2"}) {
    EXPECT_TRUE(hasDeclaration(out.css, d)) << d << " missing from\n" << out.css;
  }
}

// The four margins return as one shorthand in the order top, right, bottom, left. The right one
// was not given and comes back as 0pt, and 1in is 72pt.
TEST(RoundTrip, ParagraphMetricsComeBackInPoints) {
  const auto out = roundTrip(
      "p.note { text-align: center; margin-top: 12pt; margin-bottom: 6pt; margin-left: 1in; "
      "line-height: 150% }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.css.rfind("p.note {", 0), 0u) << out.css;
  for (const char* d : {"text-align: center", "margin: 12pt 0pt 6pt 72pt", "line-height: 150%"}) {
    EXPECT_TRUE(hasDeclaration(out.css, d)) << d << " missing from\n" << out.css;
  }
}

// The whole text is compared, so any font, size or paragraph default that slipped into a character
// style would fail here, as would a change to the space before the semicolon after "underline".
TEST(RoundTrip, CharacterStyleKeepsOnlyItsMarkedAttributes) {
  const auto out =
      roundTrip("em { display: inline; font-style: italic; text-decoration: underline }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.css, "em {\r\n\tfont-style: italic;\r\n\ttext-decoration: underline ;\r\n}\r\n");
}

// Three widths stand for top, right and left together, and bottom, so only the bottom border has a
// width. The colour was not given and comes back as black.
TEST(RoundTrip, ParagraphBorderBecomesBorderDeclarations) {
  const auto out = roundTrip("h2 { display: block; border-bottom: 1px solid }");
  ASSERT_EQ(out.status, 0);
  for (const char* d : {"border-color: black", "border-style: solid",
                        "border-width: 0px 0px 1px"}) {
    EXPECT_TRUE(hasDeclaration(out.css, d)) << d << " missing from\n" << out.css;
  }
}

// The colour also tells the rules apart: blue belongs to h1, red to the paragraph rule inside the
// block.
TEST(RoundTrip, RuleAfterAnAtRuleBlockCanBeExported) {
  // The "}" that closes the at-rule's block is no part of the next name.
  const auto out = roundTrip("@media print { p { color: red } } h1 { color: blue }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.css.rfind("h1 {", 0), 0u) << out.css;
  EXPECT_TRUE(hasDeclaration(out.css, "color: #0000FF")) << out.css;
}

// Import accepts the selector, as roundTrip() checks; the status 11 is that of the export.
TEST(RoundTrip, IdSelectorCannotBeExported) {
  // "#" is one of the characters an exported style name may not hold.
  EXPECT_EQ(roundTrip("#main { color: red }").status, 11);
}

}  // namespace
}  // namespace import_test
