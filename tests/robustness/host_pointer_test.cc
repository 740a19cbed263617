// Host pointers that cannot be used: slots on read-only or unmapped pages,
// text that runs into an unmapped page before its terminator, handles that
// name no block.  The filter must probe before it touches and answer with a
// status; a fault here would take the host down.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host_support.h"
#include "robustness_support.h"

namespace {

using hostsim::Bytes;

// Two adjacent pages: the first mapped with the protection asked for, the
// second never accessible, so anything that runs off the end of the first
// faults.
class GuardedPages {
 public:
  explicit GuardedPages(int protection) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    if (base_ != nullptr) {
      mprotect(base_ + page_, page_, PROT_NONE);
      protection_ = protection;
    }
  }
  ~GuardedPages() {
    if (base_ != nullptr) munmap(base_, 2 * page_);
  }
  bool ok() const { return base_ != nullptr; }
  // Fills the first page, then gives it its protection.
  void fill(uint8_t value) {
    std::memset(base_, value, page_);
    protect();
  }
  // Gives the first page its protection, as it stands.
  void protect() { mprotect(base_, page_, protection_); }
  // The last n bytes of the first page: n bytes and then the guard.
  uint8_t* tail(size_t n) const { return base_ + page_ - n; }
  uint8_t* start() const { return base_; }
  size_t page() const { return page_; }

 private:
  uint8_t* base_ = nullptr;
  size_t page_ = 0;
  int protection_ = PROT_READ | PROT_WRITE;
};

Bytes sampleDocument() {
  uint16_t count = 0;
  const Bytes records = hostsim::sampleRecords(&count);
  return hostsim::wrapRecords(records, count);
}

class HostPointerTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = robust::liveBlocks(); }
  void TearDown() override {
    EXPECT_EQ(robust::liveBlocks(), baseline_) << "global blocks leaked";
    EXPECT_EQ(robust::lockedBlocks(), 0u);
  }
  size_t baseline_ = 0;
};

TEST_F(HostPointerTest, ImportRefusesAResultSlotItCannotWrite) {
  const char text[] = "p { color: red }";
  for (int protection : {PROT_READ, PROT_NONE}) {
    GuardedPages pages(protection);
    ASSERT_TRUE(pages.ok());
    pages.fill(0xAB);
    auto* slot = reinterpret_cast<HGLOBAL*>(pages.tail(sizeof(HGLOBAL)));
    EXPECT_EQ(VQ_Import(nullptr, nullptr, text, slot, nullptr, nullptr), CSSFILTER_STATUS_REFUSED)
        << "protection " << protection;
  }
  // A slot whose last bytes lie on the guard page.
  GuardedPages pages(PROT_READ | PROT_WRITE);
  ASSERT_TRUE(pages.ok());
  pages.fill(0);
  auto* straddling = reinterpret_cast<HGLOBAL*>(pages.tail(4));
  EXPECT_EQ(VQ_Import(nullptr, nullptr, text, straddling, nullptr, nullptr), CSSFILTER_STATUS_REFUSED);
  EXPECT_EQ(VQ_Import(nullptr, nullptr, text, nullptr, nullptr, nullptr), CSSFILTER_STATUS_REFUSED);
}

TEST_F(HostPointerTest, ImportRefusesTextThatRunsIntoAnUnmappedPage) {
  struct Case {
    const char* label;
    Bytes prefix;  // written at the end of the page, no terminator behind it
  };
  const Case cases[] = {
      {"8-bit text", Bytes{'p', ' ', '{', ' ', 'c', 'o', 'l', 'o', 'r', ':', ' ', 'r', 'e', 'd'}},
      {"one byte", Bytes{'p'}},
      {"UTF-16 little-endian", Bytes{0xFF, 0xFE, 'p', 0, ' ', 0, '{', 0}},
      {"UTF-16 big-endian", Bytes{0xFE, 0xFF, 0, 'p', 0, ' ', 0, '{'}},
      {"UTF-16 ending in half a unit", Bytes{0xFF, 0xFE, 'p', 0, 0}},
      {"byte-order mark alone", Bytes{0xFF, 0xFE}},
  };
  for (const Case& c : cases) {
    GuardedPages pages(PROT_READ);
    ASSERT_TRUE(pages.ok());
    // The page is all 'x' up to the prefix, so only the guard ends the text.
    std::memset(pages.start(), 'x', pages.page());
    std::memcpy(pages.tail(c.prefix.size()), c.prefix.data(), c.prefix.size());
    pages.protect();
    HGLOBAL slot = nullptr;
    EXPECT_EQ(VQ_Import(nullptr, nullptr, pages.tail(c.prefix.size()), &slot, nullptr, nullptr),
              CSSFILTER_STATUS_BAD_INPUT)
        << c.label;
    EXPECT_EQ(slot, nullptr) << c.label;
  }
  // Text on an unmapped page altogether.
  GuardedPages pages(PROT_NONE);
  ASSERT_TRUE(pages.ok());
  pages.fill(0);
  HGLOBAL slot = nullptr;
  EXPECT_EQ(VQ_Import(nullptr, nullptr, pages.start(), &slot, nullptr, nullptr), CSSFILTER_STATUS_BAD_INPUT);
}

TEST_F(HostPointerTest, ExportRefusesAResultSlotItCannotWrite) {
  const Bytes document = sampleDocument();
  for (int protection : {PROT_READ, PROT_NONE}) {
    GuardedPages pages(protection);
    ASSERT_TRUE(pages.ok());
    pages.fill(0xCD);
    hostsim::GlobalBlock input = hostsim::GlobalBlock::copyOf(document);
    uint32_t count = 77;
    auto* slot = reinterpret_cast<HGLOBAL*>(pages.tail(sizeof(HGLOBAL)));
    EXPECT_EQ(VQ_Export(input.get(), INVALID_HANDLE_VALUE, slot, nullptr, &count),
              CSSFILTER_STATUS_OUTPUT_FAILED)
        << "protection " << protection;
    EXPECT_EQ(count, 77u);
  }
}

TEST_F(HostPointerTest, ExportSucceedsWithoutACountItCannotStore) {
  // The byte count is optional: an unwritable location is skipped, the
  // block is still handed over.
  GuardedPages pages(PROT_READ);
  ASSERT_TRUE(pages.ok());
  pages.fill(0xEE);
  hostsim::GlobalBlock input = hostsim::GlobalBlock::copyOf(sampleDocument());
  HGLOBAL slot = nullptr;
  auto* count = reinterpret_cast<uint32_t*>(pages.tail(sizeof(uint32_t)));
  ASSERT_EQ(VQ_Export(input.get(), INVALID_HANDLE_VALUE, &slot, nullptr, count), CSSFILTER_STATUS_OK);
  EXPECT_NE(slot, nullptr);
  hostsim::GlobalBlock output(slot);
  EXPECT_GT(output.contents().size(), 1u);
  EXPECT_EQ(*count, 0xEEEEEEEEu);
}

TEST_F(HostPointerTest, ExportIgnoresAHostInfoItCannotRead) {
  // The 514-byte host information is optional and only probed.
  GuardedPages pages(PROT_READ | PROT_WRITE);
  ASSERT_TRUE(pages.ok());
  pages.fill(0);
  const hostsim::ExportResult reference = hostsim::exportToBlock(sampleDocument());
  ASSERT_EQ(reference.status, CSSFILTER_STATUS_OK);
  for (const void* info : {static_cast<const void*>(pages.tail(100)),      // runs into the guard
                           static_cast<const void*>(pages.start() + pages.page())}) {  // unmapped
    hostsim::GlobalBlock input = hostsim::GlobalBlock::copyOf(sampleDocument());
    HGLOBAL slot = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(VQ_Export(input.get(), INVALID_HANDLE_VALUE, &slot, info, &count), CSSFILTER_STATUS_OK);
    hostsim::GlobalBlock output(slot);
    EXPECT_EQ(count, reference.byteCount);
  }
}

TEST_F(HostPointerTest, ExportRefusesHandlesThatNameNoBlock) {
  hostsim::GlobalBlock freed = hostsim::GlobalBlock::copyOf(sampleDocument());
  const HGLOBAL stale = freed.get();
  freed.reset();
  GuardedPages pages(PROT_READ | PROT_WRITE);
  ASSERT_TRUE(pages.ok());
  pages.fill(0);
  const HGLOBAL handles[] = {
      nullptr,
      stale,                                                      // freed
      reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x1234)),  // never allocated
      reinterpret_cast<HGLOBAL>(pages.start()),                   // a pointer, not a handle
      INVALID_HANDLE_VALUE,
  };
  for (HGLOBAL h : handles) {
    HGLOBAL slot = nullptr;
    uint32_t count = 5;
    EXPECT_EQ(VQ_Export(h, INVALID_HANDLE_VALUE, &slot, nullptr, &count), CSSFILTER_STATUS_BAD_INPUT)
        << "handle " << h;
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(count, 5u);
  }
}

TEST_F(HostPointerTest, FilterInfoLeavesUnusableBuffersAlone) {
  // An unmapped buffer, and a read-only one that claims 56 bytes.
  GuardedPages none(PROT_NONE);
  ASSERT_TRUE(none.ok());
  none.fill(0);
  GetFilterInfo(none.start());
  GetFilterInfo(none.start() + none.page());

  GuardedPages readOnly(PROT_READ);
  ASSERT_TRUE(readOnly.ok());
  std::memset(readOnly.start(), 0, readOnly.page());
  const uint32_t size = 56;
  std::memcpy(readOnly.start(), &size, sizeof size);
  readOnly.protect();
  GetFilterInfo(readOnly.start());
  uint32_t after = 0;
  std::memcpy(&after, readOnly.start(), sizeof after);
  EXPECT_EQ(after, 56u);
  EXPECT_EQ(readOnly.start()[4], 0) << "the read-only buffer was written";

  // A buffer that claims 56 bytes but has only 24 before the guard.
  GuardedPages shortBuffer(PROT_READ | PROT_WRITE);
  ASSERT_TRUE(shortBuffer.ok());
  shortBuffer.fill(0);
  std::memcpy(shortBuffer.tail(24), &size, sizeof size);
  GetFilterInfo(shortBuffer.tail(24));
  EXPECT_EQ(shortBuffer.tail(24)[4], 0) << "a buffer too short for its claimed size was written";
}

}  // namespace
