// Cursor, system colours and the screen's device context.
//
// The cursor is per thread, as Windows keeps it per input queue.  Colours
// and resolution are process-wide settings that tests and hosts change
// through the display controls.
#include <atomic>
#include <cstdint>

#include "cssfilter/platform.h"
#include "platform/posix/win32_services.h"

namespace cssfilter::platform::posix {
namespace {

constexpr int kSysColorCount = 31;  // COLOR_SCROLLBAR (0) .. COLOR_MENUBAR (30)

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// The Windows default scheme.
constexpr uint32_t kDefaultSysColors[kSysColorCount] = {
    rgb(200, 200, 200),  //  0 scroll bar
    rgb(0, 0, 0),        //  1 desktop background
    rgb(153, 180, 209),  //  2 active caption
    rgb(191, 205, 219),  //  3 inactive caption
    rgb(240, 240, 240),  //  4 menu
    rgb(255, 255, 255),  //  5 window
    rgb(100, 100, 100),  //  6 window frame
    rgb(0, 0, 0),        //  7 menu text
    rgb(0, 0, 0),        //  8 window text
    rgb(0, 0, 0),        //  9 caption text
    rgb(180, 180, 180),  // 10 active border
    rgb(244, 247, 252),  // 11 inactive border
    rgb(171, 171, 171),  // 12 application workspace
    rgb(0, 120, 215),    // 13 highlight
    rgb(255, 255, 255),  // 14 highlight text
    rgb(240, 240, 240),  // 15 button face
    rgb(160, 160, 160),  // 16 button shadow
    rgb(109, 109, 109),  // 17 grey text
    rgb(0, 0, 0),        // 18 button text
    rgb(0, 0, 0),        // 19 inactive caption text
    rgb(255, 255, 255),  // 20 button highlight
    rgb(105, 105, 105),  // 21 3-D dark shadow
    rgb(227, 227, 227),  // 22 3-D light
    rgb(0, 0, 0),        // 23 tooltip text
    rgb(255, 255, 225),  // 24 tooltip background
    rgb(0, 0, 0),        // 25 (unused)
    rgb(0, 102, 204),    // 26 hot-tracked item
    rgb(185, 209, 234),  // 27 active caption gradient
    rgb(215, 228, 242),  // 28 inactive caption gradient
    rgb(51, 153, 255),   // 29 menu highlight
    rgb(240, 240, 240),  // 30 menu bar
};

struct SysColors {
  std::atomic<uint32_t> values[kSysColorCount];
  SysColors() {
    for (int i = 0; i < kSysColorCount; ++i) values[i].store(kDefaultSysColors[i]);
  }
};

SysColors& sysColors() {
  static SysColors colors;
  return colors;
}

std::atomic<int> gScreenDpi{96};

// Cursor handles: distinct fixed values, one per standard cursor.
struct StandardCursor {
  uintptr_t id;
  uintptr_t handle;
};
constexpr StandardCursor kStandardCursors[] = {
    {32512, 0x10003}, {32513, 0x10005}, {32514, 0x10007}, {32515, 0x10009},
    {32516, 0x1000b}, {32642, 0x1000d}, {32643, 0x1000f}, {32644, 0x10011},
    {32645, 0x10013}, {32646, 0x10015}, {32648, 0x10017}, {32649, 0x10019},
    {32650, 0x1001b}, {32651, 0x1001d},
};

thread_local HANDLE tCurrentCursor = nullptr;

// The screen's device context: one fixed handle.
HANDLE screenDc() {
  static int anchor;
  return &anchor;
}

}  // namespace
}  // namespace cssfilter::platform::posix

using namespace cssfilter::platform::posix;

extern "C" {

HANDLE LoadCursorA(void* instance, const char* name) {
  // Only the system's standard cursors, named by number, exist here.
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (instance != nullptr || id > 0xFFFF) return nullptr;
  for (const auto& cursor : kStandardCursors)
    if (cursor.id == id) return reinterpret_cast<HANDLE>(cursor.handle);
  return nullptr;
}

HANDLE SetCursor(HANDLE cursor) {
  HANDLE previous = tCurrentCursor;
  tCurrentCursor = cursor;
  return previous;
}

HANDLE GetCursor(void) { return tCurrentCursor; }

uint32_t GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  return sysColors().values[index].load();
}

void cssfilter_platform_set_sys_color(int index, uint32_t colorref) {
  if (index < 0 || index >= kSysColorCount) return;
  sysColors().values[index].store(colorref & 0x00FFFFFFu);
}

void cssfilter_platform_set_screen_dpi(int dpi) {
  // A resolution of zero or below would make every pixel conversion divide
  // by it; such a request is ignored.
  if (dpi > 0) gScreenDpi.store(dpi);
}

HANDLE GetDC(void* window) { return window == nullptr ? screenDc() : nullptr; }

int ReleaseDC(void* window, HANDLE dc) { return window == nullptr && dc == screenDc() ? 1 : 0; }

int GetDeviceCaps(HANDLE dc, int index) {
  if (dc != screenDc()) return 0;
  if (index == LOGPIXELSX || index == LOGPIXELSY) return gScreenDpi.load();
  return 0;
}

}  // extern "C"
