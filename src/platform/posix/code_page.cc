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
#include <algorithm>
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

// The byte for a unit, or -1 when the code page has none.
int fromUnicode(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == unit) return static_cast<int>(0x80 + i);
  return -1;
}

// The look-alike byte for a unit outside the code page, or -1.
int bestFit(char16_t unit) {
  auto run = std::upper_bound(
      kBestFit.begin(), kBestFit.end(), unit,
      [](char16_t u, const code_page_table::BestFitRun& r) { return u < r.first; });
  if (run == kBestFit.begin()) return -1;
  --run;
  if (unit > run->last) return -1;
  return run->byte + run->step * (unit - run->first);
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
    int byte = fromUnicode(text[i]);
    if (byte < 0 && lookAlikes) byte = bestFit(text[i]);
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
