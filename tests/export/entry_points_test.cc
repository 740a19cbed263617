// The entry points as a host calls them: the filter descriptor and the
// cursor that every conversion call gives back.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstring>
#include <vector>

#include "cssfilter/cssfilter.h"
#include "export/export_harness.h"
#include "support/document_builder.h"

namespace cssfilter::testing {
namespace {

// The descriptor as the host reads it, written out from its layout:
// 56 bytes, u32 size, u32 900, u32 2000, u32 1, six zero bytes, u16 47,
// 32 zero bytes.
std::vector<uint8_t> fullDescriptor(uint32_t size) {
  std::vector<uint8_t> d(56, 0);
  const uint8_t head[] = {0,    0,    0,    0,              // size, set below
                          0x84, 0x03, 0x00, 0x00,           // 900
                          0xD0, 0x07, 0x00, 0x00,           // 2000
                          0x01, 0x00, 0x00, 0x00,           // 1
                          0,    0,    0,    0,    0, 0,     // six zero bytes
                          0x2F, 0x00};                      // 47
  std::memcpy(d.data(), head, sizeof head);
  std::memcpy(d.data(), &size, 4);
  return d;
}

TEST(GetFilterInfo, FillsAsManyBytesAsTheHostOffers) {
  const struct {
    uint32_t offered;
    size_t filled;
  } cases[] = {{24, 24}, {100, 56}, {56, 56}, {20, 20}, {4, 4}, {23, 23}, {3, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    std::vector<uint8_t> buffer(128, 0xEE);
    std::memcpy(buffer.data(), &c.offered, 4);
    GetFilterInfo(buffer.data());
    std::vector<uint8_t> expected(128, 0xEE);
    std::memcpy(expected.data(), &c.offered, 4);
    if (c.filled > 0) {
      std::vector<uint8_t> full = fullDescriptor(static_cast<uint32_t>(c.filled));
      std::memcpy(expected.data(), full.data(), c.filled);
    }
    EXPECT_EQ(buffer, expected);
  }
  GetFilterInfo(nullptr);  // nothing to write to, and no crash
}

#ifndef _WIN32
TEST(GetFilterInfo, LeavesAReadOnlyDescriptorAlone) {
  void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  const uint32_t offered = 56;
  std::memcpy(page, &offered, 4);
  mprotect(page, 4096, PROT_READ);
  GetFilterInfo(page);  // would fault if it wrote
  uint32_t after;
  std::memcpy(&after, page, 4);
  EXPECT_EQ(after, 56u);
  mprotect(page, 4096, PROT_NONE);
  GetFilterInfo(page);  // not even readable
  munmap(page, 4096);
}
#endif

TEST(EntryPoints, CursorIsRestoredOnEveryOutcome) {
  DocumentImage good = DocumentBuilder().style(StyleBuilder(u"p")).build();
  DocumentImage bad = good;
  bad.setU16(0, 3000);
  DocumentImage badName = DocumentBuilder().style(StyleBuilder(u"x@y")).build();

  const HANDLE before = GetCursor();
  EXPECT_EQ(exportToBlock(good).status, CSSFILTER_STATUS_OK);
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(exportToBlock(bad).status, CSSFILTER_STATUS_VERSION);
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(exportToBlock(badName).status, CSSFILTER_STATUS_BAD_NAME);
  EXPECT_EQ(GetCursor(), before);

  HGLOBAL result = nullptr;
  EXPECT_NE(VQ_Import(nullptr, nullptr, nullptr, &result, nullptr, nullptr), CSSFILTER_STATUS_OK);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(GetCursor(), before);
}

}  // namespace
}  // namespace cssfilter::testing
