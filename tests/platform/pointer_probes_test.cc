// Pointer probes answer for mapped, protected and unmapped memory without
// faulting.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/posix/win32_services.h"

namespace {

// Three pages: read-write, read-only, inaccessible.
class ProbeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    base_ = static_cast<char*>(m);
    std::memset(base_, 'x', 3 * page_);
    ASSERT_EQ(mprotect(readOnly(), page_, PROT_READ), 0);
    ASSERT_EQ(mprotect(noAccess(), page_, PROT_NONE), 0);
  }
  void TearDown() override { munmap(base_, 3 * page_); }

  char* readWrite() { return base_; }
  char* readOnly() { return base_ + page_; }
  char* noAccess() { return base_ + 2 * page_; }

  size_t page_ = 0;
  char* base_ = nullptr;
};

void expectString(const char* p, size_t max, int bad, const char* what) {
  EXPECT_EQ(IsBadStringPtrA(p, max), bad) << what;
}

TEST_F(ProbeFixture, ReadAndWriteProbesFollowPageProtection) {
  struct Case {
    const char* what;
    char* p;
    size_t bytes;
    int badRead;
    int badWrite;
  };
  const Case cases[] = {
      {"one writable byte", readWrite(), 1, 0, 0},
      {"whole writable page", readWrite(), page_, 0, 0},
      {"read-only page", readOnly(), page_, 0, 1},
      {"writable into read-only", readWrite() + page_ - 1, 2, 0, 1},
      {"inaccessible page", noAccess(), 1, 1, 1},
      {"read-only into inaccessible", readOnly() + page_ - 1, 2, 1, 1},
      {"three pages from the start", readWrite(), 3 * page_, 1, 1},
      {"zero bytes of an inaccessible page", noAccess(), 0, 0, 0},
      {"zero bytes at null", nullptr, 0, 0, 0},
      {"null", nullptr, 1, 1, 1},
      {"wraps around the address space", readWrite(), SIZE_MAX, 1, 1},
      {"beyond user space", reinterpret_cast<char*>(uintptr_t{1} << 47), 1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBadReadPtr(c.p, c.bytes), c.badRead) << c.what;
    EXPECT_EQ(IsBadWritePtr(c.p, c.bytes), c.badWrite) << c.what;
  }
}

TEST_F(ProbeFixture, WriteProbeLeavesContentsUnchanged) {
  std::memcpy(readWrite(), "probe", 5);
  EXPECT_EQ(IsBadWritePtr(readWrite(), page_), 0);
  EXPECT_EQ(std::memcmp(readWrite(), "probe", 5), 0);
}

TEST_F(ProbeFixture, LargeReadableRangeBeyondOneBatchOfPages) {
  const size_t pages = 200;
  void* m = mmap(nullptr, pages * page_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  auto* p = static_cast<char*>(m);
  EXPECT_EQ(IsBadReadPtr(p, pages * page_), 0);
  ASSERT_EQ(mprotect(p + 150 * page_, page_, PROT_NONE), 0);
  EXPECT_EQ(IsBadReadPtr(p, pages * page_), 1);
  EXPECT_EQ(IsBadReadPtr(p, 150 * page_), 0);
  munmap(m, pages * page_);
}

TEST_F(ProbeFixture, StringProbeStopsAtTerminatorOrLimit) {
  // "ab\0" at the very end of the read-only page, just before the
  // inaccessible one.
  char* atEnd = readOnly() + page_ - 3;
  ASSERT_EQ(mprotect(readOnly(), page_, PROT_READ | PROT_WRITE), 0);
  std::memcpy(atEnd, "ab", 3);
  ASSERT_EQ(mprotect(readOnly(), page_, PROT_READ), 0);
  struct Case {
    const char* what;
    const char* p;
    size_t max;
    int bad;
  };
  const Case cases[] = {
      {"terminated before the bad page", atEnd, 100, 0},
      {"terminator is the last byte of the limit", atEnd, 3, 0},
      {"limit reached before the terminator", atEnd, 1, 0},
      {"starts in the bad page", noAccess(), 1, 1},
      {"zero limit in the bad page", noAccess(), 0, 0},
      {"null", nullptr, 1, 1},
      {"null with zero limit", nullptr, 0, 0},
  };
  for (const Case& c : cases) expectString(c.p, c.max, c.bad, c.what);

  // Without a terminator the text reaches the inaccessible page; a batch
  // with a bad page is searched page by page.
  std::memset(readWrite(), 'y', page_);
  expectString(readWrite(), SIZE_MAX, 0, "terminator in page 2 (\"ab\")");
  ASSERT_EQ(mprotect(readOnly(), page_, PROT_READ | PROT_WRITE), 0);
  std::memset(readOnly(), 'z', page_);
  expectString(readWrite(), SIZE_MAX, 1, "unterminated");
  expectString(readWrite(), 2 * page_, 0, "limit at the bad page");
  expectString(readWrite(), 2 * page_ + 1, 1, "limit in the bad page");
}

// Texts longer than one batch of probed pages: anonymous memory is vouched
// for by the mapping list, whatever its protections inside, and a run of it
// ends at the first page that is not plain readable memory.
TEST_F(ProbeFixture, LongStringFollowsProtectionsPastTheFirstBatch) {
  const size_t pages = 300;
  const size_t bytes = pages * page_;
  void* m = mmap(nullptr, bytes + page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                 -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  auto* text = static_cast<char*>(m);
  std::memset(text, 'x', bytes);
  ASSERT_EQ(mprotect(text + bytes, page_, PROT_NONE), 0);  // guard page after the text

  text[bytes - 1] = 0;
  expectString(text, SIZE_MAX, 0, "terminator in the last byte");
  // Read-only second half: two mappings, one run.
  ASSERT_EQ(mprotect(text + bytes / 2, bytes / 2, PROT_READ), 0);
  expectString(text, SIZE_MAX, 0, "terminator past a change of protection");
  ASSERT_EQ(mprotect(text + bytes / 2, bytes / 2, PROT_READ | PROT_WRITE), 0);

  text[bytes - 1] = 'x';
  expectString(text, SIZE_MAX, 1, "unterminated up to the guard page");
  expectString(text, bytes, 0, "limit reached at the guard page");

  // An inaccessible page in the middle ends the run early.
  text[bytes - 1] = 0;
  ASSERT_EQ(mprotect(text + 200 * page_, page_, PROT_NONE), 0);
  expectString(text, SIZE_MAX, 1, "bad page before the terminator");
  text[200 * page_ - 1] = 0;
  expectString(text, SIZE_MAX, 0, "terminator just before the bad page");
  // A terminator in the first batch of probed pages.
  text[page_ + 5] = 0;
  expectString(text, SIZE_MAX, 0, "terminator in the first batch");
  munmap(m, bytes + page_);
}

// A file mapping may reach past the end of its file; those pages raise
// SIGBUS when touched although the mapping list calls them readable.  A long
// unterminated text there is bad, and probing it must not touch them.
TEST_F(ProbeFixture, LongStringInAFileMappingStopsAtTheEndOfTheFile) {
  char path[] = "/tmp/cssfilter-probe-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  const size_t filePages = 100;
  const std::string contents(filePages * page_, 'x');
  ASSERT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
  const size_t mapped = (filePages + 2) * page_;
  void* m = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  ASSERT_NE(m, MAP_FAILED);
  expectString(static_cast<const char*>(m), SIZE_MAX, 1, "unterminated file text");
  expectString(static_cast<const char*>(m), contents.size(), 0,
               "limit at the end of the file");
  munmap(m, mapped);
}

// The calling thread's live stack is answered without the kernel; the
// answers must be those of any other readable and writable memory, on the
// main thread's stack and on another thread's.
TEST(StackProbes, LiveFramesAreReadableAndWritable) {
  auto probe = [] {
    char slot[64] = "stack text";
    EXPECT_EQ(IsBadReadPtr(slot, sizeof slot), 0);
    EXPECT_EQ(IsBadWritePtr(slot, sizeof slot), 0);
    EXPECT_EQ(IsBadStringPtrA(slot, SIZE_MAX), 0);
    EXPECT_EQ(IsBadStringPtrA(slot, 3), 0);
    EXPECT_STREQ(slot, "stack text");  // the write probe changes nothing
  };
  probe();
  std::thread other(probe);
  other.join();
}

// The write probe asks the kernel about the process by its id: a child of
// fork must probe its own memory, not its parent's.
TEST(ForkedProbes, ChildProbesItsOwnMemory) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  auto* own = static_cast<char*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(own, MAP_FAILED);
  own[0] = 'p';
  ASSERT_EQ(IsBadWritePtr(own, 1), 0);  // the id is known before the fork
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Mapped in the parent only, and a byte that differs between the two.
    munmap(own + page, page);
    own[0] = 'c';
    const bool right = IsBadWritePtr(own + page, 1) == 1 && IsBadWritePtr(own, 1) == 0 &&
                       own[0] == 'c';
    _exit(right ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(own[0], 'p');
  munmap(own, 2 * page);
}

TEST_F(ProbeFixture, WideLengthNeverFaults) {
  // "AB" then the terminator at the end of the writable page, and a unit
  // that straddles the boundary to the read-only page.
  auto* units = reinterpret_cast<char16_t*>(readWrite() + page_ - 6);
  units[0] = u'A';
  units[1] = u'B';
  units[2] = 0;
  EXPECT_EQ(lstrlenW(units), 2);
  EXPECT_EQ(lstrlenW(u""), 0);
  EXPECT_EQ(lstrlenW(u"h\u00e9llo"), 5);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(reinterpret_cast<const char16_t*>(noAccess())), 0);

  // Odd address: the terminator unit spans two pages.
  char* odd = readWrite() + page_ - 3;
  std::memcpy(odd, "C\0\0", 3);  // 'C', then a NUL unit whose high byte is in the next page
  ASSERT_EQ(mprotect(readOnly(), page_, PROT_READ | PROT_WRITE), 0);
  readOnly()[0] = 0;
  EXPECT_EQ(lstrlenW(reinterpret_cast<const char16_t*>(odd)), 1);

  // Unterminated text that runs into the inaccessible page.
  std::memset(readOnly(), 'q', page_);
  EXPECT_EQ(lstrlenW(reinterpret_cast<const char16_t*>(readOnly())), 0);
}

}  // namespace
