// Hand-built host document blocks for tests.
//
// The offsets below are written from the host's documented layouts, not
// taken from the library, so that a test states what the host would hand
// over.  DocumentBuilder lays out a header, leading sections, a style
// section and StyleRecords; the DocumentImage it gives keeps the offsets of
// every structure so that a test can damage one field in a word:
//
//   DocumentImage doc = DocumentBuilder().style(StyleBuilder(u"p")).build();
//   doc.setU32(doc.records[0], 0);       // record length 0
//   doc.truncateTo(doc.records[0] + 10); // block ends inside the record
#ifndef CSSFILTER_TESTS_SUPPORT_DOCUMENT_BUILDER_H_
#define CSSFILTER_TESTS_SUPPORT_DOCUMENT_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cssfilter::testing {

// StyleRecord fixed part (274 bytes), offsets from the record's start.
namespace record_at {
inline constexpr size_t kLength = 0;           // u32
inline constexpr size_t kType = 4;             // u16: 1 paragraph, 2 character
inline constexpr size_t kParent = 8;           // i16, 1-based
inline constexpr size_t kFontSize = 10;        // i16, minus twips
inline constexpr size_t kWeight = 18;          // i16
inline constexpr size_t kItalic = 20;          // u8
inline constexpr size_t kUnderline = 21;       // u8
inline constexpr size_t kLineThrough = 22;     // u8
inline constexpr size_t kFaceAnsi = 28;        // 32 bytes
inline constexpr size_t kFaceWide = 76;        // 64 bytes
inline constexpr size_t kTextColor = 142;      // u32
inline constexpr size_t kBackground = 146;     // u32
inline constexpr size_t kFlags = 150;          // u16
inline constexpr size_t kLeftIndent = 152;     // i16
inline constexpr size_t kRightIndent = 154;    // i16
inline constexpr size_t kFirstLine = 156;      // i16
inline constexpr size_t kSpaceBefore = 158;    // i16
inline constexpr size_t kSpaceAfter = 160;     // i16
inline constexpr size_t kLineSpacing = 162;    // u16
inline constexpr size_t kBorder = 164;         // u16
inline constexpr size_t kBorderWidth = 166;    // u16
inline constexpr size_t kBorderDistance = 168; // u16
inline constexpr size_t kNumbering = 212;      // u16
inline constexpr size_t kWord214 = 214;        // u16
inline constexpr size_t kByte216 = 216;        // u8
inline constexpr size_t kWord217 = 217;        // u16
inline constexpr size_t kWord219 = 219;        // u16
inline constexpr size_t kWord221 = 221;        // u16
inline constexpr size_t kWord223 = 223;        // u16
inline constexpr size_t kBullet = 225;         // u8
inline constexpr size_t kWord226 = 226;        // i16
inline constexpr size_t kNameBytes = 246;      // u16
inline constexpr size_t kCharMask = 248;       // u32
inline constexpr size_t kParaMask = 252;       // u32
inline constexpr size_t kFixedPart = 274;
inline constexpr size_t kName = 274;
}  // namespace record_at

// One StyleRecord.  By default: a paragraph style, no parent, numbering
// type 1 (none), text colour 0x40000000 and background 0x50000000 (not
// given), every other field 0.
class StyleBuilder {
 public:
  explicit StyleBuilder(std::u16string name, uint16_t type = 1);

  StyleBuilder& set8(size_t offset, uint8_t value);
  StyleBuilder& set16(size_t offset, uint16_t value);
  StyleBuilder& set32(size_t offset, uint32_t value);
  // The face name, in both its ANSI (up to 32 bytes, cut there) and its
  // UTF-16 form (ASCII only).
  StyleBuilder& face(const std::string& name);
  // Bytes behind the name, as attribute entries would be.
  StyleBuilder& trailer(size_t bytes);
  // Overrides the name byte length (offset 246) that is otherwise derived.
  StyleBuilder& nameBytes(uint16_t value);
  // Leaves the name's terminator out of the record.
  StyleBuilder& withoutTerminator();

  std::vector<uint8_t> bytes() const;

 private:
  std::vector<uint8_t> fixed_;
  std::u16string name_;
  size_t trailer_ = 0;
  std::optional<uint16_t> nameBytes_;
  bool terminator_ = true;
};

// A built block with the offsets of its structures.
struct DocumentImage {
  std::vector<uint8_t> bytes;
  size_t styleSection = 0;
  size_t tableHeader = 0;
  std::vector<size_t> records;  // start of each record

  void setU8(size_t offset, uint8_t value);
  void setU16(size_t offset, uint16_t value);
  void setU32(size_t offset, uint32_t value);
  uint8_t u8(size_t offset) const;
  uint16_t u16(size_t offset) const;
  uint32_t u32(size_t offset) const;
  void truncateTo(size_t size);
  // Field of record i.
  uint16_t recordU16(size_t i, size_t field) const { return u16(records[i] + field); }
  uint32_t recordU32(size_t i, size_t field) const { return u32(records[i] + field); }
};

class DocumentBuilder {
 public:
  DocumentBuilder();

  DocumentBuilder& version(uint16_t value);
  // Named sections replace the default one (a section "Doc", 4 data bytes).
  DocumentBuilder& namedSection(const std::u16string& name, uint32_t dataBytes,
                                uint16_t type = 2);
  // With fixed-head sections, the header points at them and the named
  // sections (still present) are not stepped over.
  DocumentBuilder& fixedHeadSection(uint32_t dataBytes);
  // Sizes of the two areas behind the style table header.
  DocumentBuilder& tableAreas(uint16_t first, uint16_t second);
  // Overrides the style section size that is otherwise derived.
  DocumentBuilder& styleSectionSize(uint32_t value);
  DocumentBuilder& style(const StyleBuilder& record);

  DocumentImage build() const;

 private:
  struct Section {
    std::u16string name;
    uint32_t data;
    uint16_t type;
  };
  uint16_t version_ = 1000;
  std::vector<Section> named_;
  bool defaultNamed_ = true;
  std::vector<uint32_t> fixedHeads_;
  uint16_t areaA_ = 0;
  uint16_t areaB_ = 0;
  std::optional<uint32_t> sectionSize_;
  std::vector<std::vector<uint8_t>> records_;
};

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_SUPPORT_DOCUMENT_BUILDER_H_
