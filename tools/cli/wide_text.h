// UTF-8, in which the tool takes and shows names, and the UTF-16 of the
// Windows wide-character calls.  Windows only; shared with the tests that
// start the tool.
#ifndef CSSFILTER_TOOLS_CLI_WIDE_TEXT_H_
#define CSSFILTER_TOOLS_CLI_WIDE_TEXT_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace cssfilter::cli {

inline std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

inline std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace cssfilter::cli

#endif  // CSSFILTER_TOOLS_CLI_WIDE_TEXT_H_
