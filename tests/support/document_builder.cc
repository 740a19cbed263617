// Layout written by the builder (all little-endian):
//
//   0   header: version u16, named count u16, first named u32,
//       fixed-head count u16, first fixed-head u32            (14 bytes)
//   14  named sections: n u16, type u16, name 2(n+1), d u32, d bytes
//       fixed-head sections: 22 bytes, d u32, 10 bytes, d bytes
//   ..  style section: u32 0, size u32, then the style table header:
//       h u16 (34), 26 bytes, a u16, b u16, count u16; a + b filler bytes;
//       then the records back to back.
#include "support/document_builder.h"

#include <algorithm>

namespace cssfilter::testing {

namespace {

// Writes the low byte first, so 0x1234 becomes 34 12 whatever the byte order of the machine. Both
// bytes must already exist in the vector: at + 1 has to be below its size.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Grows the vector first, because put16 writes only into bytes that are already there.
void append16(std::vector<uint8_t>& out, uint16_t v) {
  out.resize(out.size() + 2);
  put16(out, out.size() - 2, v);
}
void append32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  put32(out, out.size() - 4, v);
}

constexpr uint16_t kTableHeaderSize = 34;

}  // namespace

// Starts from kFixedPart zero bytes, the space that the setters and face() write into. The name
// stays apart until bytes() appends it.
StyleBuilder::StyleBuilder(std::u16string name, uint16_t type)
    : fixed_(record_at::kFixedPart, 0), name_(std::move(name)) {
  set16(record_at::kType, type);
  set16(record_at::kNumbering, 1);
  set32(record_at::kTextColor, 0x40000000);
  set32(record_at::kBackground, 0x50000000);
}

// The setters write raw fields without looking at their meaning. Values put at kLength or
// kNameBytes do not last, since bytes() writes both again; nameBytes() is the way to force the
// latter.
StyleBuilder& StyleBuilder::set8(size_t offset, uint8_t value) {
  fixed_.at(offset) = value;
  return *this;
}
// Both bytes must lie inside the fixed part, so the largest offset is 272.
StyleBuilder& StyleBuilder::set16(size_t offset, uint16_t value) {
  put16(fixed_, offset, value);
  return *this;
}
StyleBuilder& StyleBuilder::set32(size_t offset, uint32_t value) {
  put32(fixed_, offset, value);
  return *this;
}

// Clears both fields first so that a shorter name leaves no tail of an earlier one. A name of 32
// or more characters fills both fields to the end, with no zero behind it.
StyleBuilder& StyleBuilder::face(const std::string& name) {
  std::fill_n(fixed_.begin() + record_at::kFaceAnsi, 32, 0);
  std::fill_n(fixed_.begin() + record_at::kFaceWide, 64, 0);
  for (size_t i = 0; i < name.size() && i < 32; ++i) {
    fixed_[record_at::kFaceAnsi + i] = static_cast<uint8_t>(name[i]);
    // The cast to uint8_t keeps a char above 0x7F from being sign-extended into the high byte.
    put16(fixed_, record_at::kFaceWide + 2 * i, static_cast<uint8_t>(name[i]));
  }
  return *this;
}

StyleBuilder& StyleBuilder::trailer(size_t bytes) {
  trailer_ = bytes;
  return *this;
}
StyleBuilder& StyleBuilder::nameBytes(uint16_t value) {
  nameBytes_ = value;
  return *this;
}
StyleBuilder& StyleBuilder::withoutTerminator() {
  terminator_ = false;
  return *this;
}

// Works on a copy of the fixed part, so the builder can be changed and used again. For the name
// u"p" the record is 274 + 2 + 2 = 278 bytes and its name length is 4; with trailer(10) the record
// length is 288 and the name length is still 4.
std::vector<uint8_t> StyleBuilder::bytes() const {
  std::vector<uint8_t> out = fixed_;
  for (char16_t unit : name_) append16(out, unit);
  if (terminator_) append16(out, 0);
  // Measured before the trailer is added: it covers the name and, if present, its terminator.
  const size_t nameBytes = out.size() - record_at::kFixedPart;
  out.resize(out.size() + trailer_, 0xA5);
  put32(out, record_at::kLength, static_cast<uint32_t>(out.size()));
  put16(out, record_at::kNameBytes, nameBytes_.value_or(static_cast<uint16_t>(nameBytes)));
  return out;
}

void DocumentImage::setU8(size_t offset, uint8_t value) { bytes.at(offset) = value; }
void DocumentImage::setU16(size_t offset, uint16_t value) {
  // This at() is here for its bounds check alone: it throws std::out_of_range before put16 changes
  // a byte.
  bytes.at(offset + 1);
  put16(bytes, offset, value);
}
void DocumentImage::setU32(size_t offset, uint32_t value) {
  bytes.at(offset + 3);
  put32(bytes, offset, value);
}
uint8_t DocumentImage::u8(size_t offset) const { return bytes.at(offset); }
uint16_t DocumentImage::u16(size_t offset) const {
  return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}
// The high half is widened before the shift, since a uint16_t would be promoted to a signed int
// and could overflow.
uint32_t DocumentImage::u32(size_t offset) const {
  return u16(offset) | (static_cast<uint32_t>(u16(offset + 2)) << 16);
}
// Only ever shortens the block. The stored offsets stay as they were and may then point past its
// end.
void DocumentImage::truncateTo(size_t size) { bytes.resize(std::min(size, bytes.size())); }

DocumentBuilder::DocumentBuilder() = default;

DocumentBuilder& DocumentBuilder::version(uint16_t value) {
  version_ = value;
  return *this;
}
// Clearing the flag is what keeps build() from adding the "Doc" section.
DocumentBuilder& DocumentBuilder::namedSection(const std::u16string& name, uint32_t dataBytes,
                                               uint16_t type) {
  if (defaultNamed_) named_.clear();
  defaultNamed_ = false;
  named_.push_back({name, dataBytes, type});
  return *this;
}
DocumentBuilder& DocumentBuilder::fixedHeadSection(uint32_t dataBytes) {
  fixedHeads_.push_back(dataBytes);
  return *this;
}
DocumentBuilder& DocumentBuilder::tableAreas(uint16_t first, uint16_t second) {
  areaA_ = first;
  areaB_ = second;
  return *this;
}
DocumentBuilder& DocumentBuilder::styleSectionSize(uint32_t value) {
  sectionSize_ = value;
  return *this;
}
// The record is turned into bytes here, so later changes to the StyleBuilder do not reach the
// document.
DocumentBuilder& DocumentBuilder::style(const StyleBuilder& record) {
  records_.push_back(record.bytes());
  return *this;
}

// Appends the parts in block order and notes each offset as it is reached. With the defaults,
// "Doc" takes 20 bytes after the 14-byte header, so the style section starts at 34, the table
// header at 42 and the first record at 76.
DocumentImage DocumentBuilder::build() const {
  std::vector<Section> named = named_;
  if (defaultNamed_) named.push_back({u"Doc", 4, 2});

  DocumentImage image;
  std::vector<uint8_t>& out = image.bytes;
  out.assign(14, 0);
  put16(out, 0, version_);
  put16(out, 2, static_cast<uint16_t>(named.size()));
  put32(out, 4, 14);
  for (const Section& s : named) {
    append16(out, static_cast<uint16_t>(s.name.size()));
    append16(out, s.type);
    for (char16_t unit : s.name) append16(out, unit);
    append16(out, 0);
    append32(out, s.data);
    out.resize(out.size() + s.data, 0x5A);
  }
  // Without fixed-head sections, header bytes 8 to 13 stay zero.
  if (!fixedHeads_.empty()) {
    put16(out, 8, static_cast<uint16_t>(fixedHeads_.size()));
    put32(out, 10, static_cast<uint32_t>(out.size()));
    for (uint32_t d : fixedHeads_) {
      // Taken before the resize, as the length field is placed relative to the section's start.
      // The 36 bytes are 22, the 4-byte length and 10 more.
      size_t at = out.size();
      out.resize(at + 36 + d, 0x3C);
      put32(out, at + 22, d);
    }
  }

  image.styleSection = out.size();
  append32(out, 0);
  append32(out, 0);  // size, set below
  image.tableHeader = out.size();
  out.resize(out.size() + kTableHeaderSize, 0);
  put16(out, image.tableHeader, kTableHeaderSize);
  put16(out, image.tableHeader + 28, areaA_);
  put16(out, image.tableHeader + 30, areaB_);
  put16(out, image.tableHeader + 32, static_cast<uint16_t>(records_.size()));
  // The two uint16_t sizes are added as int, so large areas do not wrap at 65536.
  out.resize(out.size() + areaA_ + areaB_, 0x77);
  for (const auto& record : records_) {
    image.records.push_back(out.size());
    out.insert(out.end(), record.begin(), record.end());
  }
  // Set last, when the end of the records is known. The size counts from the section's own start,
  // its 8 leading bytes included: one 278-byte record at 76 ends the block at 354 and gives 354 -
  // 34 = 320.
  put32(out, image.styleSection + 4,
        sectionSize_.value_or(static_cast<uint32_t>(out.size() - image.styleSection)));
  return image;
}

}  // namespace cssfilter::testing
