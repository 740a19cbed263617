#include "import/ansi_text.h"

#include <climits>

#include "platform/platform.h"

namespace cssfilter::import {

namespace {

// Every ANSI code page keeps the ASCII range as it is, and selector texts
// are nearly always ASCII: widening those directly saves two platform calls
// per style name.
bool isAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool ansiToUtf16LeBytes(const std::string& text, std::string& out) {
  out.clear();
  if (isAscii(text)) {
    out.resize(2 * (text.size() + 1), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[2 * i] = text[i];
    return true;
  }
  std::u16string wide;
  if (!widenAnsi(text, wide)) return false;
  out.resize(2 * wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    out[2 * i] = static_cast<char>(wide[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
  return true;
}

bool widenAnsi(const std::string& text, std::u16string& out) {
  out.clear();
  if (isAscii(text)) {
    out.reserve(text.size() + 1);
    for (char c : text) out.push_back(static_cast<char16_t>(c));
    out.push_back(u'\0');
    return true;
  }
  if (text.size() >= static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(text.size()) + 1;  // with the terminator
  const int needed = platform::ansiToWide(text.c_str(), length, nullptr, 0);
  if (needed <= 0) return false;
  out.resize(static_cast<size_t>(needed));
  const int written = platform::ansiToWide(text.c_str(), length, out.data(), needed);
  if (written <= 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(written));
  return true;
}

}  // namespace cssfilter::import
