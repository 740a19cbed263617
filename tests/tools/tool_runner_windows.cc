// Runs the tool with CreateProcessW, with its standard streams on files, the
// way a Windows shell starts a program.
#include <windows.h>

#include <stdexcept>

#include "cli/wide_text.h"
#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

using cli::narrow;
using cli::widen;

// One argument as the C runtime's command-line parser reads it back:
// quotes around it, a backslash before each quote, and the backslashes that
// precede a quote (or the closing quote) doubled.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE h = CreateFileW(widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return h;
}

// The test's own environment with `settings` added, as CreateProcessW takes
// it: NAME=VALUE strings, each ended by a NUL, then one more NUL.
std::wstring environmentWith(const std::vector<std::string>& settings) {
  std::wstring block;
  if (LPWCH own = GetEnvironmentStringsW()) {
    const wchar_t* p = own;
    while (*p != L'\0') {
      const std::wstring entry(p);
      block += entry;
      block += L'\0';
      p += entry.size() + 1;
    }
    FreeEnvironmentStringsW(own);
  }
  for (const std::string& s : settings) {
    block += widen(s);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

const char kPathSeparator = '\\';

std::string toolPath(const std::string& path) {
  const std::wstring wide = widen(path);
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 4) throw std::runtime_error("no full path for " + path);
  return narrow(std::wstring(full, n));
}

ToolResult runTool(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input, const std::vector<std::string>& env) {
  const ScratchDir io;
  io.write("stdin", input);
  const HANDLE in = inheritable(io.file("stdin"), GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = inheritable(io.file("stdout"), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = inheritable(io.file("stderr"), GENERIC_WRITE, CREATE_ALWAYS);

  std::wstring command = quoted(widen(toolPath(CSSFILTER_TOOL_PATH)));
  for (const std::string& a : args) command += L" " + quoted(widen(a));
  std::wstring environment = env.empty() ? std::wstring() : environmentWith(env);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(
      nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
      environment.empty() ? nullptr : environment.data(), widen(dir).c_str(), &startup, &process);
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  ToolResult result;
  result.exitCode = static_cast<int>(code);
  result.out = slurp(io.file("stdout"));
  result.err = slurp(io.file("stderr"));
  return result;
}

}  // namespace cssfilter::testing
