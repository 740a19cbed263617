// End-to-end tests of the cssfilter tool: each runs the built binary as a
// user would.  Hand-made blocks are written from the byte layout with literal
// offsets, so that a wrong constant in the tool cannot hide in the fixture.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/corpus_sheets.h"
#include "cssfilter/version.h"
#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using nlohmann::json;

// The path comes from a build-time macro, not the working directory, because each tool run starts
// inside a scratch directory where a relative "examples" would not resolve.
const std::string kExamples = std::string(CSSFILTER_SOURCE_DIR) + "/examples";

// The writers and readers here go through at(), so an offset outside the buffer throws
// std::out_of_range and fails the test instead of quietly writing past the fixture.
void put8(Bytes& b, size_t at, uint8_t v) { b.at(at) = v; }
// Low byte first, whatever the machine's own byte order: 0x8020 at offset 150 stores 0x20 at 150
// and 0x80 at 151.
void put16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
// Byte i takes bits 8*i and up, so 0x00996633 is stored as 33 66 99 00. The value is patched in
// place; the buffer must already reach at + 4.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
// The shift binds tighter than the "|", so the second byte is moved up before the two are joined;
// 0xD0 0x07 reads as 0x07D0, which is 2000.
uint16_t get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
// The upper half is widened to uint32_t before the shift. A uint16_t would otherwise be promoted
// to a signed int, and a top bit shifted by 16 would land in its sign.
uint32_t get32(const Bytes& b, size_t at) {
  return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}
// An empty payload is skipped rather than inserted: g++ 12 with link-time
// optimisation warns about the copy of zero bytes otherwise.
void append(Bytes& b, const Bytes& more) {
  // The source must be a different vector from the target: inserting a vector's own range into
  // itself is undefined once the storage moves.
  if (!more.empty()) b.insert(b.end(), more.begin(), more.end());
}

// A StyleAttribute entry: u32 size, tag, value, payload type, then payload.
Bytes attribute(uint32_t tag, uint32_t value, uint32_t payloadType, const Bytes& payload = {}) {
  // The size field is filled in after the payload is appended because it counts the 16-byte head
  // too. A 4-byte payload gives 20, and no payload gives 16. Nothing is padded, so a 1-byte
  // payload makes a 17-byte entry.
  Bytes a(16, 0);
  append(a, payload);
  put32(a, 0, static_cast<uint32_t>(a.size()));
  put32(a, 4, tag);
  put32(a, 8, value);
  put32(a, 12, payloadType);
  return a;
}
// The cast to unsigned keeps the two's-complement bits, so a negative number is stored as the same
// four bytes a little-endian int32 would have.
Bytes i32Payload(int32_t v) {
  Bytes p(4, 0);
  put32(p, 0, static_cast<uint32_t>(v));
  return p;
}

// A StyleRecord: the 274-byte fixed part, the name in UTF-16 with its NUL
// (byte length at 246), then the attribute entries; length at 0, type at 4.
Bytes record(std::string_view name, uint16_t type, const Bytes& attributes = {}) {
  // The sizes quoted throughout the tests follow from here: 274 + 2 * (letters + 1). "p" gives 278
  // bytes, "em" and "h1" 280, "[NORMAL]" 292. Fields that a caller does not patch afterwards stay
  // 0, both masks included.
  Bytes r(274, 0);
  // Each char becomes one UTF-16 unit with a zero high byte, which is right for ASCII names; a
  // byte of 0x80 or above would come out as the Latin-1 character of that value.
  for (const char c : name) {
    r.push_back(static_cast<uint8_t>(c));
    r.push_back(0);
  }
  r.push_back(0);
  r.push_back(0);
  append(r, attributes);
  // Written after the attributes are in place, since the length covers the whole record. A caller
  // that appends more bytes later has to patch offset 0 again.
  put32(r, 0, static_cast<uint32_t>(r.size()));
  put16(r, 4, type);
  // The byte length includes the terminating NUL unit: "p" stores 4, not 2. The attribute entries
  // begin at 274 plus this value, so for "p" at 278.
  put16(r, 246, static_cast<uint16_t>(2 * (name.size() + 1)));
  return r;
}

// A StyleRecordBlock: u32 total size, u32 12, u32 record count, records.
Bytes recordBlock(const std::vector<Bytes>& records) {
  // Records lie back to back after the 12-byte header, with no table of offsets, so a reader finds
  // the next one by adding up lengths. The first record is at offset 12, and a 417-byte record
  // puts the second at 429.
  Bytes b(12, 0);
  for (const Bytes& r : records) append(b, r);
  put32(b, 0, static_cast<uint32_t>(b.size()));
  put32(b, 4, 12);
  put32(b, 8, static_cast<uint32_t>(records.size()));
  return b;
}

// A DocumentBlock: the 14-byte header, one named section with an empty name
// and no data (10 bytes, type 2), then the style section: u32 0, u32 size,
// a 34-byte style table header (h at 0, a at 28, b at 30, count at 32) and
// the records.
Bytes documentBlock(const std::vector<Bytes>& records, uint16_t version = 1200) {
  // The fixed parts add up to 66 bytes, which is where the first record starts. The named section
  // takes 14 to 23, the style section's two words 24 to 31, and the table header 32 to 65.
  Bytes d(14 + 10 + 8 + 34, 0);
  put16(d, 0, version);
  put16(d, 2, 1);
  // Offset of the first named section, which follows the header directly; the word at 2 says there
  // is one. The count of fixed-head sections at 8 stays 0, so the named sections are the ones
  // walked.
  put32(d, 4, 14);
  // A named section is a u16 name length, a u16 type, the name with its NUL, and a u32 data
  // length. With an empty name that makes 2 + 2 + 2 + 4 = 10 bytes, and the data length sits at 6.
  put16(d, 14 + 2, 2);
  put16(d, 32, 34);
  put16(d, 32 + 32, static_cast<uint16_t>(records.size()));
  for (const Bytes& r : records) append(d, r);
  // The size counts from the start of the style section at 24, its own two words included, so it
  // can be set only once the records are in. One "p" record makes a 344-byte block and a size of
  // 320.
  put32(d, 24 + 4, static_cast<uint32_t>(d.size() - 24));
  return d;
}

// A paragraph style "h1" with fields from every group:
//  character mask 0x86: size -280 (14pt), weight 700, text colour 0x996633;
//  italic byte set without its mask bit, which must not show;
//  paragraph mask 0x100801: centred with widow control 2, bullet numbering;
//  attributes: margin left 240 twips, display table with a BoxFrame, opacity.
Bytes headingRecord() {
  // The offsets in this buffer are relative to the BoxFrame, not to the record: the frame travels
  // as the payload of the display attribute, behind that entry's 16-byte head.
  Bytes frame(84, 0);
  put16(frame, 0, 15);               // border width left
  put16(frame, 10, 40);              // padding top
  put32(frame, 16, 0x00CCEEFF);      // background
  put8(frame, 20, 1);                // vertical alignment: middle
  put32(frame, 36, 0x000000FF);      // border colour top
  put32(frame, 80, 0x1000 | 0x2000 | 0x20 | 0x200 | 0x2);
  // The order of the three entries matters to the JSON test, which reads them by index: margin at
  // 0, display at 1, opacity at 2.
  Bytes attrs = attribute(4, 4, 3, i32Payload(240));
  append(attrs, attribute(1, 11, 0, frame));
  // One byte of payload, so the entry is 17 bytes long. The whole record is then 280 + 20 + 100 +
  // 17 = 417 bytes, the length the dump test expects.
  append(attrs, attribute(23, 0, 17, {128}));
  Bytes r = record("h1", 1, attrs);
  // Font sizes are stored as negative twips, 20 to the point: -280 reads as 14pt.
  put16(r, 10, static_cast<uint16_t>(-280));
  put16(r, 18, 700);
  put8(r, 20, 1);
  // Colours keep red in the lowest byte. 0x00996633 is therefore red 0x33, green 0x66, blue 0x99,
  // and is shown as #336699.
  put32(r, 142, 0x00996633);
  // One word carries both the alignment and the paragraph flags. 0x8000 is centred here, and
  // 0x0020 is the widow and orphan flag that the listing prints next to it.
  put16(r, 150, 0x8020);
  put16(r, 212, 2);
  // 0x86 is 0x02 for the size, 0x04 for the weight and 0x80 for the text colour. The italic bit,
  // 0x08, is left out although the byte at 20 is set.
  put32(r, 248, 0x86);
  put32(r, 252, 0x100801);
  return r;
}

// googletest builds a new fixture object for each test, so each one starts with its own scratch
// directory and cannot lean on files another test wrote.
class CliTest : public ::testing::Test {
 protected:
  // The tool runs with the scratch directory as its working directory. That lets tests pass bare
  // names such as "r.bin" and expect the same bare names back in messages.
  ToolResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return runTool(args, dir_.path(), input);
  }
  ScratchDir dir_;
};

// ---- dump: the shared decoder -----------------------------------------------------

TEST_F(CliTest, DumpShowsEveryFieldWhoseMaskBitIsSet) {
  // The sizes in the expected lines come from these two records: 12 + 417 + 280 = 709 bytes, with
  // the second record at 12 + 417 = 429.
  dir_.write("r.bin", recordBlock({headingRecord(), record("em", 2)}));
  const ToolResult r = run({"dump", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* line : {
           "style record block, 709 bytes, 2 records",
           "record 1 \"h1\": paragraph style (type 1), 417 bytes at offset 12",
           "    font size: 14pt (-280 twips)",
           "    font weight: 700 (bold)",
           "    text colour: #336699 (0x00996633)",
           "    alignment: center",
           "    flags: widows and orphans 2 lines (0x0020)",
           "    numbering: bullet (2)",
           "    margin left: 12pt (240 twips)",
           "    display: table (11), with box frame:",
           "      border widths: left 15, top 0, right 0, bottom 0 twips",
           "      paddings: left 0, top 40, right 0, bottom 0 twips (set: top)",
           "      background colour: #FFEECC (0x00CCEEFF)",
           "      vertical alignment: middle",
           "      border colours: top #FF0000 (0x000000FF)",
           "      sides with their own border declaration: top",
           "    opacity: 128 of 255 (50.1961%)",
           "record 2 \"em\": character style (type 2), 280 bytes at offset 429",
       }) {
    // The added newline pins the end of each expected line, so extra text after it would fail the
    // match. The order of the lines is not checked.
    EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_EQ(r.out.find("italic"), std::string::npos) << "italic has no mask bit here";
}

TEST_F(CliTest, DumpJsonHasStableKeys) {
  dir_.write("r.bin", recordBlock({headingRecord()}));
  const ToolResult r = run({"dump", "r.bin", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // json::parse throws on anything besides one JSON value, so stray text on standard output fails
  // the test here.
  const json j = json::parse(r.out);
  EXPECT_EQ(j["kind"], "style_record_block");
  EXPECT_EQ(j["header"]["record_count"], 1);
  ASSERT_EQ(j["records"].size(), 1u);
  const json& rec = j["records"][0];
  EXPECT_EQ(rec["name"], "h1");
  EXPECT_EQ(rec["style_type"], 1);
  EXPECT_EQ(rec["character_mask"], 0x86);
  // The raw twips keep their sign while the points are given as a positive size, so a consumer of
  // the JSON sees both -280 and 14.
  EXPECT_EQ(rec["character"]["font_size"]["twips"], -280);
  EXPECT_EQ(rec["character"]["font_size"]["pt"], 14.0);
  EXPECT_EQ(rec["character"]["text_color"], "#336699");
  // A field whose mask bit is clear is left out of the object altogether instead of being given as
  // false.
  EXPECT_FALSE(rec["character"].contains("italic"));
  EXPECT_EQ(rec["paragraph"]["alignment"], "center");
  EXPECT_EQ(rec["paragraph"]["numbering"]["name"], "bullet");
  ASSERT_EQ(rec["attributes"].size(), 3u);
  EXPECT_EQ(rec["attributes"][0]["key"], "margin_left");
  // The shape of "decoded" depends on the attribute: an object with a number for a length, a
  // string for a keyword, and a plain number for the opacity.
  EXPECT_EQ(rec["attributes"][0]["decoded"]["number"], 240);
  EXPECT_EQ(rec["attributes"][1]["decoded"], "table");
  EXPECT_EQ(rec["attributes"][1]["box_frame"]["vertical_align"], "middle");
  EXPECT_EQ(rec["attributes"][2]["decoded"], 128);
}

TEST_F(CliTest, DumpWalksADocumentBlock) {
  Bytes child = record("Body Text", 1);
  // Parents are given as one-based positions in the record list, with 0 for none. The 1 links this
  // style to "[NORMAL]", and the dump must turn it back into that name.
  put16(child, 8, 1);
  dir_.write("d.bin", documentBlock({record("[NORMAL]", 1), child}));
  const ToolResult r = run({"dump", "d.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The block is 66 + 292 + 294 = 652 bytes: "Body Text" has 9 letters, so its record is 274 + 20
  // bytes.
  for (const char* line : {"document block, 652 bytes", "  version: 1200",
                           "  named section 1 \"\", type 2, at offset 14: 0 bytes of data",
                           "  style section at: 24", "  records: 2",
                           "record 1 \"[NORMAL]\": paragraph style (type 1), 292 bytes at offset 66",
                           "  parent: 1 (\"[NORMAL]\")"}) {
    EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
  }
}

// With fixed-head sections (count at 8, first at 10: a 36-byte head whose
// u32 at 22 gives the data length) the named sections are not walked, so
// the one at offset 14 may be anything.
TEST_F(CliTest, DumpAndExportWalkFixedHeadSections) {
  // The parts are the 14-byte header, one 36-byte head, its 4 bytes of data, the style section's
  // two words and the 34-byte table header. They add up to 96, the offset the dump must report for
  // the record.
  Bytes d(14 + 36 + 4 + 8 + 34, 0);
  put16(d, 0, 1000);
  put16(d, 2, 1);
  // The named section count and offset are filled in as well, pointing at the same byte 14. A walk
  // that took the named path would therefore run into the type 7 below.
  put32(d, 4, 14);
  put16(d, 8, 1);
  put32(d, 10, 14);
  put16(d, 14 + 2, 7);       // a named section type that the walk must not see
  put32(d, 14 + 22, 4);      // 4 bytes of data after the head
  // The style section starts right after the fixed-head section's data, at 54. A walk that forgot
  // the 4 data bytes would look for it at 50.
  const size_t style = 14 + 36 + 4;
  put16(d, style + 8, 34);
  put16(d, style + 8 + 32, 1);
  Bytes em = record("em", 2);
  // Value and mask bit are both needed before the italic counts: the byte at 20 holds the setting,
  // and bit 0x8 of the mask at 248 says it was given.
  put8(em, 20, 1);
  put32(em, 248, 0x8);       // italic
  append(d, em);
  // The record has to be appended first, as the size runs to the end of the block: 376 - 54 = 322.
  put32(d, style + 4, static_cast<uint32_t>(d.size() - style));
  dir_.write("fixed.bin", d);

  const ToolResult dumped = run({"dump", "fixed.bin"});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  EXPECT_NE(dumped.out.find("  fixed-head section 1 at offset 14: 4 bytes of data\n"),
            std::string::npos) << dumped.out;
  EXPECT_NE(dumped.out.find("record 1 \"em\": character style (type 2), 280 bytes at offset 96"),
            std::string::npos) << dumped.out;
  EXPECT_NE(dumped.out.find("    italic: yes\n"), std::string::npos) << dumped.out;
  const ToolResult exported = run({"export", "fixed.bin"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // The comparison covers the whole output, so it also pins the CRLF line ends, the tab before a
  // declaration and the absence of anything before or after the one rule.
  EXPECT_EQ(exported.out, "em {\r\n\tfont-style: italic;\r\n}\r\n");
}

// Malformed binaries: each gives exit 5 and a message that says where.
TEST_F(CliTest, DumpReportsMalformedBlocksWithTheirOffset) {
  // Each fixture starts as a well-formed block and gets one field or its length changed, so the
  // message can be traced to that change. In a record block the first record begins at 12, hence
  // the 12 + offsets.
  Bytes shortRecord = recordBlock({record("p", 1)});
  put32(shortRecord, 12, 100);
  Bytes longName = recordBlock({record("p", 1)});
  put16(longName, 12 + 246, 40);
  Bytes badEntry = recordBlock({record("p", 1, attribute(8, 25, 0))});
  // The entry follows the "p" record's 278 bytes, so it is at 12 + 278 = 290 in the file, the
  // offset named in the message. A size of 8 would put the next entry inside this one's head.
  put32(badEntry, 12 + 278, 8);
  Bytes pastEnd = recordBlock({record("p", 1, attribute(8, 25, 0))});
  // The entry is the last thing in the record and really has 16 bytes, so a size of 64 leaves the
  // record.
  put32(pastEnd, 12 + 278, 64);
  Bytes truncated = recordBlock({record("p", 1)});
  // The header still claims the full 290 bytes, which is how the dump can tell a cut-off file from
  // a small one.
  truncated.resize(200);
  Bytes countTooHigh = recordBlock({record("p", 1)});
  // The count says 2 but the bytes end after the first record, at 290. The second record is
  // therefore reported at exactly the end of the block.
  put32(countTooHigh, 8, 2);
  Bytes sectionPastEnd = documentBlock({record("p", 1)});
  // This is the data length of the empty-named section, at 6 within it. The message gives the
  // whole section, 10 + 5000 = 5010 bytes.
  put32(sectionPastEnd, 14 + 6, 5000);
  Bytes tablePastEnd = documentBlock({});
  // The cut leaves 8 of the 34 header bytes that start at 32, too few to hold the record count at
  // 32 + 32.
  tablePastEnd.resize(40);
  put32(tablePastEnd, 28, 200);

  const struct {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"record length below the fixed part", shortRecord,
       "record 1 at offset 12: record length 100 is shorter than the 274-byte fixed part"},
      {"name longer than the record", longName,
       "record 1 at offset 12: the name's byte length 40 runs past the record length 278"},
      {"attribute entry smaller than its head", badEntry,
       "attribute entry at offset 290: entry size 8 is less than its own 16-byte head"},
      {"attribute entry past the record", pastEnd,
       "attribute entry at offset 290: entry size 64 runs past the end of its record"},
      {"truncated file", truncated, "total size of 290 bytes, but the block has only 200"},
      {"more records than bytes", countTooHigh,
       "record 2 at offset 290: the 274-byte fixed part runs past the end of the block"},
      {"named section past the end", sectionPastEnd,
       "named section 1 (5010 bytes at offset 14) reaches past the end of the 344-byte block"},
      {"style table header past the end", tablePastEnd,
       "the style table header (34 bytes at offset 32) reaches past the end of the 40-byte block"},
      {"too short for either kind", Bytes(5, 0), "the file has 5 bytes: too short"},
  };
  for (const auto& c : cases) {
    // The same file name is used for each case, so a case sees just its own bytes and the label in
    // c.name is what tells failures apart.
    dir_.write("bad.bin", c.bytes);
    const ToolResult r = run({"dump", "bad.bin"});
    EXPECT_EQ(r.exitCode, 5) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    // The first newline must also be the last character, which means one complete line and nothing
    // after it.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": one line: " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.name;
  }
}

// ---- pack ----------------------------------------------------------------------------

TEST_F(CliTest, PackWritesTheDocumentLayoutAroundTheRecords) {
  const Bytes para = record("p", 1);
  const Bytes chr = record("em", 2);
  dir_.write("r.bin", recordBlock({para, chr}));
  const ToolResult r = run({"pack", "--parent", "em=p", "r.bin", "-o", "d.bin", "--raw"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes d = dir_.read("d.bin");
  // 78 is what pack puts before the records: the 14-byte header, 22 bytes for the section named
  // "Styles", two words of 4 bytes and the 34-byte table header. The hand-made documents use an
  // empty section name and so have 66.
  ASSERT_EQ(d.size(), 78u + 278 + 280);
  // The first two bytes are the version, 0x07D0 = 2000, the highest the filter accepts. In the
  // section, 6 counts the letters without the NUL, although the NUL is stored.
  const Bytes head = {0xD0, 0x07, 1, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header
                      6, 0, 2, 0, 'S', 0, 't', 0, 'y', 0, 'l', 0, 'e', 0, 's', 0, 0, 0,
                      0, 0, 0, 0};  // named section "Styles", type 2, no data
  EXPECT_EQ(Bytes(d.begin(), d.begin() + 36), head);
  // The style section starts at 14 + 22 = 36, so its size is at 40 and the table header at 44. The
  // 8 is the section's own two words, which the size includes.
  EXPECT_EQ(get32(d, 40), 8u + 34 + 278 + 280) << "style section size";
  EXPECT_EQ(get16(d, 44), 34) << "table header size h";
  EXPECT_EQ(get16(d, 44 + 28), 0);
  EXPECT_EQ(get16(d, 44 + 30), 0);
  EXPECT_EQ(get16(d, 44 + 32), 2) << "record count";
  EXPECT_EQ(Bytes(d.begin() + 78, d.begin() + 78 + 278), para) << "--raw keeps the record";
  Bytes linked = chr;
  // "p" is the first record, so its position is 1. Apart from this link the second record must be
  // byte for byte what went in; 356 is 78 + 278.
  put16(linked, 8, 1);
  EXPECT_EQ(Bytes(d.begin() + 356, d.end()), linked) << "--parent em=p sets offset 8 to 1";
}

TEST_F(CliTest, PackFillsUnsetFieldsWithNeutralValues) {
  Bytes r = record("p", 1);
  // 0x8021 joins the alignment 0x8000 with the flags 0x0020 and 0x0001. The mask below covers just
  // the alignment, so pack has to clear part of the word and keep the rest: 0x8000.
  put16(r, 150, 0x8021);  // centred, keep together: only the alignment has its bit
  put32(r, 252, 0x1);
  put16(r, 152, 99);      // left indent without its bit
  put16(r, 10, static_cast<uint16_t>(-240));
  put32(r, 248, 0x2);     // font size is set
  put8(r, 20, 1);         // italic without its bit
  dir_.write("r.bin", recordBlock({r}));
  // Run without --raw, so the neutral fill is active. A field whose mask bit is set must come
  // through unchanged, and one without it must lose whatever bytes it held.
  ASSERT_EQ(run({"pack", "r.bin", "-o", "d.bin"}).exitCode, 0);
  const Bytes d = dir_.read("d.bin");
  // The first record's offset in a document that pack writes; the offsets added to it are those
  // within a record.
  const size_t at = 78;
  EXPECT_EQ(get16(d, at + 212), 1) << "numbering type none";
  EXPECT_EQ(get32(d, at + 142), 0x40000000u) << "text colour not given";
  EXPECT_EQ(get32(d, at + 146), 0x50000000u) << "background not given";
  // Clearing the whole word would lose the centring, and keeping it would let "keep together"
  // through without its mask bit.
  EXPECT_EQ(get16(d, at + 150), 0x8000) << "alignment kept, unset flags cleared";
  EXPECT_EQ(get16(d, at + 152), 0) << "unset indent cleared";
  EXPECT_EQ(get16(d, at + 10), static_cast<uint16_t>(-240)) << "set font size kept";
  EXPECT_EQ(d.at(at + 20), 0) << "unset italic cleared";
}

TEST_F(CliTest, PackRefusesWhatItCannotWrap) {
  dir_.write("r.bin", recordBlock({record("p", 1)}));
  // A valid document, but of the other kind: pack takes record blocks, so this gives exit 6 for
  // the wrong sort of file, while a bad --parent is a usage error, exit 2.
  dir_.write("d.bin", documentBlock({record("p", 1)}));
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"pack", "r.bin", "-o", "out.bin", "--parent", "p=q"}, 2, "no style named \"q\""},
      {{"pack", "r.bin", "-o", "out.bin", "--parent", "p"}, 2, "--parent expects NAME=PARENT"},
      {{"pack", "d.bin", "-o", "out.bin"}, 6, "pack needs a style record block"},
  };
  for (const auto& c : cases) {
    const ToolResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The output file must not appear even when just the --parent argument was wrong, so the
    // arguments have to be checked before anything is written.
    EXPECT_FALSE(dir_.exists("out.bin"));
  }
}

// ---- import, export and roundtrip through the filter ----------------------------------

std::string example(const std::string& name) { return toolPath(kExamples + "/" + name); }

TEST_F(CliTest, ImportShowsTheRecordsOfAStyleSheet) {
  const ToolResult r = run({"import", example("report.css")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // h1 { font: bold 20pt Arial, sans-serif; color: #1F3864; text-align: center;
  //      page-break-before: always } is the second rule of the report.
  const size_t h1 = r.out.find("record 2 \"h1\": paragraph style (type 1)");
  ASSERT_NE(h1, std::string::npos) << r.out;
  // The listing is cut down to this one record, so a line belonging to another style cannot
  // satisfy the checks below. Without a third record, find would give npos and substr would run to
  // the end of the text.
  const std::string rec = r.out.substr(h1, r.out.find("\nrecord 3", h1) - h1);
  // 20pt is 400 twips, stored negative, and #1F3864 appears in memory order as 0x0064381F, with
  // red lowest.
  for (const char* line : {"    face name: Arial\n", "    font size: 20pt (-400 twips)\n",
                           "    font weight: 700 (bold)\n",
                           "    text colour: #1F3864 (0x0064381F)\n", "    alignment: center\n",
                           "page break before"}) {
    EXPECT_NE(rec.find(line), std::string::npos) << line << "\n" << rec;
  }
}

TEST_F(CliTest, ImportJsonGivesOneObjectPerRecordInRuleOrder) {
  const ToolResult r = run({"import", example("report.css"), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json j = json::parse(r.out);
  std::vector<std::string> names;
  for (const json& rec : j["records"]) {
    names.push_back(rec["name"]);
    // The keys must be present on each record, whether or not the rule sets anything in that
    // group, so that a script can read them without testing first.
    for (const char* key : {"index", "offset", "length", "style_type", "parent", "character_mask",
                            "paragraph_mask", "character", "paragraph", "attributes", "notes"}) {
      EXPECT_TRUE(rec.contains(key)) << key;
    }
  }
  // The vector comparison checks order and count together: a dropped, doubled or moved rule fails
  // as surely as a wrong name.
  EXPECT_EQ(names, (std::vector<std::string>{"body", "h1", "h2", "p", "p.summary", "ul.findings",
                                             "ol.steps", "em", ".footnote"}));
}

TEST_F(CliTest, ImportWritesTheBlockThatDumpShowsAlike) {
  // With -o the listing is replaced by the file; --print asks for both, and that is what allows
  // the comparison with dump.
  const ToolResult imported = run({"import", example("tables.css"), "-o", "t.bin", "--print"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const Bytes block = dir_.read("t.bin");
  ASSERT_GE(block.size(), 12u);
  EXPECT_EQ(get32(block, 0), block.size()) << "total size";
  EXPECT_EQ(get32(block, 4), 12u) << "header size";
  const ToolResult dumped = run({"dump", "t.bin"});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  // Import prints from the records it has just made and dump from the file, so equal text shows
  // that the file holds the same records.
  EXPECT_EQ(dumped.out, imported.out);
  EXPECT_NE(dumped.out.find("display: table-cell (19), with box frame:"), std::string::npos);
}

// "-o -" sends only the block's bytes to standard output, for pipes.
TEST_F(CliTest, OutputDashWritesTheBytesToStandardOutput) {
  dir_.write("p.css", "p { color: red }");
  ASSERT_EQ(run({"import", "p.css", "-o", "r.bin"}).exitCode, 0);
  const Bytes records = dir_.read("r.bin");
  // The same input is imported again, this time to standard output. Any notice mixed into the
  // bytes would make them differ from the file.
  const ToolResult imported = run({"import", "p.css", "-o", "-"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(Bytes(imported.out.begin(), imported.out.end()), records);
  const ToolResult packed = run({"pack", "-", "-o", "-"}, imported.out);
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  // Pack swaps the record block's 12-byte header for its own 78 bytes and keeps the records' total
  // length.
  ASSERT_EQ(packed.out.size(), 78 + records.size() - 12);
  EXPECT_EQ(get16(Bytes(packed.out.begin(), packed.out.end()), 44 + 32), 1) << "record count";
  const ToolResult exported = run({"export", "-"}, packed.out);
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.out.find("p {\r\n"), std::string::npos) << exported.out;
}

TEST_F(CliTest, ImportReadsStandardInput) {
  const ToolResult r = run({"import", "-"}, "h1 { font-size: 14pt }");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("    font size: 14pt (-280 twips)\n"), std::string::npos) << r.out;
}

// The tool ends the text with a NUL unit, also after an odd byte count.
TEST_F(CliTest, ImportReadsUtf16WithEitherByteOrderMark) {
  const std::string css = "h1 { font-size: 14pt }";
  Bytes little = {0xFF, 0xFE};
  Bytes big = {0xFE, 0xFF};
  for (const char c : css) {
    little.insert(little.end(), {static_cast<uint8_t>(c), 0});
    big.insert(big.end(), {0, static_cast<uint8_t>(c)});
  }
  // The extra byte is half of a UTF-16 unit. It must not join the following NUL into a character
  // or otherwise change the one record that is expected.
  Bytes oddLength = little;
  oddLength.push_back('x');
  for (const auto& [name, bytes] : {std::pair{"le.css", little}, std::pair{"be.css", big},
                                    std::pair{"odd.css", oddLength}}) {
    dir_.write(name, bytes);
    const ToolResult r = run({"import", name});
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
    // 292 is 12 + 280, a lone "h1" record without attributes. All three files must give this same
    // block size.
    EXPECT_NE(r.out.find("style record block, 292 bytes, 1 record\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("record 1 \"h1\": paragraph style"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    font size: 14pt (-280 twips)\n"), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, RoundtripPrintsWhatTheHostKeeps) {
  const ToolResult r = run({"roundtrip", example("report.css")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t h1 = r.out.find("h1 {\r\n");
  ASSERT_NE(h1, std::string::npos) << r.out;
  // The text is cut at the closing brace so that a declaration in a later rule cannot pass for one
  // of h1's.
  const std::string rule = r.out.substr(h1, r.out.find("}\r\n", h1) - h1);
  // The line break and tab in front tie each property to the start of its line; a bare "color:"
  // would also match inside "background-color:".
  for (const char* decl : {"\r\n\ttext-align: center;", "\r\n\tpage-break-before: always;",
                           "\r\n\tfont-family: 'Arial';", "\r\n\tfont-size: 20pt;",
                           "\r\n\tfont-weight: bold;", "\r\n\tcolor: #1F3864;"}) {
    EXPECT_NE(rule.find(decl), std::string::npos) << decl << "\n" << rule;
  }
  EXPECT_EQ(rule.find("list-style"), std::string::npos) << "numbering type 1 exports no list";
}

// Real sheets full of "@media" and "@keyframes" blocks live through import
// and export: the "}" closing such a block names no style that export would
// refuse.  (Their selectors with "\\" or "#" name styles without a rule's
// declarations, neither paragraph nor character styles, which export skips.)
TEST_F(CliTest, RoundtripOfEveryCorpusSheet) {
  const std::string corpus = CSSFILTER_CORPUS_DIR;
  const auto sheets = readCorpusSheets(corpus);
  // The corpus may not be installed. The test is then marked as skipped, which stays visible in
  // the results, rather than passing over zero sheets.
  if (sheets.empty()) GTEST_SKIP() << "corpus absent: " << corpus;
  for (const auto& sheet : sheets) {
    // The trace adds the sheet's name to any failure in this pass. The checks are EXPECTs, so one
    // bad sheet does not hide the ones after it.
    SCOPED_TRACE(sheet.name);
    const ToolResult r = run({"roundtrip", corpus + "/" + sheet.name + ".css"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // An exit code of 0 alone would accept an empty export, so at least one rule must have come
    // out.
    EXPECT_NE(r.out.find(" {\r\n"), std::string::npos);
  }
}

// Import leaves the numbering type at 0 for a style without a list; pack's
// neutral fill makes it 1 (none), while --raw exports the 0 as a list.
TEST_F(CliTest, RoundtripRawKeepsTheImportedZeros) {
  dir_.write("p.css", "p { color: red }");
  // Both runs read the same sheet and differ in --raw alone, so the list declaration can come only
  // from the skipped fill.
  const ToolResult filled = run({"roundtrip", "p.css"});
  const ToolResult raw = run({"roundtrip", "p.css", "--raw"});
  ASSERT_EQ(filled.exitCode, 0) << filled.err;
  ASSERT_EQ(raw.exitCode, 0) << raw.err;
  EXPECT_NE(filled.out.find("\tcolor: #FF0000;"), std::string::npos) << filled.out;
  EXPECT_EQ(filled.out.find("list-style-type"), std::string::npos) << filled.out;
  EXPECT_NE(raw.out.find("\tlist-style-type: disc;"), std::string::npos) << raw.out;
}

// h2 repeats h1's face name and weight; as its parent, h1 takes them over.
TEST_F(CliTest, RoundtripWithAParentLeavesOutWhatTheParentGives) {
  // Gives the text from the selector up to its closing brace, or an empty string if the rule is
  // absent.
  const auto ruleOf = [](const std::string& css, const std::string& selector) {
    const size_t at = css.find(selector + " {\r\n");
    return at == std::string::npos ? "" : css.substr(at, css.find("}\r\n", at) - at);
  };
  const ToolResult alone = run({"roundtrip", example("report.css")});
  const ToolResult linked = run({"roundtrip", example("report.css"), "--parent", "h2=h1"});
  ASSERT_EQ(linked.exitCode, 0) << linked.err;
  // Without the parent the face name is there. This makes its absence in the linked export the
  // effect of the link and not of a rule that lacked it.
  EXPECT_NE(ruleOf(alone.out, "h2").find("font-family: 'Arial';"), std::string::npos);
  const std::string h2 = ruleOf(linked.out, "h2");
  // The checks that follow look for text that is not there, and an empty rule would pass them all;
  // this one rules that out first.
  ASSERT_FALSE(h2.empty()) << linked.out;
  EXPECT_EQ(h2.find("font-family"), std::string::npos) << h2;
  EXPECT_EQ(h2.find("font-weight"), std::string::npos) << h2;
  // The parent has 20pt, so the child's own 14pt differs and has to stay.
  EXPECT_NE(h2.find("font-size: 14pt;"), std::string::npos) << h2;
}

TEST_F(CliTest, ExportToAFileGivesTheSameTextAsBlockMode) {
  ASSERT_EQ(run({"import", example("letter.css"), "-o", "r.bin"}).exitCode, 0);
  ASSERT_EQ(run({"pack", "r.bin", "-o", "d.bin"}).exitCode, 0);
  // --verbose puts its byte count on standard error, which leaves standard output as pure CSS that
  // can be compared below.
  const ToolResult toStdout = run({"export", "d.bin", "--verbose"});
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
  ASSERT_FALSE(toStdout.out.empty());
  EXPECT_NE(toStdout.err.find(std::to_string(toStdout.out.size()) +
                              " bytes of CSS written to standard output"),
            std::string::npos)
      << toStdout.err;
  const ToolResult toFile = run({"export", "d.bin", "-o", "out.css", "--verbose"});
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  const Bytes written = dir_.read("out.css");
  // The file must match byte for byte, so the CRLF line ends have to survive both ways of writing.
  EXPECT_EQ(std::string(written.begin(), written.end()), toStdout.out);
  EXPECT_NE(toFile.err.find(std::to_string(written.size()) + " bytes of CSS written to out.css"),
            std::string::npos);
  // Roundtrip does import, pack and export in one run and must end with the same text as the three
  // separate commands.
  EXPECT_EQ(run({"roundtrip", example("letter.css")}).out, toStdout.out);
}

// The bundled document was made with
//   cssfilter import examples/report.css -o r.bin
//   cssfilter pack r.bin --parent h2=h1 -o examples/report-document.bin
TEST_F(CliTest, ExportsTheBundledExampleDocument) {
  // The input is a stored file rather than one made during the test, so a change to import or pack
  // cannot alter it and cover up a change in export.
  const ToolResult r = run({"export", example("report-document.bin")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t h2 = r.out.find("h2 {\r\n");
  ASSERT_NE(h2, std::string::npos) << r.out;
  const std::string rule = r.out.substr(h2, r.out.find("}\r\n", h2) - h2);
  EXPECT_NE(rule.find("\tfont-size: 14pt;"), std::string::npos) << rule;
  EXPECT_EQ(rule.find("font-family"), std::string::npos) << "h1, its parent, gives it";
  EXPECT_NE(r.out.find("h1 {\r\n\ttext-align: center;"), std::string::npos) << r.out;
}

TEST_F(CliTest, InfoReportsTheFilterDescriptor) {
  const ToolResult text = run({"info"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("document block versions accepted: 900 to 2000"), std::string::npos)
      << text.out;
  const json j = json::parse(run({"info", "--json"}).out);
  // The two version limits are the ones that the failure test oversteps with documents of version
  // 899 and 2001.
  EXPECT_EQ(j["bytes_filled"], 56);
  EXPECT_EQ(j["min_document_version"], 900);
  EXPECT_EQ(j["max_document_version"], 2000);
  EXPECT_EQ(j["protocol_word"], 1);
  EXPECT_EQ(j["protocol_tag"], 47);
}

TEST_F(CliTest, HelpAndVersion) {
  const ToolResult version = run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "cssfilter " CSSFILTER_VERSION_STRING "\n");
  // The exit codes have a help page of their own, not a place in every one.
  const ToolResult codes = run({"help", "exit-codes"});
  EXPECT_EQ(codes.exitCode, 0);
  // The line shows the rule for refusals by the filter: the exit code is its status plus 10, so
  // status 9 becomes 19 and status 3 becomes 13.
  EXPECT_NE(codes.out.find("19  filter status 9"), std::string::npos) << codes.out;
  for (const char* command : {"import", "export", "pack", "roundtrip", "dump", "info"}) {
    const ToolResult help = run({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_EQ(help.out.find("19  filter status 9"), std::string::npos) << command;
    EXPECT_NE(help.out.find("cssfilter help exit-codes"), std::string::npos) << command;
    // "help COMMAND" and "COMMAND --help" must print the same page to the byte.
    EXPECT_EQ(run({"help", command}).out, help.out) << command;
  }
  // This is the value pack stores for a text colour that was not given, so its help page has to
  // name it.
  EXPECT_NE(run({"pack", "--help"}).out.find("0x40000000"), std::string::npos);
  EXPECT_NE(run({"help"}).out.find("roundtrip"), std::string::npos);
}

// ---- failures: one line, the class's exit code, no output left behind --------------

TEST_F(CliTest, EachFailureClassHasItsMessageAndExitCode) {
  dir_.write("page.css", "<!DOCTYPE html><html><body></body></html>");
  dir_.write("empty.css", "");
  // Two bytes of byte-order mark and no text. This is a different case from the empty file above:
  // it gets status 9 where the empty one gets status 1.
  dir_.write("bom.css", Bytes{0xFF, 0xFE});
  dir_.write("p.css", "p { color: red }");
  dir_.write("r.bin", recordBlock({record("p", 1)}));
  // One step outside the accepted range on either side. Too high and too low are different
  // failures: 2001 gives status 10 and exit 20, while 899 counts as no valid document and gives
  // exit 11.
  dir_.write("v2001.bin", documentBlock({record("p", 1)}, 2001));
  dir_.write("v899.bin", documentBlock({record("p", 1)}, 899));
  dir_.write("slash.bin", documentBlock({record("a/b", 1)}));
  Bytes type3 = documentBlock({record("p", 1)});
  // The type of the named section, at 2 within it. The walk expects 2 there.
  put16(type3, 14 + 2, 3);
  dir_.write("type3.bin", type3);
  dir_.write("tiny.bin", Bytes(10, 0));
  Bytes overrun = documentBlock({record("p", 1)});
  // The first record's length field, as records start at 66 in these hand-made documents. The
  // claimed 5000 bytes go far beyond the 344 of the block.
  put32(overrun, 66, 5000);
  dir_.write("overrun.bin", overrun);

  // Files that were never written, such as missing.css and d.bin, are meant to be absent. An empty
  // message matches any text, so for that case the exit code is what counts.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"import", "page.css"}, 19,
       "import refused: the text of page.css looks like an HTML document, not a style sheet "
       "(status 9)"},
      {{"import", "empty.css"}, 11, "import failed: empty.css is empty (status 1)"},
      {{"import", "bom.css"}, 19, "bom.css holds nothing but a byte-order mark (status 9)"},
      {{"import", "missing.css"}, 3, "cannot open missing.css: No such file or directory"},
      {{"import", "p.css", "-o", "no/such/dir/r.bin"}, 4, "cannot create no/such/dir/r.bin"},
      {{"export", "r.bin"}, 6, "export needs a document block, but r.bin is a style record block"},
      {{"export", "v2001.bin"}, 20,
       "export refused: v2001.bin has document version 2001; the filter accepts at most 2000 "
       "(status 10)"},
      {{"export", "v899.bin"}, 11,
       "export refused: v899.bin is not a valid document block: version 899 lies outside "
       "900..2000"},
      {{"export", "slash.bin"}, 21,
       "export refused: the style name \"a/b\" (record 1, \"/\") holds one of the characters "
       "# { } / @ \\ and cannot become a CSS selector (status 11)"},
      {{"export", "type3.bin"}, 11, "named section 1 at offset 14 has type 3, not 2"},
      {{"export", "tiny.bin"}, 11, "tiny.bin is not a valid document block: the block has 10 bytes"},
      {{"export", "overrun.bin"}, 11,
       "record 1 at offset 66: record length 5000 runs past the end of the block"},
      {{"export", "d.bin", "-o", "x.css"}, 3, "cannot open d.bin"},
      {{"dump", "."}, 3, "cannot read .: Is a directory"},
      {{"frobnicate"}, 2, ""},
      {{"import"}, 2, "STYLE.css is required"},
  };
  for (const auto& c : cases) {
    const ToolResult r = run(c.args);
    const std::string what = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(r.exitCode, c.exitCode) << what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << ": " << r.err;
    // Usage errors, exit 2, are not held to the one-line form with the "cssfilter: " prefix; the
    // other classes are.
    if (c.exitCode != 2) {
      // rfind with position 0 can match only at the very start, which makes it a prefix test.
      EXPECT_EQ(r.err.rfind("cssfilter: ", 0), 0u) << what << ": " << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": one line: " << r.err;
      EXPECT_TRUE(r.out.empty()) << what << ": " << r.out;
    }
  }
}

#ifdef CSSFILTER_FAULT_SHIM_PATH
// Failures of the platform's services, made by the preloaded shim: kinds 0
// GlobalAlloc, 3 WriteFile.  A sanitizer runtime would object to a library
// preloaded ahead of it; the order does not matter here.
TEST_F(CliTest, PlatformFailuresReachTheUserAsTheirStatus) {
  // The inputs are made by ordinary runs before any fault is set, so the counts in the cases refer
  // to the calls of the command under test alone.
  ASSERT_EQ(run({"import", example("letter.css"), "-o", "r.bin"}).exitCode, 0);
  ASSERT_EQ(run({"pack", "r.bin", "-o", "d.bin"}).exitCode, 0);
  // A fault reads kind:number, the number telling which call of that kind fails. "0:1" on export
  // hits the tool's own allocation and gives exit 7; "0:2" hits the filter's and gives 13, its
  // status 3 plus 10.
  const struct {
    std::vector<std::string> args;
    const char* fault;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"import", example("letter.css"), "-o", "out.bin"}, "0:1", 13,
       "import failed: the filter could not get global memory for the style records (status 3)"},
      // The tool's own copy of the document is the first allocation.
      {{"export", "d.bin"}, "0:2", 13,
       "export failed: the filter could not get global memory for the CSS text (status 3)"},
      {{"export", "d.bin", "-o", "out.css"}, "3:1", 15,
       "export failed: the filter could not write the CSS text to out.css (status 5)"},
      {{"export", "d.bin"}, "0:1", 7, "cannot allocate a global memory block"},
  };
  for (const auto& c : cases) {
    // The shim and its setting go into the environment of this one child process, so the test
    // program and the other runs are not affected.
    const ToolResult r =
        runTool(c.args, dir_.path(), "",
                {std::string("LD_PRELOAD=") + CSSFILTER_FAULT_SHIM_PATH,
                 std::string("CSSFILTER_TEST_FAIL=") + c.fault,
                 "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.fault << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(dir_.exists("out.bin"));
    EXPECT_FALSE(dir_.exists("out.css"));
  }
  // The full directory listing is compared, so a temporary file under any name would show up, not
  // just the two output names checked above.
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"d.bin", "r.bin"}));
}
#endif

TEST_F(CliTest, AFailedCommandLeavesNoPartialFile) {
  dir_.write("page.css", "<html><body></body></html>");
  // The refused name comes second. The export then has a good record before the bad one, which is
  // where a half-written file could arise.
  dir_.write("slash.bin", documentBlock({record("p", 1), record("a/b", 1)}));
  // This file exists before the failing export. It must keep its old content, so the output may
  // not be opened for truncation before the text is ready.
  dir_.write("keep.css", "kept");
  EXPECT_EQ(run({"import", "page.css", "-o", "r.bin"}).exitCode, 19);
  EXPECT_EQ(run({"export", "slash.bin", "-o", "keep.css"}).exitCode, 21);
  EXPECT_EQ(run({"export", "slash.bin", "-o", "new.css"}).exitCode, 21);
  EXPECT_EQ(run({"roundtrip", "page.css"}).exitCode, 19);
  const Bytes kept = dir_.read("keep.css");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");
  // Neither r.bin nor new.css may appear, and no temporary file may remain.
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"keep.css", "page.css", "slash.bin"}));
}


// ---- text encodings ---------------------------------------------------------------

// The selector "p.café" becomes the record's name; the listing shows it as
// UTF-8 whatever form the file had, so a wrong reading shows as "cafÃ©".
TEST_F(CliTest, ImportReadsEachEncodingAsAHostWould) {
  const std::string utf8 = "p.caf\xC3\xA9 { color: red }";
  Bytes utf16 = {0xFF, 0xFE};
  // Each UTF-16 unit is split by hand, low byte first, to match the FF FE mark. The é becomes E9
  // 00.
  for (const char16_t c : std::u16string(u"p.caf\u00E9 { color: red }")) {
    utf16.insert(utf16.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  }
  // The same text without its first two bytes. Nothing in it announces UTF-16, so its case has to
  // name the encoding.
  const Bytes unmarked(utf16.begin() + 2, utf16.end());
  dir_.write("utf8.css", utf8);
  dir_.write("bom8.css", "\xEF\xBB\xBF" + utf8);
  // A single 0xE9 followed by a space cannot be UTF-8, where that byte opens a three-byte
  // sequence, so the tool has to fall back to the 8-bit code page.
  dir_.write("ansi.css", std::string("p.caf\xE9 { color: red }"));
  dir_.write("utf16.css", utf16);
  dir_.write("unmarked16.css", unmarked);
  dir_.write("ascii.css", std::string("p.cafe { color: red }"));
  // Forcing "ansi" on the UTF-8 file is the deliberate misreading: C3 A9 is taken as two
  // characters, and each is then listed as two UTF-8 bytes, C3 83 C2 A9.
  const struct {
    std::vector<std::string> args;
    const char* name;  // the record's name in the listing
    const char* said;  // on standard error, or "" for nothing at all
  } cases[] = {
      {{"utf8.css"}, "p.caf\xC3\xA9",
       "utf8.css: read as UTF-8 (valid UTF-8 with non-ASCII characters), handed to the filter "
       "as UTF-16"},
      {{"bom8.css"}, "p.caf\xC3\xA9", "bom8.css: read as UTF-8 (by its byte-order mark)"},
      {{"ansi.css"}, "p.caf\xC3\xA9", "ansi.css: read as 8-bit ANSI text, Windows-1252 (not UTF-8)"},
      {{"utf16.css"}, "p.caf\xC3\xA9", "utf16.css: read as UTF-16 little-endian (by its byte-order mark)"},
      {{"ascii.css"}, "p.cafe", ""},
      {{"utf8.css", "--encoding", "ansi"}, "p.caf\xC3\x83\xC2\xA9",
       "read as 8-bit ANSI text, Windows-1252 (--encoding ansi)"},
      {{"unmarked16.css", "--encoding", "utf-16"}, "p.caf\xC3\xA9",
       "read as UTF-16 little-endian (--encoding utf-16, no byte-order mark)"},
      {{"bom8.css", "--encoding", "utf-8"}, "p.caf\xC3\xA9", "read as UTF-8"},
      {{"utf8.css", "-q"}, "p.caf\xC3\xA9", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
    EXPECT_NE(r.out.find(std::string("record 1 \"") + c.name + "\""), std::string::npos)
        << c.args[0] << "\n" << r.out;
    // An empty expectation is a strict one: plain ASCII, or -q, must leave standard error
    // completely empty.
    if (*c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args[0] << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.args[0];
    }
  }
  const ToolResult roundtrip = run({"roundtrip", "utf8.css"});
  ASSERT_EQ(roundtrip.exitCode, 0) << roundtrip.err;
  // The é leaves as the single byte E9, although the listing shows it as UTF-8 and the source file
  // had it as C3 A9.
  EXPECT_EQ(roundtrip.out.rfind("p.caf\xE9 {\r\n", 0), 0u) << "export writes the code page";
}

TEST_F(CliTest, ImportWarnsAboutWhatTheFilterCannotSee) {
  dir_.write("han.css", std::string("p { color: red }\nh1.\xE4\xB8\xAD\xE6\x96\x87 { color: blue }"));
  // Not "nul.css": on Windows that names the null device.
  dir_.write("zero.css", Bytes{'p', '{', '}', 0, 'h', '1', '{', '}'});
  // The same bytes that pass as 8-bit text when the encoding is detected. With --encoding utf-8
  // there is no falling back, so the run fails at offset 5, just after "p.caf".
  dir_.write("bad8.css", std::string("p.caf\xE9 { color: red }"));
  // The mark promises UTF-8 but the 0xE9 breaks it, so the two signs contradict each other and the
  // user has to be told.
  dir_.write("bom8.css", std::string("\xEF\xBB\xBFp.caf\xE9 { color: red }"));
  const ToolResult han = run({"import", "han.css"});
  ASSERT_EQ(han.exitCode, 0) << han.err;
  EXPECT_NE(han.err.find("warning: han.css: 2 characters have no place in the filter's code page "
                         "(Windows-1252) and reach it as \"?\": U+4E2D \xE4\xB8\xAD (line 2), "
                         "U+6587 \xE6\x96\x87 (line 2)"),
            std::string::npos)
      << han.err;
  EXPECT_NE(han.out.find("record 2 \"h1.??\""), std::string::npos) << han.out;
  const ToolResult nul = run({"import", "zero.css"});
  // Offset 3 is the NUL right after "p{}".
  EXPECT_NE(nul.err.find("zero.css holds a NUL character at offset 3"), std::string::npos)
      << nul.err;
  const ToolResult strict = run({"import", "bad8.css", "--encoding", "utf-8", "-o", "r.bin"});
  EXPECT_EQ(strict.exitCode, 3);
  EXPECT_NE(strict.err.find("cannot read bad8.css as UTF-8: byte 0xE9 at offset 5"),
            std::string::npos)
      << strict.err;
  // The reading error comes before any output, so the file named with -o must not exist.
  EXPECT_FALSE(dir_.exists("r.bin"));
  const ToolResult marked = run({"import", "bom8.css"});
  EXPECT_NE(marked.err.find("bom8.css starts with a UTF-8 byte-order mark"), std::string::npos)
      << marked.err;
  // An unknown encoding name is a usage error, exit 2, unlike text that does not fit a known
  // encoding, exit 3.
  EXPECT_EQ(run({"import", "bom8.css", "--encoding", "latin9"}).exitCode, 2);
}

// The filter refuses HTML in either form; the message must say why in both.
TEST_F(CliTest, HtmlIsNamedInEveryEncoding) {
  const std::string html = "<!DOCTYPE html><html><body>\xC3\xA9</body></html>";
  // The second page is big-endian, has upper-case tags and no DOCTYPE, so it differs from the
  // first in more than its encoding.
  Bytes utf16 = {0xFE, 0xFF};
  for (const char c : std::string("<HTML><body></body></html>")) {
    utf16.insert(utf16.end(), {0, static_cast<uint8_t>(c)});
  }
  dir_.write("page8.html", html);
  dir_.write("page16.html", utf16);
  for (const char* name : {"page8.html", "page16.html"}) {
    const ToolResult r = run({"import", name});
    EXPECT_EQ(r.exitCode, 19) << name;
    EXPECT_NE(r.err.find("looks like an HTML document, not a style sheet (status 9)"),
              std::string::npos)
        << name << ": " << r.err;
  }
}

// ---- names that export refuses -------------------------------------------------------

// Records: 1 "p", 2 "x/y", 3 "h" (Arial 12pt), 4 "k" (Arial 12pt bold, parent
// 3), 5 "m" (Arial 10pt, parent 2), 6 "a#b".  Without records 2 and 6, "k"
// must still find "h" (so it keeps only its weight) and "m" must have no
// parent (so it keeps its face name, which "x/y" would have taken).
Bytes styledRecord(const std::string& name, int16_t twips, uint16_t weight, int16_t parent) {
  // Sizes are passed as positive twips and stored negative: 240 becomes -240, which is 12pt. The
  // parent is a one-based record position, with 0 for none.
  Bytes r = record(name, 1);
  const std::string face = "Arial";
  for (size_t i = 0; i < face.size(); ++i) {
    // The face name is stored twice, in 8-bit form at 28 and in UTF-16 at 60. Both are filled so
    // that the two copies agree.
    put8(r, 28 + i, static_cast<uint8_t>(face[i]));
    put16(r, 60 + 2 * i, static_cast<uint8_t>(face[i]));
  }
  put16(r, 10, static_cast<uint16_t>(-twips));
  put16(r, 18, weight);
  put16(r, 8, static_cast<uint16_t>(parent));
  // These three are the neutral values that pack would fill in: no numbering, no text colour, no
  // background. The document is built by hand and never goes through pack, so they are set here.
  put16(r, 212, 1);
  put32(r, 142, 0x40000000);
  put32(r, 146, 0x50000000);
  // The bits for face name, size and weight. All six styles carry all three, so anything lacking
  // in the export was taken over from a parent.
  put32(r, 248, 0x7);
  return r;
}

TEST_F(CliTest, ExportListsEveryRefusedNameAndCanLeaveThemOut) {
  Bytes face = record("Arial", 1);
  dir_.write("d.bin", documentBlock({styledRecord("p", 200, 400, 0), styledRecord("x/y", 240, 400, 0),
                                     styledRecord("h", 240, 400, 0), styledRecord("k", 240, 700, 3),
                                     styledRecord("m", 200, 400, 2), styledRecord("a#b", 200, 400, 0)}));
  // Both refused names must be in the one message, each with its record number and the character
  // at fault, so that a user can mend them in one go.
  const ToolResult refused = run({"export", "d.bin"});
  EXPECT_EQ(refused.exitCode, 21);
  EXPECT_NE(refused.err.find("2 style names \"x/y\" (record 2, \"/\"), \"a#b\" (record 6, \"#\") "
                             "hold one of the characters"),
            std::string::npos)
      << refused.err;

  const ToolResult skipped = run({"export", "d.bin", "--skip-unexportable"});
  ASSERT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("left out 2 records of d.bin"), std::string::npos) << skipped.err;
  const auto ruleOf = [&](const std::string& selector) {
    const size_t at = skipped.out.find(selector + " {\r\n");
    return at == std::string::npos ? "" : skipped.out.substr(at, skipped.out.find("}", at) - at);
  };
  EXPECT_EQ(skipped.out.find("x/y"), std::string::npos);
  // Once "x/y" is gone the order is p, h, k, m. The parent of "k" must change from 3 to 2 to go on
  // meaning "h"; left at 3 it would point at "k" itself.
  const std::string k = ruleOf("k");
  EXPECT_NE(k.find("\tfont-weight: bold;"), std::string::npos) << k;
  EXPECT_EQ(k.find("font-size"), std::string::npos) << "parent 3 became 2, not 4\n" << k;
  EXPECT_EQ(k.find("font-family"), std::string::npos) << k;
  // "x/y" has the same face name as "m", so a link still followed would have removed this
  // declaration.
  EXPECT_NE(ruleOf("m").find("font-family: 'Arial';"), std::string::npos)
      << "a parent left out becomes no parent\n" << ruleOf("m");
  EXPECT_EQ(run({"export", "d.bin", "--skip-unexportable", "-q"}).err, "");

  // Three selectors, one plain and two with special characters. The warning on import counts a
  // single name, "#top".
  dir_.write("ids.css", "#top { color: red }\np { color: blue }\nem.x\\@y { color: red }");
  const ToolResult imported = run({"import", "ids.css", "-o", "r.bin"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_NE(imported.err.find("warning: 1 style name holds one of # { } / @ \\ (the first: "
                              "\"#top\", record 1)"),
            std::string::npos)
      << imported.err;
  // Import merely warns about the name, while roundtrip goes on to export, where the same name is
  // a refusal.
  EXPECT_EQ(run({"roundtrip", "ids.css"}).exitCode, 21);
  const ToolResult trip = run({"roundtrip", "ids.css", "--skip-unexportable"});
  ASSERT_EQ(trip.exitCode, 0) << trip.err;
  EXPECT_NE(trip.out.find("p {\r\n"), std::string::npos) << trip.out;
  EXPECT_EQ(trip.out.find("#top"), std::string::npos) << trip.out;
  EXPECT_NE(trip.err.find("left out 1 record"), std::string::npos) << trip.err;
}

// ---- writing files ----------------------------------------------------------------------

TEST_F(CliTest, WritingAFileIsQuietUnlessAsked) {
  dir_.write("p.css", "p { color: red }\nem { font-style: italic }");
  dir_.write("c.css", "span { display: inline; color: red }");
  // "display: inline" is what makes this a character style. The 312 bytes are 12 for the header,
  // 284 for the "span" record and 16 for a display attribute without payload.
  EXPECT_EQ(run({"import", "c.css", "-o", "c.bin"}).err,
            "cssfilter: import: 1 record (1 character style) written to c.bin, 312 bytes\n");
  const ToolResult imported = run({"import", "p.css", "-o", "r.bin"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "");
  // Without a display declaration "em" counts as a paragraph style. 570 is 12 + 278 + 280.
  EXPECT_EQ(imported.err,
            "cssfilter: import: 2 records (2 paragraph styles) written to r.bin, 570 bytes\n");
  const ToolResult printed = run({"import", "p.css", "-o", "r2.bin", "--print"});
  EXPECT_NE(printed.out.find("record 2 \"em\""), std::string::npos) << printed.out;
  EXPECT_EQ(dir_.read("r2.bin"), dir_.read("r.bin"));
  // The order matters: pack writes the d.bin that export reads next, from the r.bin made above.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "p.css", "-o", "r3.bin", "-q"},
        {"pack", "r.bin", "-o", "d.bin", "-q"},
        {"export", "d.bin", "-o", "p2.css", "-q"},
        {"roundtrip", "p.css", "-o", "p3.css", "-q"}}) {
    const ToolResult r = run(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << args[0];
  }
  // The one-step and the three-step way to the same CSS must agree on disk as well.
  EXPECT_EQ(dir_.read("p2.css"), dir_.read("p3.css"));
  const ToolResult packed = run({"pack", "r.bin", "-o", "d2.bin"});
  // 636 is the 78 bytes that pack adds plus 558 bytes of records.
  EXPECT_EQ(packed.err, "cssfilter: pack: document block of 2 records written to d2.bin, 636 bytes\n");
  EXPECT_EQ(run({"import", "p.css", "--print"}).exitCode, 2) << "--print needs -o FILE";
}

#ifndef _WIN32
// Gives the kind of file and its permission bits as text, for example "file 0640", so that one
// comparison covers both. A path that cannot be examined reads as "missing".
std::string modeOf(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link. With stat, a link that had been replaced by a regular
  // file would look the same as one still in place.
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  const char* kind = S_ISREG(st.st_mode)    ? "file"
                     : S_ISLNK(st.st_mode)  ? "link"
                     : S_ISFIFO(st.st_mode) ? "fifo"
                     : S_ISCHR(st.st_mode)  ? "chardev"
                                            : "other";
  char text[32];
  // The mask 07777 keeps the permission bits together with set-user-ID, set-group-ID and sticky,
  // and drops the type bits already given as a word.
  std::snprintf(text, sizeof text, "%s %04o", kind, static_cast<unsigned>(st.st_mode & 07777));
  return text;
}
#endif

TEST_F(CliTest, OutputOntoARegularFileOrALinkReplacesTheFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes and symbolic links; on Windows cli_system_test checks the "
                  "attributes kept and a directory refused";
#else
  dir_.write("p.css", "p { color: red }");
  dir_.write("old.bin", "old");
  // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a fresh file
  // put in its place without copying the mode would show.
  ASSERT_EQ(::chmod(dir_.file("old.bin").c_str(), 0640), 0);
  ASSERT_EQ(run({"import", "p.css", "-o", "old.bin"}).exitCode, 0);
  EXPECT_EQ(modeOf(dir_.file("old.bin")), "file 0640") << "the replaced file's mode is kept";
  const Bytes records = dir_.read("old.bin");
  EXPECT_EQ(get32(records, 4), 12u);

  ::mkdir(dir_.file("sub").c_str(), 0755);
  dir_.write("sub/target.bin", "old");
  // The target is relative to the directory of the link, so the tool must resolve it from there
  // and replace sub/target.bin, leaving the link alone.
  ASSERT_EQ(::symlink("sub/target.bin", dir_.file("link.bin").c_str()), 0);
  // A link to a name that does not exist yet. Writing through it has to create that file.
  ASSERT_EQ(::symlink("missing.bin", dir_.file("dangling.bin").c_str()), 0);
  ASSERT_EQ(run({"import", "p.css", "-o", "link.bin"}).exitCode, 0);
  ASSERT_EQ(run({"import", "p.css", "-o", "dangling.bin"}).exitCode, 0);
  EXPECT_EQ(modeOf(dir_.file("link.bin")).substr(0, 4), "link");
  EXPECT_EQ(dir_.read("sub/target.bin"), records) << "the link's target is replaced";
  EXPECT_EQ(modeOf(dir_.file("dangling.bin")).substr(0, 4), "link");
  EXPECT_EQ(dir_.read("missing.bin"), records) << "a dangling link's target is created";
  // The listing also shows that no temporary file stayed behind after the three replacements.
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"dangling.bin", "link.bin", "missing.bin",
                                                      "old.bin", "p.css", "sub"}));
  // A directory cannot be replaced by a file, so this is an output error, exit 4.
  const ToolResult intoDir = run({"import", "p.css", "-o", "sub"});
  EXPECT_EQ(intoDir.exitCode, 4);
  EXPECT_NE(intoDir.err.find("cannot write sub: Is a directory"), std::string::npos) << intoDir.err;
#endif
}

// A FIFO and a device are written in place and stay what they are.
TEST_F(CliTest, OutputOntoAFifoOrADeviceWritesInPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and mknod are POSIX; on Windows cli_system_test writes onto NUL";
#else
  dir_.write("p.css", "p { color: red }");
  ASSERT_EQ(run({"import", "p.css", "-o", "r.bin", "-q"}).exitCode, 0);
  ASSERT_EQ(run({"pack", "r.bin", "-o", "d.bin", "-q"}).exitCode, 0);
  // The expected text is taken from a plain run first, to be compared with what comes out of the
  // FIFO.
  const std::string css = run({"export", "d.bin"}).out;
  ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "d.bin", "-o", "fifo"},
        {"import", "p.css", "-o", "fifo"}}) {
    // This pipe carries what `cat` reads from the FIFO back to the test; it is separate from the
    // FIFO the tool writes to.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // `cat fifo` is the reader; the tool's open waits for it.
    const pid_t reader = ::fork();
    // In the child, `cat` gets the pipe as its standard output. If exec fails, _exit ends the copy
    // at once, without running the test program's exit handlers, and 127 shows up in the check of
    // the reader's status.
    if (reader == 0) {
      ::dup2(pipeFds[1], 1);
      ::execlp("cat", "cat", dir_.file("fifo").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end must be closed by now, or the read loop below would never see the end
    // of the data. The pipe is read only after the tool has finished, so the output has to fit
    // into the buffers; these few bytes do.
    const ToolResult r = run(args);
    std::string got;
    char buffer[4096];
    // read gives 0 once `cat` has exited and the last write end is closed, and that ends the loop.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(pipeFds[0]);
    EXPECT_EQ(waitTool(reader), 0);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    const Bytes expected = args[0] == "export" ? Bytes(css.begin(), css.end()) : dir_.read("r.bin");
    EXPECT_EQ(Bytes(got.begin(), got.end()), expected) << args[0];
    // Replacing the path by a new file, as is done for regular files, would turn the FIFO into a
    // "file" here.
    EXPECT_EQ(modeOf(dir_.file("fifo")), "fifo 0600");
  }

  // The FIFO checks above have already run at this point, so skipping here gives up just the
  // device part.
  if (::geteuid() != 0) GTEST_SKIP() << "making a character device needs root";
  // The device number is copied from /dev/null, so the node made in the scratch directory is a
  // second null device that swallows what is written.
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  // Even root may be denied this, for instance in a container, so a failure skips the rest instead
  // of failing the test.
  if (::mknod(dir_.file("null").c_str(), S_IFCHR | 0666, null.st_rdev) != 0) {
    GTEST_SKIP() << "mknod is not allowed here: " << std::strerror(errno);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "d.bin", "-o", "null"},
        {"import", "p.css", "-o", "null"},
        {"pack", "r.bin", "-o", "null"},
        {"roundtrip", "p.css", "-o", "null"}}) {
    const ToolResult r = run(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    // Only the kind is compared, because the umask may have taken bits away from the 0666 given to
    // mknod.
    EXPECT_EQ(modeOf(dir_.file("null")).substr(0, 7), "chardev") << args[0];
  }
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"d.bin", "fifo", "null", "p.css", "r.bin"}));
#endif
}

// Standard output that fails (a full device, a pipe nobody reads) fails the
// command, and the file it was to write with it.
TEST_F(CliTest, AFailingStandardOutputFailsTheCommand) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full and a descriptor handed to the tool as its standard output";
#else
  dir_.write("p.css", "p { color: red }");
  // A write to /dev/full fails with "no space left on device", which stands in for a full disk
  // without filling one.
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  int closedPipe[2];
  ASSERT_EQ(::pipe(closedPipe), 0);
  ::close(closedPipe[0]);
  // The second descriptor is a pipe whose read end is closed, so a write raises SIGPIPE or fails
  // with EPIPE. Exit 4 with a message shows that the tool reported the failure and was not ended
  // by the signal.
  for (const int fd : {full, closedPipe[1]}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", "p.css", "-o", "r.bin", "--print"},
          {"import", "p.css"}, {"roundtrip", "p.css"}, {"--help"}, {"help", "exit-codes"},
          {"import", "--help"}, {"--version"}, {"info"}}) {
      // Help and version texts are in the list too: short output may sit in a buffer until exit,
      // so its failure shows only if the final flush is checked.
      const ToolResult r = runToolWithStdout(args, dir_.path(), fd);
      EXPECT_EQ(r.exitCode, 4) << args[0] << " " << args.back() << ": " << r.err;
      EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
    }
  }
  ::close(full);
  ::close(closedPipe[1]);
  // The first command also had a file to write. r.bin must be absent although its own bytes could
  // have been written without trouble.
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"p.css"}));
#endif
}

// An interrupt or termination signal while the tool waits on its standard
// output removes the temporary file it was writing.
TEST_F(CliTest, ASignalLeavesNoTemporaryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX signals; Windows removes temporary files on console control events, "
                  "which a headless run cannot send";
#else
  for (const int sig : {SIGTERM, SIGINT}) {
    // A directory of its own for each signal, so that the second round cannot find leftovers of
    // the first and the final listing is exact.
    ScratchDir dir;
    std::string css;
    // 2000 rules are used to make the listing long enough that the tool blocks while writing it.
    for (int i = 0; i < 2000; ++i) {
      css += "p" + std::to_string(i) + " { color: red; font-size: 9pt }\n";
    }
    dir.write("big.css", css);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // The listing is far larger than a pipe holds, and nobody reads it.
    const int pid = startTool({"import", "big.css", "-o", "r.bin", "--print"}, dir.path(), out[1]);
    ::close(out[1]);
    // The signal may be sent only once the temporary file exists, or there would be nothing to
    // clean up. The loop looks up to 500 times with 10 ms between, so it gives up after about 5
    // seconds.
    bool temporary = false;
    for (int i = 0; i < 500 && !temporary; ++i) {
      // The temporary file is known by its prefix ".r.bin.": it lies in the same directory as the
      // target, and the rest of its name may vary.
      for (const std::string& e : dir.entries()) temporary = temporary || e.rfind(".r.bin.", 0) == 0;
      if (!temporary) ::usleep(10000);
    }
    EXPECT_TRUE(temporary) << "the tool should be writing r.bin beside it";
    ::kill(pid, sig);
    // 128 plus the signal number is the shell's way of reporting such an end: 143 for SIGTERM, 130
    // for SIGINT. The read end stays open until here, as closing it earlier would make the tool's
    // write fail instead of wait.
    EXPECT_EQ(waitTool(pid), 128 + sig);
    ::close(out[0]);
    // The finished r.bin must be absent as well as the temporary file.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.css"})) << "signal " << sig;
  }
#endif
}

// ---- conventions ---------------------------------------------------------------------------

TEST_F(CliTest, AMistypedCommandGetsASuggestion) {
  // The cases cover a missing letter, swapped letters, and a shortened word. The last is too far
  // from any command, so it gets a pointer to the help and no guess.
  const struct {
    const char* word;
    const char* message;
  } cases[] = {
      {"imprt", "unknown command \"imprt\"; did you mean \"import\"?"},
      {"exprot", "did you mean \"export\"?"},
      {"round", "did you mean \"roundtrip\"?"},
      {"frobnicate", "unknown command \"frobnicate\" (see cssfilter help)"},
  };
  for (const auto& c : cases) {
    const ToolResult r = run({c.word, "x"});
    EXPECT_EQ(r.exitCode, 2) << c.word;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A help topic is matched in the same way as a command.
  const ToolResult help = run({"help", "dupm"});
  EXPECT_EQ(help.exitCode, 2);
  EXPECT_NE(help.err.find("did you mean \"dump\"?"), std::string::npos) << help.err;
}

// pack's block goes down a pipe without -o, never onto a terminal unless
// -o - asks for it.
TEST_F(CliTest, BinaryOutputKeepsOffTheTerminal) {
  dir_.write("r.bin", recordBlock({record("p", 1)}));
  const ToolResult piped = run({"pack", "r.bin"});
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  // Without -o the block goes to the pipe in full: 78 bytes from pack and the 278-byte record.
  EXPECT_EQ(piped.out.size(), 78u + 278);
#ifdef _WIN32
  GTEST_SKIP() << "a console as the tool's standard output cannot be made in a headless run";
#else
  // What the tool shows on the terminal arrives in "out", its error message included, which is why
  // the text is looked for there and not in "err".
  const ToolResult refused = runToolOnTerminal({"pack", "r.bin"}, dir_.path());
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.out.find("does not belong on a terminal"), std::string::npos) << refused.out;
  const ToolResult asked = runToolOnTerminal({"pack", "r.bin", "-o", "-"}, dir_.path());
  EXPECT_EQ(asked.exitCode, 0) << asked.out;
  // This looks for the single letter S. The section name is stored in UTF-16, with a zero byte
  // after each letter, so the word as a whole does not occur in the bytes.
  EXPECT_NE(asked.out.find("Styles"[0]), std::string::npos);
#endif
}

TEST_F(CliTest, PackWarnsAboutParentLinksExportWillNotFollow) {
  // The positions decide the warnings: body is 1, a is 2, b is 3 and c is 4.
  dir_.write("r.bin", recordBlock({record("body", 1), record("a", 1), record("b", 1),
                                   record("c", 1)}));
  // The last value given for a name counts. What remains is a=body, b=c and c=b, so the cycle
  // comes from the final "c=b" while "c=body" in between is overridden. The self-link "a=a" is
  // reported although a later option replaces it.
  const ToolResult r = run({"pack", "r.bin", "-o", "d.bin", "--parent", "a=a", "--parent", "b=c",
                            "--parent", "c=b", "--parent", "a=body", "--parent", "c=body",
                            "--parent", "c=b"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* warning : {
           "warning: --parent names \"a\" as its own parent",
           "warning: --parent gives \"a\" a parent more than once; the last, \"body\", holds",
           "warning: --parent gives \"c\" a parent more than once; the last, \"b\", holds",
           "warning: the parent of \"a\" is \"body\", the first record, and export ignores a "
           "parent at position 1",
           "warning: the parent links form a cycle: \"b\" -> \"c\" -> \"b\"",
       }) {
    EXPECT_NE(r.err.find(warning), std::string::npos) << warning << "\n" << r.err;
  }
  // The counterpart without a warning: "a" is at position 2, is named once and leads into no
  // cycle.
  EXPECT_EQ(run({"pack", "r.bin", "-o", "d.bin", "--parent", "b=a"}).err.find("warning"),
            std::string::npos);
  // Two records share the name "p", at positions 2 and 4 and with different style types. A name on
  // the command line cannot tell them apart.
  dir_.write("twins.bin", recordBlock({record("body", 1), record("p", 1), record("h", 1),
                                       record("p", 2)}));
  const ToolResult twins = run({"pack", "twins.bin", "-o", "d.bin", "--parent", "h=p"});
  EXPECT_NE(twins.err.find("warning: 2 records are named \"p\"; --parent takes the first, "
                           "record 2"),
            std::string::npos)
      << twins.err;
}

TEST_F(CliTest, CssTextGivenForABlockIsRecognised) {
  dir_.write("style.css", "h1 { color: red }\n");
  // The three commands that read a block all give the same advice, with exit 6 for the wrong kind
  // of file.
  for (const char* command : {"export", "dump", "pack"}) {
    const ToolResult r = run({command, "style.css"});
    EXPECT_EQ(r.exitCode, 6) << command;
    EXPECT_NE(r.err.find("style.css looks like CSS text; make the document block with: "
                         "cssfilter import style.css -o RECORDS.bin, then cssfilter pack "
                         "RECORDS.bin -o DOCUMENT.bin"),
              std::string::npos)
        << command << ": " << r.err;
  }
}

// 30 twips of border are 2 pixels at 96 dpi and 4 at 192.  On Windows the
// resolution is the system's, which the tool cannot set: --dpi is refused.
TEST_F(CliTest, ExportDpiSetsTheScreenResolution) {
  Bytes r = record("p", 1);
  // The left border is described by the words at 164 and 166, the latter its width in twips. The
  // paragraph mask at 252 stays 0, and the export is still expected to write the border.
  put16(r, 164, 0x1 | 0x20);
  put16(r, 166, 30);
  // Numbering type 1 is none; a 0 would be exported as a list, as the --raw test shows.
  put16(r, 212, 1);
  dir_.write("d.bin", documentBlock({r}));
  const ToolResult normal = run({"export", "d.bin"});
  const ToolResult fine = run({"export", "d.bin", "--dpi", "192"});
  ASSERT_EQ(normal.exitCode, 0) << normal.err;
  // 30 twips are 30/1440 inch, which at the default 96 dpi gives 2 pixels. The left side comes
  // last in the CSS order of top, right, bottom, left.
  EXPECT_NE(normal.out.find("\tborder-width: 0px 0px 0px 2px;"), std::string::npos) << normal.out;
#ifdef _WIN32
  EXPECT_EQ(fine.exitCode, 2);
  EXPECT_EQ(fine.err.rfind("cssfilter: --dpi is not available on Windows", 0), 0u) << fine.err;
  EXPECT_TRUE(fine.out.empty()) << fine.out;
#else
  ASSERT_EQ(fine.exitCode, 0) << fine.err;
  EXPECT_NE(fine.out.find("\tborder-width: 0px 0px 0px 4px;"), std::string::npos) << fine.out;
#endif
  // A resolution of 0 makes no sense as a scale and is a usage error, whichever platform the test
  // runs on.
  EXPECT_EQ(run({"export", "d.bin", "--dpi", "0"}).exitCode, 2);
}

// Every JSON key the tool prints is named in docs/cli.md, as `key` or "key".
TEST_F(CliTest, TheJsonKeysAreAllDocumented) {
  const std::string docPath = std::string(CSSFILTER_SOURCE_DIR) + "/docs/cli.md";
  // Reads the whole document in one go. A file that cannot be opened gives an empty string, which
  // the assertion below turns into a failure that names the path.
  const std::string doc = [&] {
    FILE* f = std::fopen(docPath.c_str(), "rb");
    std::string text;
    if (!f) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
  }();
  ASSERT_FALSE(doc.empty()) << docPath;
  // A second record with other fields set than the heading has, so that the dump prints keys which
  // the heading alone would not bring out.
  Bytes line = record("ul", 1);
  put16(line, 160, 0x8000 | 300);
  put16(line, 164, 0x21);
  put16(line, 212, 2);
  put8(line, 227, 1);
  // Both masks are set widely, 22 bits here and 8 on the next line, because the dump leaves out
  // fields whose bit is clear and their keys would go unchecked.
  put32(line, 252, 0x3FFFFF);
  put32(line, 248, 0xFF);
  dir_.write("r.bin", recordBlock({headingRecord(), line}));
  dir_.write("d.bin", documentBlock({headingRecord()}));
  std::set<std::string> keys;
  // A std::function and not a plain auto lambda, since the lambda calls itself by name to go down
  // into nested objects and arrays.
  const std::function<void(const json&)> collect = [&](const json& j) {
    if (j.is_object()) {
      for (const auto& [key, value] : j.items()) {
        keys.insert(key);
        collect(value);
      }
    } else if (j.is_array()) {
      // Arrays add no keys of their own, but the objects inside them do, such as the entries under
      // "records" and "attributes".
      for (const json& e : j) collect(e);
    }
  };
  // A record block, a document block and the descriptor print different objects, so the keys of
  // all three are gathered into one set before the check.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", "r.bin", "--json"}, {"dump", "d.bin", "--json"},
        {"info", "--json"}}) {
    const ToolResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    collect(json::parse(r.out));
  }
  // Guards the loop below, which would pass without complaint if the collection had found few keys
  // or none.
  EXPECT_GT(keys.size(), 60u);
  for (const std::string& key : keys) {
    // The key must stand between backticks or double quotes in the text, so one that merely occurs
    // inside a longer word does not count as documented.
    EXPECT_TRUE(doc.find("`" + key + "`") != std::string::npos ||
                doc.find("\"" + key + "\"") != std::string::npos)
        << key << " is not in docs/cli.md";
  }
}

}  // namespace
}  // namespace cssfilter::testing
