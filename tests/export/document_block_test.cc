// The document block: header validation, the walk over the leading
// sections to the style table, and every way a block can lie about its own
// extent.  A malformed block gives status 1 and is never read outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "export/css_text.h"
#include "export/export_harness.h"
#include "support/document_builder.h"

namespace cssfilter::testing {
namespace {

namespace at = record_at;

// A character style whose whole rule is short and known.
StyleBuilder italic(const std::u16string& name) {
  return StyleBuilder(name, 2).set32(at::kCharMask, 0x8).set8(at::kItalic, 1);
}
std::string italicRule(const std::string& name) { return cssRule(name, {"font-style: italic"}); }

uint16_t exportStatus(DocumentImage doc) { return exportToBlock(doc).status; }

TEST(DocumentHeader, VersionAndSectionFields) {
  const struct {
    const char* what;
    uint16_t version;
    uint16_t namedCount;  // 0xFFFF: as built
    uint32_t firstNamed;  // 0: as built
    uint16_t status;
  } cases[] = {
      {"lowest version", 900, 0xFFFF, 0, CSSFILTER_STATUS_OK},
      {"highest version", 2000, 0xFFFF, 0, CSSFILTER_STATUS_OK},
      {"version too old", 899, 0xFFFF, 0, CSSFILTER_STATUS_BAD_INPUT},
      {"version 0", 0, 0xFFFF, 0, CSSFILTER_STATUS_BAD_INPUT},
      {"version too new", 2001, 0xFFFF, 0, CSSFILTER_STATUS_VERSION},
      {"too new wins over no sections", 2001, 0, 0, CSSFILTER_STATUS_VERSION},
      {"too new wins over a bad first section", 0xFFFF, 0xFFFF, 3, CSSFILTER_STATUS_VERSION},
      {"no named sections", 1000, 0, 0, CSSFILTER_STATUS_BAD_INPUT},
      {"first named section inside the header", 1000, 0xFFFF, 13, CSSFILTER_STATUS_BAD_INPUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentImage doc = DocumentBuilder().version(c.version).style(italic(u"i")).build();
    if (c.namedCount != 0xFFFF) doc.setU16(2, c.namedCount);
    if (c.firstNamed != 0) doc.setU32(4, c.firstNamed);
    ExportOutcome outcome = exportToBlock(doc);
    EXPECT_EQ(outcome.status, c.status);
    if (c.status == CSSFILTER_STATUS_OK) EXPECT_EQ(outcome.text, italicRule("i"));
    else EXPECT_FALSE(outcome.resultWritten);
  }
}

TEST(DocumentHeader, MissingTinyAndForeignBlocks) {
  HGLOBAL result = nullptr;
  uint32_t count = 7;
  EXPECT_EQ(VQ_Export(nullptr, INVALID_HANDLE_VALUE, &result, nullptr, &count),
            CSSFILTER_STATUS_BAD_INPUT);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(count, 7u);

  // A block of exactly the header's size is too small even with a valid header.
  DocumentImage doc = DocumentBuilder().build();
  for (size_t size : {size_t{14}, size_t{13}, size_t{1}}) {
    SCOPED_TRACE(size);
    DocumentImage cut = doc;
    cut.truncateTo(size);
    EXPECT_EQ(exportStatus(cut), CSSFILTER_STATUS_BAD_INPUT);
  }

  // A handle that names no live block fails to lock: bad input, not a crash.
  HGLOBAL stale = makeDocumentBlock(DocumentBuilder().style(italic(u"i")).build());
  GlobalFree(stale);
  EXPECT_EQ(VQ_Export(stale, INVALID_HANDLE_VALUE, &result, nullptr, &count),
            CSSFILTER_STATUS_BAD_INPUT);
  int notABlock = 0;
  EXPECT_EQ(VQ_Export(&notABlock, INVALID_HANDLE_VALUE, &result, nullptr, &count),
            CSSFILTER_STATUS_BAD_INPUT);
  EXPECT_EQ(result, nullptr);
}

TEST(DocumentWalk, StepsOverNamedSections) {
  // 10 + 2*5 + 20 = 40 bytes, then 10 + 0 + 0, then 10 + 2*1 + 7.
  DocumentImage doc = DocumentBuilder()
                          .namedSection(u"Fonts", 20)
                          .namedSection(u"", 0)
                          .namedSection(u"X", 7)
                          .style(italic(u"i"))
                          .build();
  ASSERT_EQ(doc.styleSection, 14u + 40 + 10 + 19);
  ExportOutcome outcome = exportToBlock(doc);
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.text, italicRule("i"));
}

TEST(DocumentWalk, NamedSectionOfAnotherTypeIsMalformed) {
  DocumentImage doc =
      DocumentBuilder().namedSection(u"A", 2).namedSection(u"B", 2, 3).style(italic(u"i")).build();
  EXPECT_EQ(exportStatus(doc), CSSFILTER_STATUS_BAD_INPUT);
}

TEST(DocumentWalk, FixedHeadSectionsReplaceTheNamedOnes) {
  // The named section of type 3 is not examined once fixed-head sections
  // exist; they are 36 + d bytes each.
  DocumentImage doc = DocumentBuilder()
                          .namedSection(u"Odd", 4, 3)
                          .fixedHeadSection(0)
                          .fixedHeadSection(100)
                          .fixedHeadSection(1)
                          .style(italic(u"i"))
                          .build();
  ExportOutcome outcome = exportToBlock(doc);
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.text, italicRule("i"));
}

TEST(DocumentWalk, DocumentsWithoutStyles) {
  const struct {
    const char* what;
    size_t records;
    uint32_t sectionSize;  // 0: as built
    bool zeroCount;
  } cases[] = {
      {"no records at all", 0, 0, false},
      {"section size 48 hides the records", 2, 48, false},
      {"section size 49, record count 0", 2, 49, true},
      {"section size 0", 1, 0xFFFFFFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder;
    for (size_t i = 0; i < c.records; ++i) builder.style(italic(u"i"));
    if (c.sectionSize == 0xFFFFFFFF) builder.styleSectionSize(0);
    else if (c.sectionSize != 0) builder.styleSectionSize(c.sectionSize);
    DocumentImage doc = builder.build();
    if (c.zeroCount) doc.setU16(doc.tableHeader + 32, 0);
    ExportOutcome outcome = exportToBlock(doc);
    EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
    EXPECT_EQ(outcome.text, "");
    EXPECT_EQ(outcome.blockSize, 1u);
    EXPECT_TRUE(outcome.terminated);
    EXPECT_EQ(outcome.byteCount, 0u);
  }
}

TEST(DocumentWalk, RecordsAreSteppedByTheirOwnLength) {
  // Areas behind the table header, names of different lengths and
  // attribute bytes behind the names.
  DocumentImage doc = DocumentBuilder()
                          .tableAreas(6, 11)
                          .style(italic(u"p"))
                          .style(italic(u"a longer name").trailer(100))
                          .style(StyleBuilder(u"", 2).trailer(17))  // unnamed
                          .style(italic(u"last").trailer(20))
                          .build();
  ASSERT_EQ(doc.records[1] - doc.records[0], 278u);  // 274 + "p" and its terminator
  ASSERT_EQ(doc.recordU16(0, at::kNameBytes), 4u);
  ASSERT_EQ(doc.recordU16(2, at::kNameBytes), 2u);
  ExportOutcome outcome = exportToBlock(doc);
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.text, italicRule("p") + italicRule("a_longer_name") + italicRule("last"));
}

// Every structure that claims more bytes than the block has.
TEST(DocumentWalk, StructuresReachingPastTheBlockAreMalformed) {
  using Damage = void (*)(DocumentImage&);
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"first named section past the end",
       [](DocumentImage& d) { d.setU32(4, static_cast<uint32_t>(d.bytes.size())); }},
      {"first named section far past the end", [](DocumentImage& d) { d.setU32(4, 0xFFFFFFF0); }},
      {"named section data past the end", [](DocumentImage& d) { d.setU32(14 + 12, 0xFFFFFFFF); }},
      {"named section name past the end", [](DocumentImage& d) { d.setU16(14, 0xFFFF); }},
      {"more named sections than the block holds", [](DocumentImage& d) { d.setU16(2, 50); }},
      {"fixed-head sections past the end",
       [](DocumentImage& d) {
         d.setU16(8, 1);
         d.setU32(10, static_cast<uint32_t>(d.bytes.size() - 20));
       }},
      {"fixed-head data past the end",
       [](DocumentImage& d) {
         d.setU16(8, 1);
         d.setU32(10, 14);
         d.setU32(14 + 22, 0xFFFFFFDB);
       }},
      {"table areas past the end", [](DocumentImage& d) { d.setU16(d.tableHeader + 28, 0xFFFF); }},
      {"table header size past the end", [](DocumentImage& d) { d.setU16(d.tableHeader, 0xFFFF); }},
      {"more records than the block holds",
       [](DocumentImage& d) { d.setU16(d.tableHeader + 32, 3); }},
      {"record length past the end",
       [](DocumentImage& d) { d.setU32(d.records[1], d.recordU32(1, 0) + 1); }},
      {"record length 0 would never advance", [](DocumentImage& d) { d.setU32(d.records[0], 0); }},
      {"record length below the fixed part",
       [](DocumentImage& d) { d.setU32(d.records[1], 273); }},
      {"record length huge", [](DocumentImage& d) { d.setU32(d.records[0], 0xFFFFFFFF); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentImage doc = DocumentBuilder().style(italic(u"a")).style(italic(u"b")).build();
    c.damage(doc);
    ExportOutcome outcome = exportToBlock(doc);
    EXPECT_EQ(outcome.status, CSSFILTER_STATUS_BAD_INPUT);
    EXPECT_FALSE(outcome.resultWritten);
  }
}

// A named record must hold its name's terminator; an unnamed one (name byte
// length 2 or less) is skipped without its name being read, so it need not,
// even as a parent.  The trailer bytes are never 0, so a record without
// terminator holds no NUL behind its name.
TEST(DocumentWalk, OnlyNamedRecordsNeedTheirNameTerminator) {
  const struct {
    const char* what;
    StyleBuilder record;
    uint16_t status;
  } cases[] = {
      {"named, last of the block", italic(u"abc").withoutTerminator(), CSSFILTER_STATUS_BAD_INPUT},
      {"named, attribute bytes behind", italic(u"abc").withoutTerminator().trailer(16),
       CSSFILTER_STATUS_BAD_INPUT},
      {"named with byte length 3", italic(u"x").withoutTerminator().nameBytes(3),
       CSSFILTER_STATUS_BAD_INPUT},
      {"unnamed, the fixed part alone",
       StyleBuilder(u"", 2).withoutTerminator().nameBytes(0), CSSFILTER_STATUS_OK},
      {"unnamed with byte length 1", StyleBuilder(u"", 2).withoutTerminator().nameBytes(1),
       CSSFILTER_STATUS_OK},
      {"unnamed with byte length 2, attribute bytes behind",
       StyleBuilder(u"", 2).withoutTerminator().nameBytes(2).trailer(21), CSSFILTER_STATUS_OK},
      {"unnamed, units but no terminator", italic(u"zz").withoutTerminator().nameBytes(2),
       CSSFILTER_STATUS_OK},
      // A claim longer than the record is harmless while the name ends inside.
      {"named, byte length past the record", italic(u"ok").nameBytes(5000), CSSFILTER_STATUS_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool last : {false, true}) {
      SCOPED_TRACE(last ? "last record" : "first record");
      DocumentBuilder builder;
      if (last) builder.style(italic(u"b"));
      builder.style(c.record);
      if (!last) builder.style(italic(u"b"));
      DocumentImage doc = builder.build();
      ExportOutcome outcome = exportToBlock(doc);
      EXPECT_EQ(outcome.status, c.status);
      if (c.status != CSSFILTER_STATUS_OK) continue;
      const std::string named = c.record.bytes()[246] > 2 ? italicRule("ok") : "";
      EXPECT_EQ(outcome.text, last ? italicRule("b") + named : named + italicRule("b"));
    }
  }
}

TEST(DocumentWalk, NamedRecordsOfEveryLengthNeedTheirTerminator) {
  for (size_t units = 1; units <= 40; ++units) {
    SCOPED_TRACE(units);
    const std::u16string name(units, u'n');
    const std::string ascii(units, 'n');
    DocumentImage doc = DocumentBuilder().style(italic(name)).build();
    EXPECT_EQ(exportToBlock(doc).text, italicRule(ascii));
    // The byte length claims the terminator that the record lacks.
    const auto length = static_cast<uint16_t>(2 * (units + 1));
    EXPECT_EQ(exportStatus(
                  DocumentBuilder().style(italic(name).withoutTerminator().nameBytes(length)).build()),
              CSSFILTER_STATUS_BAD_INPUT);
  }
}

TEST(DocumentWalk, UnnamedParentWithoutTerminatorIsComparedWith) {
  // The unnamed record at position 2 is the parent of "child": the italic
  // flag they share is reset, which leaves the child no declaration and so
  // no rule.
  DocumentImage doc = DocumentBuilder()
                          .style(italic(u"first"))
                          .style(italic(u"").withoutTerminator().nameBytes(0))
                          .style(italic(u"child").set16(at::kParent, 2))
                          .build();
  ASSERT_EQ(doc.recordU32(1, at::kLength), 274u);
  ExportOutcome outcome = exportToBlock(doc);
  EXPECT_EQ(outcome.status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(outcome.text, italicRule("first"));
}

TEST(DocumentWalk, EveryTruncationIsMalformed) {
  // The last record ends exactly at the end of the block, so every shorter
  // block cuts some structure that the walk must read.
  DocumentImage full = DocumentBuilder()
                           .namedSection(u"Sec", 6)
                           .style(italic(u"a"))
                           .style(italic(u"bb").trailer(16))
                           .build();
  for (size_t size = 15; size < full.bytes.size(); ++size) {
    DocumentImage cut = full;
    cut.truncateTo(size);
    ASSERT_EQ(exportStatus(cut), CSSFILTER_STATUS_BAD_INPUT) << "size " << size;
  }
}

TEST(DocumentWalk, MalformedTableChangesNoRecord) {
  // Record 2 repeats its parent's italic flag, record 3 is broken: the whole
  // table is checked before the comparison resets anything.
  DocumentImage doc = DocumentBuilder()
                          .style(italic(u"first"))
                          .style(italic(u"parent"))
                          .style(italic(u"child").set16(at::kParent, 2))
                          .style(italic(u"broken"))
                          .build();
  doc.setU32(doc.records[3], 10);
  const std::vector<uint8_t> before = doc.bytes;
  EXPECT_EQ(exportToBlock(doc).status, CSSFILTER_STATUS_BAD_INPUT);
  EXPECT_EQ(doc.bytes, before);
}

}  // namespace
}  // namespace cssfilter::testing
