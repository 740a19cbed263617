// End-to-end tests of the cssfilter tool: each runs the built binary as a
// user would.  Hand-made blocks are written from the byte layout with literal
// offsets, so that a wrong constant in the tool cannot hide in the fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using nlohmann::json;

const std::string kExamples = std::string(CSSFILTER_SOURCE_DIR) + "/examples";

void put8(Bytes& b, size_t at, uint8_t v) { b.at(at) = v; }
void put16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
uint32_t get32(const Bytes& b, size_t at) {
  return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A StyleAttribute entry: u32 size, tag, value, payload type, then payload.
Bytes attribute(uint32_t tag, uint32_t value, uint32_t payloadType, const Bytes& payload = {}) {
  Bytes a(16, 0);
  append(a, payload);
  put32(a, 0, static_cast<uint32_t>(a.size()));
  put32(a, 4, tag);
  put32(a, 8, value);
  put32(a, 12, payloadType);
  return a;
}
Bytes i32Payload(int32_t v) {
  Bytes p(4, 0);
  put32(p, 0, static_cast<uint32_t>(v));
  return p;
}

// A StyleRecord: the 274-byte fixed part, the name in UTF-16 with its NUL
// (byte length at 246), then the attribute entries; length at 0, type at 4.
Bytes record(std::string_view name, uint16_t type, const Bytes& attributes = {}) {
  Bytes r(274, 0);
  for (const char c : name) {
    r.push_back(static_cast<uint8_t>(c));
    r.push_back(0);
  }
  r.push_back(0);
  r.push_back(0);
  append(r, attributes);
  put32(r, 0, static_cast<uint32_t>(r.size()));
  put16(r, 4, type);
  put16(r, 246, static_cast<uint16_t>(2 * (name.size() + 1)));
  return r;
}

// A StyleRecordBlock: u32 total size, u32 12, u32 record count, records.
Bytes recordBlock(const std::vector<Bytes>& records) {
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
  Bytes d(14 + 10 + 8 + 34, 0);
  put16(d, 0, version);
  put16(d, 2, 1);
  put32(d, 4, 14);
  put16(d, 14 + 2, 2);
  put16(d, 32, 34);
  put16(d, 32 + 32, static_cast<uint16_t>(records.size()));
  for (const Bytes& r : records) append(d, r);
  put32(d, 24 + 4, static_cast<uint32_t>(d.size() - 24));
  return d;
}

// A paragraph style "h1" with fields from every group:
//  character mask 0x86: size -280 (14pt), weight 700, text colour 0x996633;
//  italic byte set without its mask bit, which must not show;
//  paragraph mask 0x100801: centred with widow control 2, bullet numbering;
//  attributes: margin left 240 twips, display table with a BoxFrame, opacity.
Bytes headingRecord() {
  Bytes frame(84, 0);
  put16(frame, 0, 15);               // border width left
  put16(frame, 10, 40);              // padding top
  put32(frame, 16, 0x00CCEEFF);      // background
  put8(frame, 20, 1);                // vertical alignment: middle
  put32(frame, 36, 0x000000FF);      // border colour top
  put32(frame, 80, 0x1000 | 0x2000 | 0x20 | 0x200 | 0x2);
  Bytes attrs = attribute(4, 4, 3, i32Payload(240));
  append(attrs, attribute(1, 11, 0, frame));
  append(attrs, attribute(23, 0, 17, {128}));
  Bytes r = record("h1", 1, attrs);
  put16(r, 10, static_cast<uint16_t>(-280));
  put16(r, 18, 700);
  put8(r, 20, 1);
  put32(r, 142, 0x00996633);
  put16(r, 150, 0x8020);
  put16(r, 212, 2);
  put32(r, 248, 0x86);
  put32(r, 252, 0x100801);
  return r;
}

class CliTest : public ::testing::Test {
 protected:
  ToolResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return runTool(args, dir_.path(), input);
  }
  ScratchDir dir_;
};

// ---- dump: the shared decoder -----------------------------------------------------

TEST_F(CliTest, DumpShowsEveryFieldWhoseMaskBitIsSet) {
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
    EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_EQ(r.out.find("italic"), std::string::npos) << "italic has no mask bit here";
}

TEST_F(CliTest, DumpJsonHasStableKeys) {
  dir_.write("r.bin", recordBlock({headingRecord()}));
  const ToolResult r = run({"dump", "r.bin", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_EQ(j["kind"], "style_record_block");
  EXPECT_EQ(j["header"]["record_count"], 1);
  ASSERT_EQ(j["records"].size(), 1u);
  const json& rec = j["records"][0];
  EXPECT_EQ(rec["name"], "h1");
  EXPECT_EQ(rec["style_type"], 1);
  EXPECT_EQ(rec["character_mask"], 0x86);
  EXPECT_EQ(rec["character"]["font_size"]["twips"], -280);
  EXPECT_EQ(rec["character"]["font_size"]["pt"], 14.0);
  EXPECT_EQ(rec["character"]["text_color"], "#336699");
  EXPECT_FALSE(rec["character"].contains("italic"));
  EXPECT_EQ(rec["paragraph"]["alignment"], "center");
  EXPECT_EQ(rec["paragraph"]["numbering"]["name"], "bullet");
  ASSERT_EQ(rec["attributes"].size(), 3u);
  EXPECT_EQ(rec["attributes"][0]["key"], "margin_left");
  EXPECT_EQ(rec["attributes"][0]["decoded"]["number"], 240);
  EXPECT_EQ(rec["attributes"][1]["decoded"], "table");
  EXPECT_EQ(rec["attributes"][1]["box_frame"]["vertical_align"], "middle");
  EXPECT_EQ(rec["attributes"][2]["decoded"], 128);
}

TEST_F(CliTest, DumpWalksADocumentBlock) {
  Bytes child = record("Body Text", 1);
  put16(child, 8, 1);
  dir_.write("d.bin", documentBlock({record("[NORMAL]", 1), child}));
  const ToolResult r = run({"dump", "d.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* line : {"document block, 652 bytes", "  version: 1200",
                           "  named section 1 \"\", type 2, at offset 14: 0 bytes of data",
                           "  style section at: 24", "  records: 2",
                           "record 1 \"[NORMAL]\": paragraph style (type 1), 292 bytes at offset 66",
                           "  parent: 1 (\"[NORMAL]\")"}) {
    EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
  }
}

// Malformed binaries: each gives exit 5 and a message that says where.
TEST_F(CliTest, DumpReportsMalformedBlocksWithTheirOffset) {
  Bytes shortRecord = recordBlock({record("p", 1)});
  put32(shortRecord, 12, 100);
  Bytes longName = recordBlock({record("p", 1)});
  put16(longName, 12 + 246, 40);
  Bytes badEntry = recordBlock({record("p", 1, attribute(8, 25, 0))});
  put32(badEntry, 12 + 278, 8);
  Bytes pastEnd = recordBlock({record("p", 1, attribute(8, 25, 0))});
  put32(pastEnd, 12 + 278, 64);
  Bytes truncated = recordBlock({record("p", 1)});
  truncated.resize(200);
  Bytes countTooHigh = recordBlock({record("p", 1)});
  put32(countTooHigh, 8, 2);
  Bytes sectionPastEnd = documentBlock({record("p", 1)});
  put32(sectionPastEnd, 14 + 6, 5000);
  Bytes tablePastEnd = documentBlock({});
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
       "record 1 at offset 12: the name's byte length 40 runs past the record length 280"},
      {"attribute entry smaller than its head", badEntry,
       "attribute entry at offset 290: entry size 8 is less than its own 16-byte head"},
      {"attribute entry past the record", pastEnd,
       "attribute entry at offset 290: entry size 64 runs past the end of its record"},
      {"truncated file", truncated, "total size of 290 bytes, but the block has only 200"},
      {"more records than bytes", countTooHigh,
       "record 2 at offset 290: the 274-byte fixed part runs past the end of the records"},
      {"named section past the end", sectionPastEnd,
       "named section 1 (5010 bytes at offset 14) reaches past the end of the 344-byte block"},
      {"style table header past the end", tablePastEnd,
       "the style table header (34 bytes at offset 32) reaches past the end of the 40-byte block"},
      {"too short for either kind", Bytes(5, 0), "the file has 5 bytes: too short"},
  };
  for (const auto& c : cases) {
    dir_.write("bad.bin", c.bytes);
    const ToolResult r = run({"dump", "bad.bin"});
    EXPECT_EQ(r.exitCode, 5) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": one line: " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.name;
  }
}

// ---- pack ----------------------------------------------------------------------------

TEST_F(CliTest, PackWritesTheDocumentLayoutAroundTheRecords) {
  const Bytes para = record("p", 1);
  const Bytes chr = record("em", 2);
  dir_.write("r.bin", recordBlock({para, chr}));
  const ToolResult r = run({"pack", "r.bin", "-o", "d.bin", "--raw", "--parent", "em=p"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes d = dir_.read("d.bin");
  ASSERT_EQ(d.size(), 78u + 278 + 280);
  const Bytes head = {0xD0, 0x07, 1, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header
                      6, 0, 2, 0, 'S', 0, 't', 0, 'y', 0, 'l', 0, 'e', 0, 's', 0, 0, 0,
                      0, 0, 0, 0};  // named section "Styles", type 2, no data
  EXPECT_EQ(Bytes(d.begin(), d.begin() + 36), head);
  EXPECT_EQ(get32(d, 40), 8u + 34 + 278 + 280) << "style section size";
  EXPECT_EQ(get16(d, 44), 34) << "table header size h";
  EXPECT_EQ(get16(d, 44 + 28), 0);
  EXPECT_EQ(get16(d, 44 + 30), 0);
  EXPECT_EQ(get16(d, 44 + 32), 2) << "record count";
  EXPECT_EQ(Bytes(d.begin() + 78, d.begin() + 78 + 278), para) << "--raw keeps the record";
  Bytes linked = chr;
  put16(linked, 8, 1);
  EXPECT_EQ(Bytes(d.begin() + 356, d.end()), linked) << "--parent em=p sets offset 8 to 1";
}

TEST_F(CliTest, PackFillsUnsetFieldsWithNeutralValues) {
  Bytes r = record("p", 1);
  put16(r, 150, 0x8021);  // centred, keep together: only the alignment has its bit
  put32(r, 252, 0x1);
  put16(r, 152, 99);      // left indent without its bit
  put16(r, 10, static_cast<uint16_t>(-240));
  put32(r, 248, 0x2);     // font size is set
  put8(r, 20, 1);         // italic without its bit
  dir_.write("r.bin", recordBlock({r}));
  ASSERT_EQ(run({"pack", "r.bin", "-o", "d.bin"}).exitCode, 0);
  const Bytes d = dir_.read("d.bin");
  const size_t at = 78;
  EXPECT_EQ(get16(d, at + 212), 1) << "numbering type none";
  EXPECT_EQ(get32(d, at + 142), 0x40000000u) << "text colour not given";
  EXPECT_EQ(get32(d, at + 146), 0x50000000u) << "background not given";
  EXPECT_EQ(get16(d, at + 150), 0x8000) << "alignment kept, unset flags cleared";
  EXPECT_EQ(get16(d, at + 152), 0) << "unset indent cleared";
  EXPECT_EQ(get16(d, at + 10), static_cast<uint16_t>(-240)) << "set font size kept";
  EXPECT_EQ(d.at(at + 20), 0) << "unset italic cleared";
}

TEST_F(CliTest, PackRefusesWhatItCannotWrap) {
  dir_.write("r.bin", recordBlock({record("p", 1)}));
  dir_.write("d.bin", documentBlock({record("p", 1)}));
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"pack", "r.bin", "-o", "out.bin", "--parent", "p=q"}, 2, "no style named \"q\""},
      {{"pack", "r.bin", "-o", "out.bin", "--parent", "p"}, 2, "--parent expects NAME=PARENT"},
      {{"pack", "d.bin", "-o", "out.bin"}, 6, "pack needs a style record block"},
      {{"pack", "r.bin"}, 2, "--output is required"},
  };
  for (const auto& c : cases) {
    const ToolResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(dir_.exists("out.bin"));
  }
}

}  // namespace
}  // namespace cssfilter::testing
