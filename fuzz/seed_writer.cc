// Writes the export fuzzer's seed inputs into the directory given:
//
//   fuzz_seed_writer fuzz/corpus/export
//
// Each seed is the fuzzer's control byte followed by either a whole
// document block (control bit 0 clear) or a record count and the records
// (bit 0 set).  The documents are built field by field from the record
// layout, so the seeds reach the record walk, the parent comparison and
// every declaration the conversion writes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "format/document_layout.h"
#include "format/style_record_layout.h"
#include "host_support.h"

namespace {

namespace rec = cssfilter::format::style_record;
namespace attr = cssfilter::format::style_attribute;
using hostsim::Bytes;
using hostsim::RecordBuilder;

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

void write(const std::string& dir, const std::string& name, uint8_t control, const Bytes& body) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(control));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

// Control byte for a whole block at the default resolution, and for records.
constexpr uint8_t kWhole = 0x00;
constexpr uint8_t kWrapped = 0x01;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  uint16_t count = 0;
  const Bytes records = hostsim::sampleRecords(&count);
  const Bytes document = hostsim::wrapRecords(records, count);

  write(dir, "document_rich.bin", kWhole, document);
  write(dir, "document_rich_120dpi.bin", static_cast<uint8_t>(kWhole | 1 << 1), document);
  Bytes wrapped = le16(count);
  append(wrapped, records);
  write(dir, "records_rich.bin", kWrapped, wrapped);

  // A name the export refuses (status 11).
  Bytes bad = le16(1);
  append(bad, RecordBuilder(rec::kStyleTypeParagraph, u"a{b}").build());
  write(dir, "records_bad_name.bin", kWrapped, bad);

  // Empty style section, and a version the export refuses.
  write(dir, "document_no_styles.bin", kWhole, hostsim::wrapRecords({}, 0));
  Bytes tooNew = document;
  tooNew[0] = 0xD1;  // 2001
  tooNew[1] = 0x07;
  write(dir, "document_version_2001.bin", kWhole, tooNew);

  // Leading fixed-head sections instead of named ones: header, one 36-byte
  // head with 5 bytes of data, then the style section.
  namespace doc = cssfilter::format::document;
  Bytes fixedHead = le16(1000);
  append(fixedHead, le16(1));
  // The named sections' offset must still pass validation, though the walk
  // never goes there when fixed heads exist.
  append(fixedHead, le32(static_cast<uint32_t>(doc::kHeaderSize)));
  append(fixedHead, le16(1));
  append(fixedHead, le32(static_cast<uint32_t>(doc::kHeaderSize)));
  Bytes head(doc::kFixedHeadSize, 0);
  head[doc::kFixedHeadDataLength] = 5;
  append(fixedHead, head);
  append(fixedHead, Bytes(5, 0xEE));
  const Bytes styles = hostsim::wrapRecords(records, count);
  fixedHead.insert(fixedHead.end(), styles.begin() + hostsim::WrappedLayout::kStyleSection, styles.end());
  write(dir, "document_fixed_head.bin", kWhole, fixedHead);

  // A named section of type 3 (refused) with a name and data.
  Bytes typed = le16(1000);
  append(typed, le16(1));
  append(typed, le32(static_cast<uint32_t>(doc::kHeaderSize)));
  append(typed, le16(0));
  append(typed, le32(0));
  append(typed, le16(5));
  append(typed, le16(3));
  for (char16_t c : std::u16string(u"Fonts\0", 6)) append(typed, le16(c));
  append(typed, le32(20));
  append(typed, Bytes(20, 0x11));
  write(dir, "document_section_type_3.bin", kWhole, typed);
  return 0;
}
