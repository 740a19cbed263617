// Which records become rules, and how a record is compared with its parent
// style in place before it is converted.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "export/css_text.h"
#include "export/export_harness.h"
#include "support/document_builder.h"

namespace cssfilter::testing {
namespace {

namespace at = record_at;

// What a paragraph style still writes once its compared fields are reset. These declarations
// appear even at their zero values, so a child equal to its parent still gives a rule. The colour
// line is left to the cases that use the list, which append it themselves.
const std::vector<std::string> kPlainParagraph = {
    "text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt", "font-style: normal"};

// Type 2 is a character style, which writes an attribute when its mask bit is set, so the italic
// byte needs bit 0x8 beside it. A caller that sets kCharMask again replaces the whole mask and has
// to repeat that bit, as 0xA (0x8 | 0x2) does for italic plus size.
StyleBuilder italic(const std::u16string& name) {
  return StyleBuilder(name, 2).set32(at::kCharMask, 0x8).set8(at::kItalic, 1);
}

// The document comes in by non-const reference because the export resets fields in the caller's
// own records, and several tests read those fields afterwards.
std::string exportText(DocumentImage& doc) {
  ExportOutcome outcome = exportToBlock(doc);
  // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
  // function that returns a string.
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  return outcome.text;
}

// The type 0 and type 3 records carry an italic that would give a rule if they were taken, so
// their absence comes from the type and not from having nothing to write.
TEST(StyleSelection, NormalStyleUnnamedAndOtherTypesAreLeftOut) {
  // The paragraph style's parent is the first record, so it is not compared
  // although its values equal the skipped "[NORMAL]".
  DocumentImage doc = DocumentBuilder()
                          .style(StyleBuilder(u"[NORMAL]").set16(at::kFlags, 0x8000))
                          .style(StyleBuilder(u"p").set16(at::kParent, 1).set16(at::kFlags, 0x8000))
                          .style(StyleBuilder(u"", 1))
                          .style(italic(u"type0").set16(at::kType, 0))
                          .style(italic(u"type3").set16(at::kType, 3))
                          .style(italic(u"i"))
                          .build();
  EXPECT_EQ(exportText(doc),
            cssRule("p", {"text-align: center", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                          "font-style: normal"}) +
                cssRule("i", {"font-style: italic"}));
}

// The skipped record stands second, so it is found by its name and not by its place. The next
// "[NORMAL]" becomes an ordinary rule, and "[NORMAL]x" shows that the whole name has to match.
TEST(StyleSelection, OnlyTheFirstNormalStyleInAnyLetterCaseIsSkipped) {
  const std::pair<const char*, const char16_t*> spellings[] = {
      {"[NORMAL]", u"[NORMAL]"}, {"[normal]", u"[normal]"}, {"[Normal]", u"[Normal]"}};
  for (const auto& [label, first] : spellings) {
    SCOPED_TRACE(label);
    DocumentImage doc = DocumentBuilder()
                            .style(italic(u"a"))
                            .style(italic(first))
                            .style(italic(u"[NORMAL]"))
                            .style(italic(u"[NORMAL]x"))
                            .build();
    EXPECT_EQ(exportText(doc), cssRule("a", {"font-style: italic"}) +
                                   cssRule("[NORMAL]", {"font-style: italic"}) +
                                   cssRule("[NORMAL]x", {"font-style: italic"}));
  }
}

// Parent numbers count from 1 while doc.records counts from 0: parent 2 is "base" at records[1],
// and "c" is records[2]. "[NORMAL]" stands in front because a parent that is the first record is
// not compared with. Of the child's mask 0x8B, the shared 0x83 (0x1 face, 0x2 size, 0x80 text
// colour) is cleared and 0x8, the italic, remains.
TEST(ParentComparison, RepeatedCharacterAttributesAreLeftOut) {
  DocumentImage doc =
      DocumentBuilder()
          .style(StyleBuilder(u"[NORMAL]"))
          .style(StyleBuilder(u"base", 2)
                     .set32(at::kCharMask, 0x83)
                     .face("Arial")
                     .set16(at::kFontSize, static_cast<uint16_t>(-240))
                     .set32(at::kTextColor, 0x0000FF))
          .style(StyleBuilder(u"c", 2)
                     .set16(at::kParent, 2)
                     .set32(at::kCharMask, 0x8B)
                     .set32(at::kParaMask, 0x12345)
                     .face("Arial")
                     .set16(at::kFontSize, static_cast<uint16_t>(-240))
                     .set32(at::kTextColor, 0x0000FF)
                     .set8(at::kItalic, 1))
          .build();
  // Sizes are in twentieths of a point with the sign dropped, so -240 gives 12pt. Colours hold red
  // in the low byte, so 0x0000FF gives #FF0000.
  EXPECT_EQ(exportText(doc),
            cssRule("base", {"font-family: 'Arial'", "font-size: 12pt", "color: #FF0000"}) +
                cssRule("c", {"font-style: italic"}));

  // The host finds the reset fields in its own block.
  EXPECT_EQ(doc.recordU32(2, at::kCharMask), 0x8u);
  // The comparison of a character style leaves the paragraph mask as the host wrote it.
  EXPECT_EQ(doc.recordU32(2, at::kParaMask), 0x12345u);
  EXPECT_EQ(doc.recordU16(2, at::kFontSize), 0u);
  EXPECT_EQ(doc.recordU32(2, at::kTextColor), 0u);
  // The reset value of the background is 0x80000000 and not 0, since 0 would be a real colour,
  // black.
  EXPECT_EQ(doc.recordU32(2, at::kBackground), 0x80000000u);
  // Numbering is reset to 1, unlike the size and text colour, which go to 0.
  EXPECT_EQ(doc.recordU16(2, at::kNumbering), 1u);
  // The whole field is cleared, not just its first byte, so no tail of the old name stays behind.
  // The wide field below is twice as long because its 32 units take two bytes each.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(doc.u8(doc.records[2] + at::kFaceAnsi + i), 0) << i;
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(doc.u8(doc.records[2] + at::kFaceWide + i), 0) << i;
  // The parent itself is untouched.
  EXPECT_EQ(doc.recordU32(1, at::kCharMask), 0x83u);
  EXPECT_EQ(doc.u8(doc.records[1] + at::kFaceAnsi), 'A');
}

// A character style drops a reset colour along with its mask bit, but a paragraph style writes the
// value itself, and 0 is black. The face and size vanish because an empty name and a size of 0
// write no declaration.
TEST(ParentComparison, ParagraphStyleStillWritesItsResetTextColour) {
  DocumentImage doc = DocumentBuilder()
                          .style(StyleBuilder(u"first"))
                          .style(StyleBuilder(u"pbase")
                                     .face("Arial")
                                     .set16(at::kFontSize, static_cast<uint16_t>(-240))
                                     .set32(at::kTextColor, 0x0000FF))
                          .style(StyleBuilder(u"pc")
                                     .set16(at::kParent, 2)
                                     .face("Arial")
                                     .set16(at::kFontSize, static_cast<uint16_t>(-240))
                                     .set32(at::kTextColor, 0x0000FF))
                          .build();
  // "pc" is the last record, so the text from its name to the end is exactly its rule. If the rule
  // were absent, substr would throw on npos and fail the test.
  std::string text = exportText(doc);
  EXPECT_EQ(text.substr(text.find("pc {")),
            cssRule("pc", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                           "font-style: normal", "color: #000000"}));
}

// Each child is compared with record 2. Fields are judged one at a time: in the indent case the
// equal 200 is reset to 0, while 60 against 40 stays and gives 60 / 20 = 3pt as the bottom margin.
// Line spacing has a further rule: 100 differs from the parent's 120 and so survives the
// comparison, yet it is dropped because the style has a parent to be compared with.
TEST(ParentComparison, ParagraphFieldsLineSpacingAndNumbering) {
  const struct {
    const char* what;
    StyleBuilder parent;
    StyleBuilder child;
    // Without the colour line, which the loop adds to every case.
    std::vector<std::string> childDecls;
  } cases[] = {
      {"equal flags: left aligned, no breaks",
       StyleBuilder(u"parent").set16(at::kFlags, 0x8000 | 0x20 | 0x10),
       StyleBuilder(u"child").set16(at::kFlags, 0x8000 | 0x20 | 0x10), kPlainParagraph},
      {"different flags stay",
       StyleBuilder(u"parent").set16(at::kFlags, 0x8000),
       StyleBuilder(u"child").set16(at::kFlags, 0x4000),
       {"text-align: right", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
        "font-style: normal"}},
      {"single spacing left over is dropped",
       StyleBuilder(u"parent").set16(at::kLineSpacing, 120),
       StyleBuilder(u"child").set16(at::kLineSpacing, 100), kPlainParagraph},
      {"equal numbering gives no list",
       StyleBuilder(u"parent").set16(at::kNumbering, 3).set16(at::kWord214, 1),
       StyleBuilder(u"child").set16(at::kNumbering, 3).set16(at::kWord214, 1), kPlainParagraph},
      {"indents compared field by field",
       StyleBuilder(u"parent").set16(at::kLeftIndent, 200).set16(at::kSpaceAfter, 40),
       StyleBuilder(u"child").set16(at::kLeftIndent, 200).set16(at::kSpaceAfter, 60),
       {"text-align: left", "margin: 0pt 0pt 3pt 0pt", "text-indent: 0pt",
        "font-style: normal"}},
      {"equal border fields",
       StyleBuilder(u"parent").set16(at::kBorder, 0xF).set16(at::kBorderWidth, 30),
       StyleBuilder(u"child").set16(at::kBorder, 0xF).set16(at::kBorderWidth, 30),
       kPlainParagraph},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases are const, so the child is copied before its parent number is set. "first" takes
    // up record 1 and makes the parent record 2, which is open to comparison.
    DocumentImage doc = DocumentBuilder()
                            .style(StyleBuilder(u"first"))
                            .style(c.parent)
                            .style(StyleBuilder(c.child).set16(at::kParent, 2))
                            .build();
    std::string text = exportText(doc);
    size_t child = text.find("child {");
    // Has to stop here on a miss, because substr below would throw on npos.
    ASSERT_NE(child, std::string::npos) << text;
    // Both text colours are "not given"; equal, the child's is reset to 0,
    // which a paragraph style writes as black.
    std::vector<std::string> expected = c.childDecls;
    expected.push_back("color: #000000");
    EXPECT_EQ(text.substr(child), cssRule("child", expected));
  }
}

// The counterpart of the "single spacing left over" case: the same 100 is written as line-height
// when no parent is compared with.
TEST(ParentComparison, LineSpacingOf100WithoutParentIsKept) {
  DocumentImage doc = DocumentBuilder().style(StyleBuilder(u"p").set16(at::kLineSpacing, 100)).build();
  EXPECT_EQ(exportText(doc), cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt",
                                           "text-indent: 0pt", "line-height: 100%",
                                           "font-style: normal"}));
}

// All three records are italic, so any comparison would clear the child's italic. The table has
// records 1 to 3, which makes 4 the first number beyond it.
TEST(ParentComparison, NoComparisonWithBodyFirstRecordOrAMissingParent) {
  const struct {
    const char* what;
    std::u16string parentName;
    // Signed so that a negative parent can be listed; the cast stores -3 as 0xFFFD in the 16-bit
    // field.
    int16_t parentField;
  } cases[] = {
      {"parent named body", u"body", 2}, {"parent named Body", u"Body", 2},
      {"parent named BODY", u"BODY", 2}, {"parent is the first record", u"x", 1},
      {"no parent", u"x", 0},            {"negative parent", u"x", -3},
      {"parent beyond the table", u"x", 4}, {"parent far beyond the table", u"x", 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentImage doc = DocumentBuilder()
                            .style(italic(u"first"))
                            .style(italic(c.parentName))
                            .style(italic(u"child").set16(at::kParent,
                                                          static_cast<uint16_t>(c.parentField)))
                            .build();
    std::string text = exportText(doc);
    EXPECT_NE(text.find(cssRule("child", {"font-style: italic"})), std::string::npos) << text;
    // The mask is checked as well as the text, since the reset would show in the host's block.
    EXPECT_EQ(doc.recordU32(2, at::kCharMask), 0x8u);
  }
}

// The exemption needs the whole name "body": a longer name, a shorter one and one with a trailing
// space are all compared with.
TEST(ParentComparison, ParentWhoseNameOnlyStartsWithBodyIsComparedWith) {
  for (const char16_t* name : {u"bodyguard", u"bod", u"body "}) {
    DocumentImage doc = DocumentBuilder()
                            .style(italic(u"first"))
                            .style(italic(name))
                            .style(italic(u"child").set16(at::kParent, 2))
                            .build();
    // The text is dropped because the reset fields tell the result; the call still checks the
    // status.
    exportText(doc);
    EXPECT_EQ(doc.recordU32(2, at::kCharMask), 0u);
    EXPECT_EQ(doc.u8(doc.records[2] + at::kItalic), 0);
  }
}

// Being left out of the output does not matter for the comparison. c1 shares its italic with the
// unnamed record 2 and keeps its size, 0xFF10 = -240 or 12pt. c2 shares that size with record 3,
// of type 3, and keeps its italic.
TEST(ParentComparison, SkippedRecordsStillServeAsParents) {
  DocumentImage doc =
      DocumentBuilder()
          .style(italic(u"first"))
          .style(italic(u""))                                            // 2: unnamed
          .style(StyleBuilder(u"odd", 3).set16(at::kFontSize, 0xFF10))  // 3: type 3
          .style(italic(u"c1").set16(at::kParent, 2).set32(at::kCharMask, 0xA)
                     .set16(at::kFontSize, 0xFF10))
          .style(italic(u"c2").set16(at::kParent, 3).set32(at::kCharMask, 0xA)
                     .set16(at::kFontSize, 0xFF10))
          .build();
  EXPECT_EQ(exportText(doc), cssRule("first", {"font-style: italic"}) +
                                 cssRule("c1", {"font-size: 12pt"}) +
                                 cssRule("c2", {"font-style: italic"}));
}

// The record is compared with itself, so every compared field is equal and gets reset. It sits at
// records[1] and names itself by the number 2. The face name fills all 32 bytes, which leaves no
// terminator to stop at.
TEST(ParentComparison, RecordThatIsItsOwnParentLosesEveryComparedField) {
  DocumentImage doc = DocumentBuilder()
                          .style(StyleBuilder(u"first"))
                          .style(StyleBuilder(u"self")
                                     .set16(at::kParent, 2)
                                     .set16(at::kFlags, 0x8020)
                                     .face("A face name of thirty-two bytes!")
                                     .set32(at::kCharMask, 0x1FF)
                                     .set16(at::kFontSize, static_cast<uint16_t>(-240))
                                     .set16(at::kWeight, 700)
                                     .set8(at::kUnderline, 1)
                                     .set32(at::kTextColor, 0xFF)
                                     .set32(at::kBackground, 0xFF00)
                                     .set16(at::kLeftIndent, 100)
                                     .set16(at::kLineSpacing, 150)
                                     .set16(at::kBorder, 0xF)
                                     .set16(at::kBorderWidth, 20)
                                     .set16(at::kNumbering, 3)
                                     .set16(at::kWord214, 1)
                                     .set16(at::kWord217, 2)
                                     .set16(at::kWord221, 3)
                                     .set16(at::kWord223, 32)
                                     .set8(at::kBullet, 0xB7)
                                     .set16(at::kWord226, 0xFFFF))
                          .build();
  std::string text = exportText(doc);
  // Same result as a plain paragraph style whose colour was reset: the zero colour is written as
  // black, while border, list, background and line height are gone.
  EXPECT_EQ(text.substr(text.find("self {")),
            cssRule("self", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                             "font-style: normal", "color: #000000"}));
  EXPECT_EQ(doc.recordU32(1, at::kCharMask), 0x40u);  // only the unlisted bit survives
  EXPECT_EQ(doc.recordU16(1, at::kNumbering), 1u);
  EXPECT_EQ(doc.recordU32(1, at::kBackground), 0x80000000u);
  EXPECT_EQ(doc.u8(doc.records[1] + at::kBullet), 0);
  for (size_t word : {at::kWord214, at::kWord217, at::kWord221, at::kWord223, at::kWord226}) {
    EXPECT_EQ(doc.recordU16(1, word), 0u) << word;
  }
  // A name without a terminator must still be cleared to its last byte.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(doc.u8(doc.records[1] + at::kFaceAnsi + i), 0) << i;
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(doc.u8(doc.records[1] + at::kFaceWide + i), 0) << i;
}

TEST(ParentComparison, ParentsAreComparedInTheFormAnEarlierStepLeftThem) {
  // A (2) has parent B (3); C (4) has parent A.  A loses its italic to B
  // before C is compared with it, so C keeps its italic.
  auto sized = [](const std::u16string& name, uint16_t size) {
    // 0xA joins the italic bit 0x8 that italic() sets with the size bit 0x2.
    return italic(name).set32(at::kCharMask, 0xA).set16(at::kFontSize, size);
  };
  // 0xFEE8 is -280, or 14pt, and 0xFF10 is -240, or 12pt. A and B therefore share the italic but
  // not the size, and C and A start out equal in both.
  DocumentImage forward = DocumentBuilder()
                              .style(italic(u"first"))
                              .style(sized(u"A", 0xFEE8).set16(at::kParent, 3))
                              .style(sized(u"B", 0xFF10))
                              .style(sized(u"C", 0xFEE8).set16(at::kParent, 2))
                              .build();
  EXPECT_EQ(exportText(forward), cssRule("first", {"font-style: italic"}) +
                                     cssRule("A", {"font-size: 14pt"}) +
                                     cssRule("B", {"font-size: 12pt", "font-style: italic"}) +
                                     cssRule("C", {"font-style: italic"}));

  // With C before A, C meets A as the host wrote it and loses both fields.
  DocumentImage backward = DocumentBuilder()
                               .style(italic(u"first"))
                               .style(sized(u"C", 0xFEE8).set16(at::kParent, 3))
                               .style(sized(u"A", 0xFEE8).set16(at::kParent, 4))
                               .style(sized(u"B", 0xFF10))
                               .build();
  // C has no rule at all, because a character style with no attribute left writes none. Reordering
  // the records or the comparison steps therefore changes the output.
  EXPECT_EQ(exportText(backward), cssRule("first", {"font-style: italic"}) +
                                      cssRule("A", {"font-size: 14pt"}) +
                                      cssRule("B", {"font-size: 12pt", "font-style: italic"}));
}

TEST(ParentComparison, FaceNamesCompareWithinTheirThirtyTwoBytes) {
  // Both names fill the field without a terminator; the bytes behind the
  // field differ and must not take part.
  const std::string face = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
  // Byte 60 is 'x' in one record and 'y' in the other. A comparison that ran on in search of a
  // terminator would find the names different, and C would write its font-family too.
  DocumentImage doc = DocumentBuilder()
                          .style(italic(u"first"))
                          .style(StyleBuilder(u"P", 2).set32(at::kCharMask, 0x1).face(face)
                                     .set8(60, 'x'))
                          .style(StyleBuilder(u"C", 2).set32(at::kCharMask, 0x9).face(face)
                                     .set8(at::kItalic, 1).set8(60, 'y').set16(at::kParent, 2))
                          .build();
  EXPECT_EQ(exportText(doc), cssRule("first", {"font-style: italic"}) +
                                 cssRule("P", {"font-family: '" + face + "'"}) +
                                 cssRule("C", {"font-style: italic"}));
}

// The child is compared and reset before the '/' in the fourth name makes the export fail, and the
// failure does not put the old values back. A host cannot count on an unchanged block after an
// error.
TEST(ParentComparison, ResetsMadeBeforeAFailureStayInTheBlock) {
  DocumentImage doc = DocumentBuilder()
                          .style(italic(u"first"))
                          .style(italic(u"parent"))
                          .style(italic(u"child").set16(at::kParent, 2))
                          .style(italic(u"bad/name"))
                          .build();
  // Calls exportToBlock directly because exportText expects an OK status.
  EXPECT_EQ(exportToBlock(doc).status, CSSFILTER_STATUS_BAD_NAME);
  EXPECT_EQ(doc.u8(doc.records[2] + at::kItalic), 0);
  EXPECT_EQ(doc.recordU32(2, at::kCharMask), 0u);
}

}  // namespace
}  // namespace cssfilter::testing
