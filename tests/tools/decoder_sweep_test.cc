// The decoder reads files from anywhere: every truncation and every
// corrupted byte of a valid block must give either a decoded block or a
// DecodeError, never a read outside the bytes (which the sanitizer builds
// turn into a failure) or another exception.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/decoder.h"
#include "blocks/document_pack.h"
#include "blocks/render.h"

namespace cssfilter::tools {
namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Two records: "td" with a margin entry, a display entry carrying an 84-byte
// box frame and an opacity byte, every mask bit set; then "em" without
// attributes.  Offsets are the record layout's: length 0, type 4, name
// length 246, masks 248 and 252, name from 274.
Bytes sampleRecordBlock() {
  const auto record = [](const char* name, uint16_t type, const Bytes& attributes) {
    Bytes r(274, 0);
    size_t n = 0;
    for (const char* c = name; *c; ++c, ++n) {
      r.push_back(static_cast<uint8_t>(*c));
      r.push_back(0);
    }
    r.insert(r.end(), {0, 0});
    r.insert(r.end(), attributes.begin(), attributes.end());
    put32(r, 0, static_cast<uint32_t>(r.size()));
    put16(r, 4, type);
    put16(r, 246, static_cast<uint16_t>(2 * (n + 1)));
    put32(r, 248, 0xFFFFFFFF);
    put32(r, 252, 0xFFFFFFFF);
    return r;
  };
  const auto entry = [](uint32_t tag, uint32_t value, uint32_t type, size_t payload) {
    Bytes a(16 + payload, 0);
    put32(a, 0, static_cast<uint32_t>(a.size()));
    put32(a, 4, tag);
    put32(a, 8, value);
    put32(a, 12, type);
    return a;
  };
  Bytes attrs = entry(4, 4, 3, 4);
  const Bytes frame = entry(1, 19, 0, 84);
  attrs.insert(attrs.end(), frame.begin(), frame.end());
  const Bytes opacity = entry(23, 0, 17, 1);
  attrs.insert(attrs.end(), opacity.begin(), opacity.end());
  Bytes block(12, 0);
  for (const Bytes& r : {record("td", 1, attrs), record("em", 2, {})}) {
    block.insert(block.end(), r.begin(), r.end());
  }
  put32(block, 0, static_cast<uint32_t>(block.size()));
  put32(block, 4, 12);
  put32(block, 8, 2);
  return block;
}

// Decodes and renders; true when the bytes decoded, false on a DecodeError.
bool decodes(const Bytes& bytes) {
  try {
    const DecodedBlock block = decodeBlock(bytes);
    renderText(block);
    renderJson(block).dump();
    return true;
  } catch (const DecodeError& e) {
    EXPECT_NE(std::string(e.what()), "");
    return false;
  }
}

TEST(DecoderSweep, EveryTruncationIsDecodedOrRefused) {
  const Bytes records = sampleRecordBlock();
  const Bytes document = packDocument(records, {});
  ASSERT_TRUE(decodes(records));
  ASSERT_TRUE(decodes(document));
  for (const Bytes* whole : {&records, &document}) {
    for (size_t n = 0; n < whole->size(); ++n) {
      decodes(Bytes(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(n)));
    }
  }
}

TEST(DecoderSweep, EveryCorruptedByteIsDecodedOrRefused) {
  const Bytes records = sampleRecordBlock();
  const Bytes document = packDocument(records, {});
  for (const Bytes* whole : {&records, &document}) {
    for (size_t i = 0; i < whole->size(); ++i) {
      for (const uint8_t v : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0xFF}}) {
        Bytes bad = *whole;
        bad[i] = v;
        decodes(bad);
      }
    }
  }
}

TEST(DecoderSweep, PackRefusesTruncatedRecordBlocks) {
  const Bytes records = sampleRecordBlock();
  for (size_t n = 0; n < records.size(); ++n) {
    const Bytes cut(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(packDocument(cut, {}), DecodeError) << n << " bytes";
  }
}

}  // namespace
}  // namespace cssfilter::tools
