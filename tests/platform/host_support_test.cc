// The host-test helpers behave the same on every system.
#include <gtest/gtest.h>

#include "support/host_platform.h"

namespace {

using cssfilter::testing::GlobalBlock;
using cssfilter::testing::TempFile;

TEST(HostSupport, GlobalBlockCopiesBytesAndFreesOnce) {
  GlobalBlock block = GlobalBlock::withBytes(std::string_view("ab\0c", 4));
  EXPECT_EQ(block.size(), 4u);
  EXPECT_EQ(block.bytes(), (std::vector<uint8_t>{'a', 'b', 0, 'c'}));
  EXPECT_EQ(block.text(), std::string("ab\0c", 4));

  GlobalBlock moved = std::move(block);
  EXPECT_FALSE(block);
  EXPECT_EQ(moved.size(), 4u);

  HGLOBAL* slot = moved.out();  // frees the old block, leaves an empty slot
  EXPECT_EQ(*slot, nullptr);
  *slot = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2);
  EXPECT_EQ(moved.bytes(), (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(GlobalBlock().bytes().empty());
}

TEST(HostSupport, TempFileWritesAtItsPosition) {
  TempFile file;
  EXPECT_EQ(file.contents(), "");
  file.write("0123456789");
  file.seek(3);
  file.write("xy");
  EXPECT_EQ(file.contents(), "012xy56789");
  file.write("z");  // contents() left the position where it was
  EXPECT_EQ(file.contents(), "012xyz6789");
}

TEST(HostSupport, SystemValuesArePlausible) {
  EXPECT_GT(cssfilter::testing::systemScreenDpi(), 0);
  EXPECT_LE(cssfilter::testing::systemColor(5), 0xFFFFFFu);
}

}  // namespace
