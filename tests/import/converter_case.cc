/*
 * Turns a case into the exact bytes and entries its rule should give and compares them with the
 * first imported record. The expected fixed part starts from the defaults and is then overlaid
 * with the case's fields, while entries are compared as text so that a failure shows both lists in
 * full. The record's own name supplies the expected lengths, so the name's text is not judged
 * here.
 */
#include "converter_case.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace import_test {

namespace {

// The value is made unsigned before shifting, so negatives come out in two's complement: -20 in 2
// bytes is EC FF. A field past the end of the buffer throws from at().
void put(Bytes& b, size_t offset, int width, int64_t value) {
  for (int i = 0; i < width; ++i)
    b.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

std::string describeDifferences(const Bytes& actual, const Bytes& expected) {
  std::ostringstream os;
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      os << "  offset " << i << ": got 0x" << std::hex << int(actual[i]) << ", want 0x"
         << int(expected[i]) << std::dec << "\n";
    }
  }
  return os.str();
}

// Must print in the same form as the Entry overload, since the two texts are compared. The payload
// is read only for the sizes that carry a number or a byte.
std::string describeEntry(const Attribute& a) {
  std::ostringstream os;
  os << "{tag " << a.tag << ", size " << a.size << ", value " << a.value << ", type "
     << a.payloadType;
  if (a.size == 20) os << ", payload " << a.number();
  if (a.size == 17) os << ", payload " << int(a.byte());
  os << "}";
  return os.str();
}

std::string describeEntry(const Entry& e) {
  std::ostringstream os;
  os << "{tag " << e.tag << ", size " << e.size << ", value " << e.value << ", type "
     << e.payloadType;
  if (e.size == 20 || e.size == 17) os << ", payload " << e.payload;
  os << "}";
  return os.str();
}

}  // namespace

Bytes expectedFixedPart(const ConverterCase& c, size_t nameBytes, uint32_t recordLength) {
  Bytes fixed(274, 0);
  put(fixed, 0, 4, recordLength);
  put(fixed, 4, 2, c.styleType);
  put(fixed, 142, 4, 0x40000000);
  put(fixed, 146, 4, 0x50000000);
  put(fixed, 246, 2, static_cast<int64_t>(nameBytes));
  put(fixed, 248, 4, c.charMask);
  put(fixed, 252, 4, c.paraMask);
  // Applied last and in order, so a case's field replaces a default, such as the colour at 142.
  for (const Field& f : c.fields) put(fixed, f.offset, f.width, f.value);
  return fixed;
}

void expectRecord(const ConverterCase& c) {
  SCOPED_TRACE(c.label);
  const ImportOutcome out = importCss(c.css);
  ASSERT_EQ(out.status, 0) << c.css;
  ASSERT_FALSE(out.block.records.empty()) << c.css;
  const Record& r = out.block.records.front();

  // The name counts in UTF-16 bytes with its terminator: a record named "p" with one 20-byte entry
  // has length 274 + 4 + 20 = 298.
  uint32_t length = static_cast<uint32_t>(274 + 2 * (r.name.size() + 1));
  for (const Entry& e : c.entries) length += e.size;
  const Bytes expected = expectedFixedPart(c, 2 * (r.name.size() + 1), length);
  EXPECT_EQ(r.fixed.bytes(), expected) << c.css << "\n" << describeDifferences(r.fixed.bytes(), expected);

  std::ostringstream got, want;
  for (const auto& a : r.attributes) got << describeEntry(a) << " ";
  for (const auto& e : c.entries) want << describeEntry(e) << " ";
  ASSERT_EQ(got.str(), want.str()) << c.css;
}

}  // namespace import_test
