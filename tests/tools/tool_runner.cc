/*
 * Provides the file handling that the tool's tests share: reading a whole file, and a scratch
 * directory whose lifetime is that of an object. The constructor creates the directory and keeps
 * its path as UTF-8, the other methods join names to that path, and the destructor removes the
 * tree. Paths change to the system's form just before a file system call, so callers deal in UTF-8
 * strings alone.
 */
#include "tool_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace cssfilter::testing {
namespace {

namespace fs = std::filesystem;

// Names are UTF-8 on every system; on Windows a path built from a plain
// string would take them in the ANSI code page.
fs::path fromUtf8(const std::string& s) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}
std::string toUtf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

}  // namespace

std::string slurp(const std::string& path) {
  std::ifstream in(fromUtf8(path), std::ios::binary);
  // The empty braces are the end iterator. A file that did not open yields no characters, hence an
  // empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ScratchDir::ScratchDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("cssfilter-cli-" + std::to_string(random() % 1000000000));
    std::error_code ec;
    // An existing directory gives false without an error, so another name is tried; a real error
    // ends the loop and leads to the exception.
    if (fs::create_directory(candidate, ec)) {
      path_ = toUtf8(candidate);
      return;
    }
    if (ec) break;
  }
  throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(fromUtf8(path_), ignored);
}

std::string ScratchDir::file(const std::string& name) const {
  // An empty name gives the directory itself, which the default argument of entries relies on.
  return toUtf8(fromUtf8(path_) / fromUtf8(name));
}

void ScratchDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(fromUtf8(file(name)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDir::write(const std::string& name, const std::string& text) const {
  std::ofstream out(fromUtf8(file(name)), std::ios::binary);
  out << text;
}

void ScratchDir::makeDirectory(const std::string& name) const {
  fs::create_directory(fromUtf8(file(name)));
}

std::vector<uint8_t> ScratchDir::read(const std::string& name) const {
  const std::string s = slurp(file(name));
  return std::vector<uint8_t>(s.begin(), s.end());
}

bool ScratchDir::exists(const std::string& name) const {
  return fs::exists(fromUtf8(file(name)));
}

std::vector<std::string> ScratchDir::entries(const std::string& subdirectory) const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fromUtf8(file(subdirectory)))) {
    names.push_back(toUtf8(e.path().filename()));
  }
  // The iterator's order is unspecified, so tests could not compare the list without sorting.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cssfilter::testing
