// The duplicate-name index: exact byte comparison through growth, with
// names that share prefixes, lengths and long runs of zero bytes.
#include <gtest/gtest.h>

#include <string>

#include "import/name_index.h"

namespace cssfilter::import {
namespace {

std::string utf16(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  bytes.append(2, '\0');
  return bytes;
}

TEST(NameIndex, FindsEveryInsertedNameAndNoOther) {
  NameIndex index;
  EXPECT_FALSE(index.contains(utf16("p")));
  for (int i = 0; i < 20000; ++i) index.insert(utf16(".c" + std::to_string(i)));
  EXPECT_EQ(index.size(), 20000u);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(index.contains(utf16(".c" + std::to_string(i)))) << i;
    ASSERT_FALSE(index.contains(utf16(".c" + std::to_string(i) + "x"))) << i;
    ASSERT_FALSE(index.contains(utf16(".C" + std::to_string(i)))) << i;
  }
}

TEST(NameIndex, ComparesWholeNamesByteForByte) {
  NameIndex index;
  index.reserve(4);
  const std::string eightBytes = utf16("abc");  // exactly one hash step
  index.insert(eightBytes);
  index.insert(eightBytes);  // already present
  EXPECT_EQ(index.size(), 1u);
  EXPECT_TRUE(index.contains(eightBytes));
  EXPECT_FALSE(index.contains(eightBytes.substr(0, 6)));
  EXPECT_FALSE(index.contains(eightBytes + std::string(2, '\0')));
  // Names that differ only in their last byte, and only in a high byte.
  std::string a = utf16(std::string(40, 'z'));
  std::string b = a;
  b[b.size() - 3] = 1;
  index.insert(a);
  EXPECT_TRUE(index.contains(a));
  EXPECT_FALSE(index.contains(b));
}

}  // namespace
}  // namespace cssfilter::import
