/*
 * Supplies the robustness suites with style sheets, 32-bit access to byte buffers, and control
 * over injected platform faults. Sheets come from a built-in literal, a generator driven by a rule
 * count, or the directory named by CSSFILTER_CORPUS_DIR, whose absence yields empty results
 * instead of an error. The hook functions keep no state here: each forwards to the platform layer,
 * and those that take a Service first translate it with kindOf.
 */
#include "robustness_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/testing/platform_testing.h"

namespace robust {

std::string smallSheet() {
  // The raw string ends only at its css delimiter, so the quotes and the parentheses of rgb(10,
  // 20, 30) need no escaping.
  return R"css(body { font-family: "Times New Roman", serif; font-size: 12pt; color: black; background: white }
h1 { font: bold 14pt Arial; color: #336699 }
h2 { font-size: x-large; text-align: center; page-break-after: avoid }
p { margin: 1em 2px 3pt 4mm; text-indent: -1.5em; line-height: 120%; text-align: justify; widows: 3 }
p.note { border: 1px solid red; border-left: 3px double rgb(10, 20, 30); vertical-align: middle; padding: 2px }
#main { width: 50%; height: 2in; position: absolute; top: 1cm; left: 2pc; z-index: 7; float: left }
ul li { list-style: square inside; display: list-item }
ol { list-style-type: upper-roman } .alpha { list-style-type: lower-alpha }
span, em { font-style: italic; font-weight: 700; text-decoration: underline line-through; display: inline }
td { display: table-cell; background-color: #ffcc00; padding: 4px; border-bottom: thin dashed blue }
table { display: table } tr { display: table-row } caption { display: table-caption }
pre { white-space: pre; font: italic small-caps bold 10px/1.2 monospace }
div.break { page-break-before: always; page-break-inside: avoid; orphans: 4 }
.fade { opacity: 0.5; color: rgba(255, 0, 0, 0.25); direction: rtl }
h3 { font-size: larger } h4 { font-size: 80% } h5 { font-size: 2em; margin-left: -12pt }
a:hover { color: ButtonText; background: Window } hr { display: none }
)css";
}

std::string generatedSheet(int rules) {
  std::ostringstream out;
  for (int i = 0; i < rules; ++i) {
    // Rule 7 gets a 3px border, colour #1b43 (7 * 997 = 6979), 13pt text, Face7 and a 7pt margin.
    // std::hex stays in force until std::dec, without which the later numbers would come out in
    // hexadecimal.
    out << ".g" << i << " { border: " << (i % 5 + 1) << "px solid #" << std::hex
        << (i * 997 % 0xFFFFFF) << std::dec << "; font-size: " << (i % 30 + 6)
        << "pt; font-family: Face" << i << "; margin-left: " << i % 100 << "pt }\n";
  }
  return out.str();
}

std::optional<std::string> corpusSheet(const std::string& fileName) {
  // Binary mode keeps the line endings as stored. An empty file yields an empty string, not
  // nullopt.
  std::ifstream in(std::filesystem::path(CSSFILTER_CORPUS_DIR) / fileName, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> corpusSheetNames() {
  std::vector<std::pair<uintmax_t, std::string>> found;
  // With an error code, opening a missing directory gives an end iterator instead of throwing, so
  // the list stays empty.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(CSSFILTER_CORPUS_DIR, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".css")
      found.emplace_back(entry.file_size(), entry.path().filename().string());
  }
  // Sorting through reverse iterators puts the largest size first; equal sizes fall in descending
  // name order.
  std::sort(found.rbegin(), found.rend());
  std::vector<std::string> names;
  for (auto& [size, name] : found) names.push_back(std::move(name));
  return names;
}

std::vector<std::string> corpusSheets() {
  std::vector<std::string> sheets;
  for (const std::string& name : corpusSheetNames()) {
    // A sheet that cannot be opened is dropped, so indexes match corpusSheetNames() only when
    // every file opens.
    if (auto text = corpusSheet(name)) sheets.push_back(std::move(*text));
  }
  return sheets;
}

uint32_t u32At(const std::vector<uint8_t>& b, size_t offset) {
  // Little-endian: 38 00 00 00 in hex reads as 56. Widening each byte first keeps the shift by 24
  // unsigned, and at() throws past the end.
  return uint32_t{b.at(offset)} | uint32_t{b.at(offset + 1)} << 8 | uint32_t{b.at(offset + 2)} << 16 |
         uint32_t{b.at(offset + 3)} << 24;
}

void putU32(std::vector<uint8_t>& b, size_t offset, uint32_t v) {
  // Lowest byte first, matching u32At. Each byte is checked separately, so a write straddling the
  // end changes the bytes that fit before at() throws.
  for (size_t i = 0; i < 4; ++i) b.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

const char* nameOf(Service s) {
  switch (s) {
    case Service::kAlloc: return "GlobalAlloc";
    case Service::kReAlloc: return "GlobalReAlloc";
    case Service::kLock: return "GlobalLock";
    case Service::kWrite: return "WriteFile";
    case Service::kSetEndOfFile: return "SetEndOfFile";
  }
  return "?";
}

namespace {

int kindOf(Service s) {
  switch (s) {
    case Service::kAlloc: return CSSFILTER_PLATFORM_TEST_GLOBAL_ALLOC;
    case Service::kReAlloc: return CSSFILTER_PLATFORM_TEST_GLOBAL_REALLOC;
    case Service::kLock: return CSSFILTER_PLATFORM_TEST_GLOBAL_LOCK;
    case Service::kWrite: return CSSFILTER_PLATFORM_TEST_WRITE_FILE;
    case Service::kSetEndOfFile: return CSSFILTER_PLATFORM_TEST_SET_END_OF_FILE;
  }
  return -1;
}

// clearFaults() walks this list, so a new Service must be added here or its fault would stay
// pending.
constexpr Service kAllServices[] = {Service::kAlloc, Service::kReAlloc, Service::kLock, Service::kWrite,
                                    Service::kSetEndOfFile};

}  // namespace

size_t liveBlocks() { return cssfilter_platform_test_live_blocks(); }
size_t lockedBlocks() { return cssfilter_platform_test_locked_blocks(); }
void resetCalls() { cssfilter_platform_test_reset(); }
unsigned calls(Service s) { return static_cast<unsigned>(cssfilter_platform_test_calls(kindOf(s))); }
void failNth(Service s, unsigned n) { cssfilter_platform_test_fail_nth(kindOf(s), n); }
void clearFaults() {
  // A count of 0 matches no call, as failNth() numbers them from 1.
  for (Service s : kAllServices) cssfilter_platform_test_fail_nth(kindOf(s), 0);
}

}  // namespace robust
