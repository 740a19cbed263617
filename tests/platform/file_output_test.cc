// WriteFile and SetEndOfFile act at the descriptor's position.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/posix/win32_services.h"

namespace {

// Gives each test an empty temporary file of its own, passed to the services as a handle.
class TempFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/cssfilter-platform-XXXXXX";
    fd_ = mkstemp(name);
    ASSERT_GE(fd_, 0);
    // With the name gone at once, no file is left behind even when a test fails.
    unlink(name);
  }
  void TearDown() override { close(fd_); }

  // The services take the descriptor number itself, cast to a HANDLE.
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)); }

  std::string contents() const {
    std::string out;
    char buf[256];
    ssize_t n;
    off_t at = 0;
    // pread takes its own offset and leaves the descriptor's position alone, which the tests
    // depend on between writes.
    while ((n = pread(fd_, buf, sizeof buf, at)) > 0) {
      out.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return out;
  }

  int fd_ = -1;
};

TEST_F(TempFileFixture, WritesAtThePositionAndTruncatesThere) {
  uint32_t written = 99;
  ASSERT_EQ(WriteFile(handle(), "0123456789", 10, &written, nullptr), 1);
  EXPECT_EQ(written, 10u);
  ASSERT_EQ(lseek(fd_, 4, SEEK_SET), 4);
  ASSERT_EQ(WriteFile(handle(), "ab", 2, &written, nullptr), 1);
  EXPECT_EQ(contents(), "0123ab6789");
  // Writing two bytes at 4 left the position at 6, so the file is cut to six bytes.
  ASSERT_EQ(SetEndOfFile(handle()), 1);
  EXPECT_EQ(contents(), "0123ab");
  ASSERT_EQ(WriteFile(handle(), "", 0, &written, nullptr), 1);
  EXPECT_EQ(written, 0u);
}

TEST_F(TempFileFixture, BadHandlesAndArgumentsFail) {
  // Starts at 99 so that the 0 checked below must come from the failing call.
  uint32_t written = 99;
  int overlapped = 0;
  EXPECT_EQ(WriteFile(INVALID_HANDLE_VALUE, "x", 1, &written, nullptr), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(WriteFile(reinterpret_cast<HANDLE>(intptr_t{987654}), "x", 1, &written, nullptr), 0);
  EXPECT_EQ(WriteFile(handle(), nullptr, 1, &written, nullptr), 0);
  EXPECT_EQ(WriteFile(handle(), "x", 1, &written, &overlapped), 0);
  EXPECT_EQ(SetEndOfFile(INVALID_HANDLE_VALUE), 0);
  // None of the refused calls left a byte in the file.
  EXPECT_EQ(contents(), "");

  // A descriptor opened for reading only refuses both.
  const int readOnly = open("/dev/null", O_RDONLY);
  ASSERT_GE(readOnly, 0);
  const auto h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(readOnly));
  EXPECT_EQ(WriteFile(h, "x", 1, &written, nullptr), 0);
  close(readOnly);
}

TEST(FileOutput, PipeTakesALargeWriteWhole) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string big(200000, 'c');  // more than a pipe buffer holds at once
  std::string got;
  // The pipe must be drained while the write runs; without a reader it would fill up and the write
  // would block for good.
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  });
  uint32_t written = 0;
  EXPECT_EQ(WriteFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fds[1])), big.data(),
                      static_cast<uint32_t>(big.size()), &written, nullptr),
            1);
  EXPECT_EQ(written, big.size());
  // Closing the write end gives the reader its end of file; joining first would wait forever. Only
  // after the join may got be read here.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got, big);
}

}  // namespace
