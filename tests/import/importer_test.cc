// The import call as a host makes it: status codes, the block and its
// header, text forms, record naming and the batching of records.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cssfilter/cssfilter.h"
#include "import_outcome.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace import_test {
namespace {

void putU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void putU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The record that `NAME { color: red }` gives, written from the layout:
// paragraph style, red text, no background, widow control of 2 lines and the
// numbering word at 214.
Bytes colorRedRecord(const std::string& name) {
  const size_t nameBytes = 2 * (name.size() + 1);
  Bytes r(274 + nameBytes, 0);
  putU32(r, 0, static_cast<uint32_t>(r.size()));
  putU16(r, 4, 1);
  putU32(r, 142, 0x000000FF);
  putU32(r, 146, 0x50000000);
  putU16(r, 150, 0x0020);
  putU16(r, 214, 1);
  putU16(r, 246, static_cast<uint16_t>(nameBytes));
  putU32(r, 248, 0x80);
  putU32(r, 252, 0x101000);
  for (size_t i = 0; i < name.size(); ++i) r[274 + 2 * i] = static_cast<uint8_t>(name[i]);
  return r;
}

Bytes blockOf(const std::vector<Bytes>& records) {
  Bytes block(12, 0);
  for (const auto& r : records) block.insert(block.end(), r.begin(), r.end());
  putU32(block, 0, static_cast<uint32_t>(block.size()));
  putU32(block, 4, 12);
  putU32(block, 8, static_cast<uint32_t>(records.size()));
  return block;
}

TEST(ImportWorkedExample, BoldArialHeadingMatchesTheLayoutByteForByte) {
  const auto out = importCss("h1 { font: bold 14pt Arial; color: #336699 }");
  ASSERT_EQ(out.status, 0);
  ASSERT_TRUE(out.stored);

  Bytes record(280, 0);
  putU32(record, 0, 280);            // record length: fixed part + "h1" + NUL
  putU16(record, 4, 1);              // paragraph style
  putU16(record, 10, 0xFEE8);        // -280: 14pt in twips, negated
  putU16(record, 18, 700);           // bold
  std::memcpy(&record[28], "Arial", 5);
  const char16_t wide[] = u"Arial";
  for (int i = 0; i < 5; ++i) putU16(record, 76 + 2 * i, wide[i]);
  putU32(record, 142, 0x00996633);   // #336699 with blue in the high byte
  putU32(record, 146, 0x50000000);   // no background
  putU16(record, 150, 0x0020);       // widow and orphan control, 2 lines
  putU16(record, 214, 1);
  putU16(record, 246, 6);
  putU32(record, 248, 0x1 | 0x2 | 0x4 | 0x80);
  putU32(record, 252, 0x1000 | 0x100000);
  record[274] = 'h';
  record[276] = '1';
  EXPECT_EQ(out.bytes, blockOf({record}));

  const Record& h1 = out.only();
  EXPECT_EQ(h1.asciiName, "h1");
  EXPECT_EQ(h1.fixed.i16(10), -280);
  EXPECT_EQ(h1.fixed.u32(142), 0x996633u);
  EXPECT_TRUE(h1.attributes.empty());
}

TEST(ImportBlock, OneRuleGivesHeaderAndOneRecordBackToBack) {
  const auto out = importCss("p { color: red }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, blockOf({colorRedRecord("p")}));
  EXPECT_EQ(out.block.totalSize, 12u + 278u);
  EXPECT_EQ(out.only().fixed.u16(246), 4);
}

TEST(ImportBlock, SpaceAfterTheCommaIsASelector) {
  const auto out = importCss(", { color: red }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, blockOf({colorRedRecord(" ")}));
}

TEST(ImportBlock, RulesWithoutSelectorsGiveTheBareHeader) {
  // The prelude "," holds only an empty piece: a rule with no selector.
  const auto out = importCss(",{ color: red }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, (Bytes{12, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}));
}

// ---- Status codes -------------------------------------------------------------

struct StatusCase {
  const char* label;
  const char* text;  // null for a null text pointer
  uint16_t status;
};

// Printed by its label: GoogleTest would otherwise dump the struct's bytes,
// padding included.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.label; }

class ImportStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ImportStatus, FailsWithItsCodeAndStoresNothing) {
  const auto out = importText(GetParam().text);
  EXPECT_EQ(out.status, GetParam().status);
  EXPECT_FALSE(out.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ImportStatus,
    ::testing::Values(StatusCase{"NullText", nullptr, 1}, StatusCase{"EmptyText", "", 1},
                      StatusCase{"HtmlDocument", "<HTML><body>p { color: red }</body>", 9},
                      StatusCase{"Doctype", "<!DOCTYPE html> p { color: red }", 9},
                      StatusCase{"OnlyWhiteSpace", " \t\r\n ", 9},
                      StatusCase{"OnlyAComment", "/* p { color: red } */", 9},
                      StatusCase{"AtRuleOnly", "@import url(x.css);", 9},
                      StatusCase{"PreludeWithoutBlock", "p {", 9},
                      StatusCase{"EmptyBlock", "p { }", 9}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ImportStatus, HtmlTestDoesNotSkipLeadingWhiteSpace) {
  EXPECT_EQ(importCss(" <html> p { color: red }").status, 0);
}

TEST(ImportStatus, ByteOrderMarkAloneIsRefused) {
  for (bool bigEndian : {false, true}) {
    const Bytes text = utf16Text("", bigEndian);
    const auto out = importText(text.data());
    EXPECT_EQ(out.status, 9) << "big endian " << bigEndian;
    EXPECT_FALSE(out.stored);
  }
}

#if !defined(_WIN32)
// Pages the test maps itself, so that a pointer is unreadable or read-only.
class GuardPages : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    base_ = static_cast<uint8_t*>(p);
    // The second page can be neither read nor written.
    ASSERT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
  }
  void TearDown() override { munmap(base_, 2 * page_); }
  uint8_t* noAccess() const { return base_ + page_; }
  // Writes text so that it ends exactly at the unreadable page.
  const char* atEndOfPage(const std::string& text) const {
    uint8_t* at = base_ + page_ - text.size();
    std::memcpy(at, text.data(), text.size());
    return reinterpret_cast<const char*>(at);
  }
  size_t page_ = 0;
  uint8_t* base_ = nullptr;
};

TEST_F(GuardPages, ResultLocationMustBeReadableAndWritable) {
  EXPECT_EQ(VQ_Import(nullptr, nullptr, "p { color: red }", nullptr, nullptr, nullptr), 9);
  EXPECT_EQ(VQ_Import(nullptr, nullptr, "p { color: red }", reinterpret_cast<HGLOBAL*>(noAccess()),
                      nullptr, nullptr),
            9);
  ASSERT_EQ(mprotect(base_, page_, PROT_READ), 0);
  EXPECT_EQ(VQ_Import(nullptr, nullptr, "p { color: red }", reinterpret_cast<HGLOBAL*>(base_),
                      nullptr, nullptr),
            9);
  ASSERT_EQ(mprotect(base_, page_, PROT_READ | PROT_WRITE), 0);
}

TEST_F(GuardPages, ResultLocationIsCheckedBeforeTheText) {
  // An empty text alone is status 1; with no usable result location the
  // call is refused first.
  EXPECT_EQ(VQ_Import(nullptr, nullptr, "", nullptr, nullptr, nullptr), 9);
}

TEST_F(GuardPages, UnreadableTextIsBadInput) {
  HGLOBAL slot = nullptr;
  EXPECT_EQ(VQ_Import(nullptr, nullptr, noAccess(), &slot, nullptr, nullptr), 1);
  // A text whose terminator lies beyond a readable range.
  EXPECT_EQ(VQ_Import(nullptr, nullptr, atEndOfPage("p { color: red }"), &slot, nullptr, nullptr),
            1);
  EXPECT_EQ(VQ_Import(nullptr, nullptr, atEndOfPage("p"), &slot, nullptr, nullptr), 1);
  // The same for UTF-16: the terminating NUL unit is missing.
  Bytes unterminated = utf16Text("p { color: red }", false);
  unterminated.resize(unterminated.size() - 2);
  EXPECT_EQ(VQ_Import(nullptr, nullptr,
                      atEndOfPage(std::string(unterminated.begin(), unterminated.end())), &slot,
                      nullptr, nullptr),
            1);
  EXPECT_EQ(slot, nullptr);
}

TEST_F(GuardPages, TextEndingRightBeforeAnUnreadablePageIsRead) {
  HGLOBAL slot = nullptr;
  const std::string css("p { color: red }", sizeof("p { color: red }"));  // with its NUL
  ASSERT_EQ(VQ_Import(nullptr, nullptr, atEndOfPage(css), &slot, nullptr, nullptr), 0);
  const Block block = decodeBlock(blockBytes(slot));
  GlobalFree(slot);
  EXPECT_EQ(block.raw, blockOf({colorRedRecord("p")}));
}

#endif  // !_WIN32

// ---- Text forms ---------------------------------------------------------------

TEST(ImportText, Utf16InEitherByteOrderReadsLikeTheAnsiText) {
  const std::string css = "h1, p.note { font-weight: bold; margin-left: 1in }";
  const auto ansi = importCss(css);
  ASSERT_EQ(ansi.status, 0);
  for (bool bigEndian : {false, true}) {
    const Bytes text = utf16Text(css, bigEndian);
    const auto wide = importText(text.data());
    ASSERT_EQ(wide.status, 0) << "big endian " << bigEndian;
    EXPECT_EQ(wide.bytes, ansi.bytes) << "big endian " << bigEndian;
  }
}

TEST(ImportText, Utf16TextNeedNotBeAligned) {
  const Bytes text = utf16Text("p { color: red }", false);
  Bytes shifted(1, 0xAA);
  shifted.insert(shifted.end(), text.begin(), text.end());
  const auto out = importText(shifted.data() + 1);
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, blockOf({colorRedRecord("p")}));
}

// UTF-16 text is read through the ANSI code page as the system converts:
// a character outside 1252 becomes its best-fit look-alike where the system
// has one, else "?", so names and lengths are the same on every system.
TEST(ImportText, Utf16CharactersOutsideTheCodePageTakeTheirLookAlikes) {
  const std::u16string css =
      u"\u0100\uFF42 { color: red } \u4E2D\u00E9 { font-family: \u03C0\u3000x }";
  Bytes text = {0xFF, 0xFE};
  for (const char16_t unit : css + u'\0') {
    text.push_back(static_cast<uint8_t>(unit));
    text.push_back(static_cast<uint8_t>(unit >> 8));
  }
  const auto out = importText(text.data());
  ASSERT_EQ(out.status, 0);
  ASSERT_EQ(out.block.records.size(), 2u);
  EXPECT_EQ(out.block.records[0].name, u"Ab");
  EXPECT_EQ(out.block.records[1].name, u"?\u00E9");
  EXPECT_EQ(out.block.records[1].faceName(), "p x");
}

TEST(ImportText, Utf8ByteOrderMarkIsPartOfTheFirstSelector) {
  const auto out = importCss("\xEF\xBB\xBFp { color: red } q { color: red }");
  ASSERT_EQ(out.status, 0);
  ASSERT_EQ(out.block.records.size(), 2u);
  EXPECT_NE(out.block.records[0].asciiName, "p");
  EXPECT_EQ(out.block.records[1].asciiName, "q");
}

// ---- Records and names --------------------------------------------------------

TEST(ImportNames, EachDistinctSelectorTextGetsOneRecordInSourceOrder) {
  const auto out = importCss(
      "h1, h2 { color: red } P { color: red } p { color: red } h2 { color: red } "
      "p.note, .note, #x, * { color: red }");
  ASSERT_EQ(out.status, 0);
  std::vector<std::string> names;
  for (const auto& r : out.block.records) names.push_back(r.asciiName);
  EXPECT_EQ(names, (std::vector<std::string>{"h1", "h2", "P", "p", "p.note", ".note", "#x", "*"}));
}

// A block ends at its first "}", so the "}" that closes an enclosing block
// begins the next prelude.  Such braces at the start of a prelude, with the
// white space around them, do not name the rule; a "}" after other text
// stays in the name.
TEST(ImportNames, LeftoverClosingBracesDoNotNameTheNextRule) {
  const struct {
    const char* css;
    std::vector<std::string> names;
  } cases[] = {
      {"@media print { p { color: red } } h1 { color: blue }", {"h1"}},
      {"p { color: red } } q { color: blue }", {"p", "q"}},
      {"@media print{p{color:red}}body{color:blue}", {"body"}},
      {"@media a { p { color: red } } } }  h2 { color: red }", {"h2"}},
      {"@media a { p { color: red } }\n\t}\r\nh3 { color: red }", {"h3"}},
      {"p; } q { color: red }", {"q"}},
      {"@keyframes k { from { color: red } to { color: blue } } em { color: red }",
       {"to", "em"}},
      {"@media a { p { color: red } } h1, } h2 { color: red }", {"h1", "} h2"}},
      {"p } q { color: red }", {"p } q"}},
      {"p} { color: red }", {"p}"}},
      {"@media a { p { color: red } } } { color: blue } h4 { color: red }", {"h4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.css);
    const auto out = importCss(c.css);
    ASSERT_EQ(out.status, 0);
    std::vector<std::string> names;
    for (const auto& r : out.block.records) names.push_back(r.asciiName);
    EXPECT_EQ(names, c.names);
  }
  const auto out = importCss("@media print { p { color: red } } h1 { color: blue }");
  EXPECT_EQ(out.record("h1").fixed.u32(142), 0xFF0000u);
}

TEST(ImportNames, NamesAreWidenedFromTheAnsiCodePage) {
  // Windows-1252: 0x80 is the euro sign, 0xE9 is e with acute.
  const auto out = importCss("\x80\xE9 { color: red } \x80\xE9 { color: blue }");
  ASSERT_EQ(out.status, 0);
  const Record& r = out.only();
  EXPECT_EQ(r.name, (std::u16string{0x20AC, 0x00E9}));
  EXPECT_EQ(r.fixed.u16(246), 6);
  EXPECT_EQ(r.fixed.u32(142), 0xFF0000u);  // the later rule of the same name wins
}

// Names are widened 16 bytes a step: a non-ASCII byte on either side of a
// step, and ASCII names longer than one step, convert like short ones.
TEST(ImportNames, LongNamesWidenWhereverTheNonAsciiByteStands) {
  const std::string ascii17 = ".abcdefghijklmnop";  // 17 bytes
  const std::string late = ".abcdefghijklmnopq\xE9";
  const auto out = importCss(ascii17 + " { color: red } " + late + " { color: red } \xE9" +
                             ascii17 + " { color: red }");
  ASSERT_EQ(out.status, 0);
  ASSERT_EQ(out.block.records.size(), 3u);
  const std::u16string wide17 = u".abcdefghijklmnop";
  EXPECT_EQ(out.block.records[0].name, wide17);
  EXPECT_EQ(out.block.records[1].name, u".abcdefghijklmnopq\u00E9");
  EXPECT_EQ(out.block.records[2].name, u"\u00E9" + wide17);
  EXPECT_EQ(out.block.records[1].fixed.u16(246), 2 * 20);
}

// Names of whole steps, and a last step that overlaps the one before.
TEST(ImportNames, NamesOfWholeAndPartStepsWidenEveryByte) {
  const std::string ascii16 = ".abcdefghijklmno";
  const std::string ascii32 = ascii16 + ".ABCDEFGHIJKLMNO";
  const std::string ascii45 = ascii32 + ".0123456789xy";
  const std::string lateInThird = ascii32 + "0123\xE9";
  const auto out = importCss(ascii16 + " { color: red } " + ascii32 + " { color: red } " +
                             ascii45 + " { color: red } " + lateInThird + " { color: red }");
  ASSERT_EQ(out.status, 0);
  ASSERT_EQ(out.block.records.size(), 4u);
  const std::u16string wide32 = u".abcdefghijklmno.ABCDEFGHIJKLMNO";
  EXPECT_EQ(out.block.records[0].name, u".abcdefghijklmno");
  EXPECT_EQ(out.block.records[1].name, wide32);
  EXPECT_EQ(out.block.records[2].name, wide32 + u".0123456789xy");
  EXPECT_EQ(out.block.records[3].name, wide32 + u"0123\u00E9");
  EXPECT_EQ(out.block.records[2].fixed.u16(246), 2 * 46);
}

// ASCII names are widened straight into the record while names go by their
// text numbers, and through the byte comparison once a non-ASCII name has a
// record: both ways must give the same records, the length limit and the
// duplicate test included.
TEST(ImportNames, AsciiNamesConvertAlikeBeforeAndAfterANonAsciiName) {
  const std::string names[] = {"p", ".abcdefghijklmno", ".abcdefghijklmno.ABCDEFGHIJKLMNO",
                               ".abcdefghijklmno.ABCDEFGHIJKLMNO.0123456789xy", "p",
                               std::string(32766, 'a'), std::string(32767, 'b'), "q"};
  std::string css;
  for (const std::string& name : names) css += name + " { color: red }\n";
  // The repeated "p" and the name of 65536 bytes give no record.
  std::vector<Bytes> expected;
  for (size_t i : {0, 1, 2, 3, 5, 7}) expected.push_back(colorRedRecord(names[i]));
  const auto alone = importCss(css);
  ASSERT_EQ(alone.status, 0);
  EXPECT_EQ(alone.bytes, blockOf(expected));

  const auto afterNonAscii = importCss("\xE9 { color: red }\n" + css);
  ASSERT_EQ(afterNonAscii.status, 0);
  ASSERT_EQ(afterNonAscii.block.records.size(), expected.size() + 1);
  EXPECT_EQ(afterNonAscii.block.records[0].name, u"\u00E9");
  for (size_t i = 0; i + 1 < afterNonAscii.block.records.size(); ++i)
    EXPECT_EQ(afterNonAscii.block.records[i + 1].asciiName, alone.block.records[i].asciiName) << i;
  // The bytes after the first record are the records of the ASCII names.
  const size_t first = 12 + afterNonAscii.block.records[0].fixed.u32(0);
  EXPECT_EQ(Bytes(afterNonAscii.bytes.begin() + static_cast<ptrdiff_t>(first),
                  afterNonAscii.bytes.end()),
            Bytes(alone.bytes.begin() + 12, alone.bytes.end()));
}

TEST(ImportNames, RepeatedNameGetsOneRecordFromTheMergedStyle) {
  const auto out = importCss("p { color: red } q { color: red } p { margin-left: 1pt }");
  ASSERT_EQ(out.status, 0);
  ASSERT_EQ(out.block.records.size(), 2u);
  const Record& p = out.record("p");
  EXPECT_EQ(p.fixed.u32(142), 0x0000FFu);
  EXPECT_EQ(p.fixed.i16(152), 20);
  EXPECT_EQ(p.tags(), (std::vector<uint32_t>{4}));
}

TEST(ImportNames, SelectorTooLongForTheNameLengthGetsNoRecord) {
  // 32766 characters and the terminator take 65534 bytes; one more character
  // would need 65536, which the 16-bit name length cannot hold.
  const std::string fits(32766, 'a');
  const std::string tooLong(32767, 'b');
  const auto out =
      importCss(fits + " { color: red } " + tooLong + " { color: red } q { color: red }");
  ASSERT_EQ(out.status, 0);
  ASSERT_EQ(out.block.records.size(), 2u);
  EXPECT_EQ(out.block.records[0].fixed.u16(246), 65534);
  EXPECT_EQ(out.block.records[0].asciiName, fits);
  EXPECT_EQ(out.block.records[1].asciiName, "q");
  EXPECT_EQ(out.bytes, blockOf({colorRedRecord(fits), colorRedRecord("q")}));
}

TEST(ImportNames, OnlyATooLongSelectorGivesTheBareHeader) {
  const auto out = importCss(std::string(40000, 'x') + " { color: red }");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, blockOf({}));
}

// ---- Batches ------------------------------------------------------------------

TEST(ImportBatches, RecordsPassingTheStagingCapacityGiveTheSameBlock) {
  // Names of varying length move the 64000-byte batch boundaries around;
  // every record must arrive whole and in order.
  std::string css;
  std::vector<Bytes> expected;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "s" + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x');
    css += name + " { color: red }\n";
    expected.push_back(colorRedRecord(name));
  }
  const auto out = importCss(css);
  ASSERT_EQ(out.status, 0);
  ASSERT_GT(out.bytes.size(), 5u * 64000u);
  EXPECT_EQ(out.bytes, blockOf(expected));
}

// `NAME { margin-left: 1pt; color: red }`: the record of colorRedRecord
// with a left indent of 20 twips and its margin entry (size 20, tag 4,
// twips, a 32-bit payload of 20) behind the name.
Bytes marginRecord(const std::string& name) {
  Bytes r = colorRedRecord(name);
  putU16(r, 152, 20);
  putU32(r, 252, 0x101000 | 0x2);
  Bytes entry(20, 0);
  putU32(entry, 0, 20);
  putU32(entry, 4, 4);
  putU32(entry, 8, 4);
  putU32(entry, 12, 3);
  putU32(entry, 16, 20);
  r.insert(r.end(), entry.begin(), entry.end());
  putU32(r, 0, static_cast<uint32_t>(r.size()));
  return r;
}

TEST(ImportBatches, ABatchEndingInsideARecordsEntriesMovesTheWholeRecord) {
  // Fields of the fixed part are set after the entry is appended; when the
  // entry is what no longer fits, the open record moves to the start of the
  // staging buffer first, and those fields must land in the moved record.
  std::string css;
  std::vector<Bytes> expected;
  bool boundaryInsideAnEntry = false;
  size_t staged = 0;  // the staging rules, followed from the layout
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "m" + std::to_string(i) + std::string(static_cast<size_t>(i % 23), 'y');
    css += name + " { margin-left: 1pt; color: red }\n";
    expected.push_back(marginRecord(name));
    const size_t head = 274 + 2 * (name.size() + 1);
    if (staged + head > 64000) staged = 0;
    staged += head;
    if (staged + 20 > 64000) {
      boundaryInsideAnEntry = true;
      staged = head;
    }
    staged += 20;
  }
  ASSERT_TRUE(boundaryInsideAnEntry);
  const auto out = importCss(css);
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, blockOf(expected));
}

TEST(ImportBatches, RecordLargerThanTheStagingCapacityArrivesWhole) {
  const std::string big(32000, 'b');  // 274 + 64002 bytes: more than 64000
  std::string css;
  std::vector<Bytes> expected;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "a" + std::to_string(i);
    css += name + " { color: red } ";
    expected.push_back(colorRedRecord(name));
  }
  css += big + " { color: red } ";
  expected.push_back(colorRedRecord(big));
  for (int i = 0; i < 300; ++i) {
    const std::string name = "c" + std::to_string(i);
    css += name + " { color: red } ";
    expected.push_back(colorRedRecord(name));
  }
  const auto out = importCss(css);
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, blockOf(expected));
}

}  // namespace
}  // namespace import_test
