// Gathering the last bytes of a text into a word, against a plain copy into
// a zeroed word.  Each text sits in a buffer of exactly its size, so that a
// read past it is reported by AddressSanitizer.
#include "css/byte_gather.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace cssfilter::css {
namespace {

uint64_t copied(const char* p, size_t n) {
  uint64_t word = 0;
  std::memcpy(&word, p, n);
  return word;
}

TEST(ByteGather, EveryShortLengthGivesTheZeroPaddedBytes) {
  const char source[] = "\x81\x02\xf3\x04\x05\x96\x07\xa8\x09\x10\x11\x12\x13\x14\x15\x16";
  for (size_t n = 0; n <= 8; ++n) {
    const std::unique_ptr<char[]> text(new char[n == 0 ? 1 : n]);
    std::memcpy(text.get(), source, n);
    EXPECT_EQ(gatherBytes(text.get(), n), copied(source, n)) << n;
  }
  // The tail of a longer text, read as its last eight bytes.
  for (size_t size = 8; size <= 16; ++size) {
    const std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), source, size);
    for (size_t n = 0; n < 8 && n <= size; ++n)
      EXPECT_EQ(gatherLastBytes(text.get() + size, n), copied(source + size - n, n))
          << size << " " << n;
  }
}

}  // namespace
}  // namespace cssfilter::css
