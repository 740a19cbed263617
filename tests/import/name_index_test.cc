// The duplicate-name index: exact byte comparison through growth, with
// names that share prefixes, lengths and long runs of zero bytes; and the
// duplicate test of an import built on it (RecordNames).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "css/style_factory.h"
#include "css/stylesheet.h"
#include "import/name_index.h"
#include "import/record_names.h"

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

// A style sheet with one rule per text, so that every text has a number.
void addNames(css::Stylesheet& sheet, const std::vector<std::string>& texts) {
  const css::StyleFactory& factory = css::StyleFactory::instance();
  for (const std::string& text : texts) {
    css::SelectorList selectors;
    selectors.push_back(factory.createSimpleSelector(text));
    css::DeclarationList declarations;
    sheet.addRule(factory.createRule(&selectors, &declarations));
  }
}

TEST(RecordNames, EqualTextsAndEqualBytesAreTaken) {
  css::Stylesheet sheet;
  addNames(sheet, {"p", "P", "p ", "h1"});
  RecordNames names(sheet);
  EXPECT_TRUE(names.claim("p", utf16("p")));
  EXPECT_FALSE(names.claim("p", utf16("p")));
  EXPECT_TRUE(names.claim("P", utf16("P")));  // letter case counts
  EXPECT_TRUE(names.claim("p ", utf16("p ")));
  EXPECT_TRUE(names.claim("h1", utf16("h1")));
}

// A non-ASCII text may convert to the name of an earlier ASCII text (a byte
// the code page maps onto ASCII); from the first such text on, names are
// compared as bytes, the earlier ASCII names included.
TEST(RecordNames, NonAsciiTextIsComparedWithEarlierNamesAsBytes) {
  css::Stylesheet sheet;
  addNames(sheet, {"a", "b", "\xE9", "\xEA", "c"});
  RecordNames names(sheet);
  EXPECT_TRUE(names.claim("a", utf16("a")));
  EXPECT_TRUE(names.claim("b", utf16("b")));
  EXPECT_FALSE(names.claim("\xE9", utf16("b")));
  EXPECT_TRUE(names.claim("\xEA", utf16("e")));
  // After the switch an ASCII text is checked by bytes as well.
  EXPECT_FALSE(names.claim("c", utf16("e")));
  EXPECT_TRUE(names.claim("c", utf16("c")));
  EXPECT_FALSE(names.claim("c", utf16("c")));
  EXPECT_FALSE(names.claim("a", utf16("a")));
}

// Texts that no rule carries have no number and go by bytes alone.
TEST(RecordNames, TextWithoutARuleGoesByBytes) {
  css::Stylesheet sheet;
  addNames(sheet, {"p"});
  RecordNames names(sheet);
  EXPECT_TRUE(names.claim("p", utf16("p")));
  EXPECT_FALSE(names.claim("q", utf16("p")));
  EXPECT_TRUE(names.claim("q", utf16("q")));
  EXPECT_FALSE(names.claim("q", utf16("q")));
}

}  // namespace
}  // namespace cssfilter::import
