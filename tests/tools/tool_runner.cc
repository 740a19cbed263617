#include "tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cssfilter::testing {
namespace {

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ToolResult runTool(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input, const std::vector<std::string>& env) {
  const ScratchDir io;
  {
    std::ofstream in(io.file("stdin"), std::ios::binary);
    in << input;
  }
  std::string command = "cd " + shellQuoted(dir) + " && env";
  for (const std::string& e : env) command += " " + shellQuoted(e);
  command += " " + shellQuoted(CSSFILTER_TOOL_PATH);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " <" + shellQuoted(io.file("stdin")) + " >" + shellQuoted(io.file("stdout")) +
             " 2>" + shellQuoted(io.file("stderr"));
  const int status = std::system(command.c_str());
  ToolResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = slurp(io.file("stdout"));
  result.err = slurp(io.file("stderr"));
  return result;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cssfilter-cli-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(file(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDir::write(const std::string& name, const std::string& text) const {
  std::ofstream out(file(name), std::ios::binary);
  out << text;
}

std::vector<uint8_t> ScratchDir::read(const std::string& name) const {
  const std::string s = slurp(file(name));
  return std::vector<uint8_t>(s.begin(), s.end());
}

bool ScratchDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cssfilter::testing
