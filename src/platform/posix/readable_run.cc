#include "platform/posix/readable_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace cssfilter::platform::posix {
namespace {

// One line of the list: "start-end perms offset major:minor inode   path".
// Only the fields before the path and the path's first bytes matter, so a
// longer line is cut at this length.
constexpr size_t kLineBytes = 256;

struct Mapping {
  uintptr_t start = 0;
  uintptr_t end = 0;
  bool plainReadable = false;  // readable, private and anonymous
};

// Reads a hexadecimal or decimal number at text[i], advancing i; false when
// there is no digit.
bool readNumber(std::string_view text, size_t& i, unsigned base, uintptr_t& value) {
  const size_t first = i;
  value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else
      break;
    value = value * base + digit;
  }
  return i > first;
}

bool skip(std::string_view text, size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

void skipSpaces(std::string_view text, size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}

void skipField(std::string_view text, size_t& i) {
  while (i < text.size() && text[i] != ' ') ++i;
}

// Parses one line; false for a line of another shape.
bool parseLine(std::string_view line, Mapping& m) {
  size_t i = 0;
  if (!readNumber(line, i, 16, m.start) || !skip(line, i, '-') ||
      !readNumber(line, i, 16, m.end) || !skip(line, i, ' '))
    return false;
  if (i + 4 > line.size()) return false;
  const bool readable = line[i] == 'r';
  const bool isPrivate = line[i + 3] == 'p';
  i += 4;
  skipSpaces(line, i);
  skipField(line, i);  // offset
  skipSpaces(line, i);
  skipField(line, i);  // device
  skipSpaces(line, i);
  uintptr_t inode = 0;
  if (!readNumber(line, i, 10, inode)) return false;
  skipSpaces(line, i);
  const std::string_view path = line.substr(i);
  // Anonymous memory has no inode; of the named pseudo-files only these
  // are ordinary memory.
  const bool anonymous = inode == 0 && (path.empty() || path == "[heap]" ||
                                        path.starts_with("[stack") || path.starts_with("[anon:"));
  m.plainReadable = readable && isPrivate && anonymous;
  return true;
}

// Reads the list line by line from a file descriptor, without allocating.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its line break, cut to kLineBytes; false at the
  // end of the file or on a read error.
  bool next(std::string_view& line) {
    size_t length = 0;
    for (;;) {
      if (at_ == filled_) {
        const ssize_t got = read(fd_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          line = std::string_view(line_, length);
          return length > 0;
        }
        at_ = 0;
        filled_ = static_cast<size_t>(got);
      }
      const char c = buffer_[at_++];
      if (c == '\n') {
        line = std::string_view(line_, length);
        return true;
      }
      if (length < kLineBytes) line_[length++] = c;
    }
  }

 private:
  int fd_;
  char buffer_[4096];
  size_t at_ = 0;
  size_t filled_ = 0;
  char line_[kLineBytes];
};

}  // namespace

uintptr_t readableAnonymousRunEnd(uintptr_t address) {
  int fd;
  do {
    fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  LineReader reader(fd);
  // The list is ordered by address: find the mapping that holds address,
  // then extend the run over mappings that follow it without a gap.
  uintptr_t runEnd = 0;
  std::string_view line;
  Mapping m;
  while (reader.next(line)) {
    if (!parseLine(line, m)) break;
    if (runEnd == 0) {
      if (address < m.start) break;
      if (address >= m.end) continue;
      if (!m.plainReadable) break;
      runEnd = m.end;
    } else if (m.start == runEnd && m.plainReadable) {
      runEnd = m.end;
    } else {
      break;
    }
  }
  close(fd);
  return runEnd;
}

}  // namespace cssfilter::platform::posix
