// Windows-1252, the ANSI code page of the systems the host runs on, with the
// conversions Windows makes (code_page_table.h, generated from them).
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the Latin-1 code points; 0x80-0x9F hold
// the table's high half.  The five bytes that 1252 leaves undefined map to
// the C1 control of the same number, so every byte converts and every
// conversion round-trips.  In the other direction a character outside the
// code page becomes its "best fit" look-alike where Windows has one (A with
// macron "A", a fullwidth letter its ASCII letter, the ideographic space a
// space), unless the caller asks for WC_NO_BEST_FIT_CHARS; otherwise the
// default character.  Each unit converts alone, surrogates too: a pair gives
// two default characters, as on Windows.
#include <array>
#include <cstring>

#include "platform/posix/code_page_table.h"
#include "platform/posix/win32_services.h"

namespace cssfilter::platform::posix {
namespace {

using code_page_table::kBestFit;
using code_page_table::kHighHalf;

constexpr char16_t toUnicode(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighHalf[byte - 0x80] : char16_t{byte};
}

// Calls f(unit, byte) for every unit from 0x100 up that converts to a
// byte: the high half's characters and the look-alikes.
template <typename F>
constexpr void forEachWideUnit(F f) {
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] >= 0x100) f(kHighHalf[i], static_cast<uint8_t>(0x80 + i));
  }
  for (const auto& run : kBestFit) {
    for (unsigned unit = run.first; unit <= run.last; ++unit)
      f(static_cast<char16_t>(unit), static_cast<uint8_t>(run.byte + run.step * (unit - run.first)));
  }
}

constexpr size_t kPageCount = [] {
  std::array<bool, 256> used{};
  size_t count = 0;
  forEachWideUnit([&](char16_t unit, uint8_t) {
    if (!used[unit >> 8]) {
      used[unit >> 8] = true;
      ++count;
    }
  });
  return count;
}();

// The bytes of those units by pages of 256 units, made at compile time
// (a few kilobytes: only the pages that hold such a unit), so that any unit
// converts in two loads.  0 means none: no such unit converts to NUL.
struct PageTable {
  std::array<uint8_t, 256> slot{};  // page number + 1, or 0 for no page
  std::array<std::array<uint8_t, 256>, kPageCount> bytes{};
};

constexpr PageTable kPages = [] {
  PageTable table{};
  size_t pages = 0;
  forEachWideUnit([&](char16_t unit, uint8_t byte) {
    uint8_t& slot = table.slot[unit >> 8];
    if (slot == 0) slot = static_cast<uint8_t>(++pages);
    table.bytes[slot - 1][unit & 0xFF] = byte;
  });
  return table;
}();

static_assert(
    [] {
      bool none = true;
      forEachWideUnit([&](char16_t, uint8_t byte) { none = none && byte != 0; });
      return none;
    }(),
    "a unit converts to NUL, which the page table takes for no byte");

// The byte for a unit, or -1 when the code page has none (with lookAlikes,
// none and no look-alike either).
int fromUnicode(char16_t unit, bool lookAlikes) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  // The five bytes that 1252 leaves undefined stand for themselves.
  if (unit <= 0x9F) return kHighHalf[unit - 0x80] == unit ? unit : -1;
  const uint8_t slot = kPages.slot[unit >> 8];
  const uint8_t byte = slot == 0 ? 0 : kPages.bytes[slot - 1][unit & 0xFF];
  if (byte == 0) return -1;
  const bool exact = byte >= 0x80 && byte <= 0x9F && kHighHalf[byte - 0x80] == unit;
  return exact || lookAlikes ? byte : -1;
}

bool isAnsiCodePage(unsigned codePage) {
  return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == 1252;
}

constexpr uint32_t kMultiByteFlags =
    MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
constexpr uint32_t kWideCharFlags =
    WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;

// Checks the arguments both directions share and gives the number of input
// units, or -1 for an invalid call.
template <typename Unit>
long inputLength(const Unit* text, int length, const void* out, int capacity) {
  if (text == nullptr || length == 0 || length < -1 || capacity < 0) return -1;
  if (capacity > 0 && out == nullptr) return -1;
  if (out != nullptr && static_cast<const void*>(text) == out) return -1;
  if (length > 0) return length;
  long units = 0;
  while (text[units] != 0) {
    if (units == INT32_MAX - 1) return -1;
    ++units;
  }
  return units + 1;  // the terminator is converted too
}

}  // namespace
}  // namespace cssfilter::platform::posix

using namespace cssfilter::platform::posix;

extern "C" {

int MultiByteToWideChar(unsigned codePage, uint32_t flags, const char* text, int length,
                        char16_t* out, int capacity) {
  if (!isAnsiCodePage(codePage) || (flags & ~kMultiByteFlags) != 0) return 0;
  const long units = inputLength(text, length, out, capacity);
  if (units < 0) return 0;
  if (capacity == 0) return static_cast<int>(units);
  if (units > capacity) return 0;
  for (long i = 0; i < units; ++i) out[i] = toUnicode(static_cast<unsigned char>(text[i]));
  return static_cast<int>(units);
}

int WideCharToMultiByte(unsigned codePage, uint32_t flags, const char16_t* text, int length,
                        char* out, int capacity, const char* defaultChar, int* usedDefaultChar) {
  if (!isAnsiCodePage(codePage) || (flags & ~kWideCharFlags) != 0) return 0;
  const long units = inputLength(text, length, out, capacity);
  if (units < 0) return 0;
  if (capacity > 0 && units > capacity) return 0;
  const char fallback = defaultChar != nullptr ? *defaultChar : '?';
  const bool lookAlikes = (flags & WC_NO_BEST_FIT_CHARS) == 0;
  bool usedDefault = false;
  for (long i = 0; i < units; ++i) {
    const int byte = fromUnicode(text[i], lookAlikes);
    if (byte < 0) usedDefault = true;
    if (capacity > 0) out[i] = byte < 0 ? fallback : static_cast<char>(byte);
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? 1 : 0;
  return static_cast<int>(units);
}

int lstrcmpA(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  int caseOrder = 0;  // first difference in case only: lower case sorts first
  for (size_t i = 0;; ++i) {
    const int fx = fold(x[i]), fy = fold(y[i]);
    if (fx != fy) return fx < fy ? -1 : 1;
    if (caseOrder == 0 && x[i] != y[i]) caseOrder = x[i] > y[i] ? -1 : 1;
    if (x[i] == 0) return caseOrder;
  }
}

}  // extern "C"
