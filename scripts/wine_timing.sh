#!/usr/bin/env bash
# Times the Windows DLL as a Windows host calls it: cross-builds cssfilter.dll
# and bench/host_timing.exe (Release, mingw-w64) and runs the timing under a
# headless Wine.  The Windows heap copies a growing block where the POSIX
# platform layer remaps it, so a shape that is linear on Linux need not be
# on Windows: this is the measure for that side.
#
#   scripts/wine_timing.sh [-r ROUNDS] FILE...   (a .bin file is exported)
#   CSSFILTER_WIN_TIMING_BUILD=dir               build directory (default build-win-timing)
#
# The packages are those of .ci/windows.sh; run that once on a new machine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CSSFILTER_WIN_TIMING_BUILD:-$root/build-win-timing}
[ $# -gt 0 ] || { echo "usage: scripts/wine_timing.sh [-r ROUNDS] FILE..." >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCSSFILTER_BUILD_BENCH=ON \
  -DCSSFILTER_BUILD_TESTS=OFF -DCSSFILTER_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target host_timing >/dev/null

# shellcheck source=../.ci/wine.sh
source "$root/.ci/wine.sh"
wine_start "$build/wineprefix"
# cssfilter.dll lies beside the program, in the build's bin directory.
wine "$build/bin/host_timing.exe" "$@"
