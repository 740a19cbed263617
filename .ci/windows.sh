#!/usr/bin/env bash
# Cross-builds cssfilter.dll and cssfilter.exe with mingw-w64 and runs the
# test suites against them under Wine, headless.  Exits non-zero when
# anything fails.
#
#   .ci/windows.sh            (from anywhere; builds in build-win)
#   CSSFILTER_WIN_BUILD=dir   another build directory
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CSSFILTER_WIN_BUILD:-$root/build-win}
jobs=$(nproc 2>/dev/null || echo 4)

step() { printf '== %s (%ss)\n' "$*" "$SECONDS"; }

# ---- packages ---------------------------------------------------------------
# The header-only CLI11 and nlohmann/json and the GoogleTest sources serve
# the cross build as they are.
packages=(g++-mingw-w64-x86-64 mingw-w64-tools wine64 wine libcli11-dev nlohmann-json3-dev googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  step "installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ---- build ------------------------------------------------------------------
step "configuring $build"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCSSFILTER_BUILD_TOOLS=ON >/dev/null
# Keep going past a target that fails, so that one run reports every broken
# target and still runs the tests that did build; the script fails anyway.
step "building"
build_status=0
cmake --build "$build" -j "$jobs" -- -k 0 || build_status=$?
for binary in cssfilter.dll cssfilter.exe; do
  if [ ! -f "$build/bin/$binary" ]; then
    echo "$binary was not built" >&2
    exit 1
  fi
done

# ---- Wine, headless -----------------------------------------------------------
step "starting Wine"
# shellcheck source=wine.sh
source "$root/.ci/wine.sh"
wine_start "$build/wineprefix"

# ---- tests --------------------------------------------------------------------
# Among them platform_call_sequence_test: it records the system services the
# DLL calls for an import and two exports (through the DLL's import table)
# and compares them with the record the Linux build makes of its own calls.
step "running the tests under Wine"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 120 || status=$?
if [ "$build_status" -ne 0 ]; then
  echo "the build failed (see above); tests of the failed targets did not run" >&2
  status=1
fi
step "done (status $status)"
exit "$status"
