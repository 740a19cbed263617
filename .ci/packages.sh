#!/usr/bin/env bash
# Builds the release packages (scripts/package.sh) and tests them as their
# users would, each unpacked into a scratch directory:
#   - the zip: the packaged DLL's export table; a small Windows host built
#     against the packaged header and import library loads the DLL from the
#     unpacked bin/ under Wine, imports the worked example and exports it;
#     the packaged cssfilter.exe, when the Windows build has the tool, runs
#     a round trip that must match the Linux tool's byte for byte;
#   - the tarball and the three Debian packages (dpkg -x into one root):
#     the installed-package test (layout, no debug sections, a host built
#     with the CMake package and with pkg-config) against the unpacked tree,
#     the tool runs, the Debian dependencies are the expected ones;
#   - lintian on the Debian packages, when it can be installed; its
#     findings are listed, not fatal.
#
#   .ci/packages.sh            (packages in build-packages/)
#   CSSFILTER_PACKAGE_OUT=dir  another directory
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${CSSFILTER_PACKAGE_OUT:-$root/build-packages}
step() { printf '== %s (%ss)\n' "$*" "$SECONDS"; }
fail() { echo "packages: $*" >&2; exit 1; }

# shellcheck source=../scripts/need_packages.sh
source "$root/scripts/need_packages.sh"
need_packages wine64 wine unzip

step "building the packages"
"$root/scripts/package.sh" "$out"
version=$(sed -n 's/^#define CSSFILTER_VERSION_STRING "\(.*\)"$/\1/p' \
  "$out/build-linux/include/cssfilter/version.h")
[ -n "$version" ] || fail "no version in $out/build-linux/include/cssfilter/version.h"
zip="$out/cssfilter-$version-win64.zip"
tarball="$out/cssfilter-$version-linux-x86_64.tar.gz"
debs=("$out/libcssfilter1_$version-1_amd64.deb" "$out/libcssfilter-dev_$version-1_amd64.deb"
      "$out/cssfilter_$version-1_amd64.deb")
for f in "$zip" "$tarball" "${debs[@]}"; do [ -f "$f" ] || fail "not built: $f"; done

scratch="$out/test"
rm -rf "$scratch"
mkdir -p "$scratch"
example="$root/examples/report.css"

# ---- Linux: tarball -----------------------------------------------------------
# The installed-package test against an unpacked tree at PREFIX.
# check_tree PREFIX WORK_DIR LIBDIR [SYSROOT]
check_tree() {
  local prefix=$1 work=$2 libdir=$3 sysroot=${4:-}
  cmake -DPREFIX="$prefix" -DWORK_DIR="$work" -DCONSUMER_DIR="$root/tests/install/consumer" \
    -DGENERATOR=Ninja -DC_COMPILER="$(command -v cc)" -DREADELF="$(command -v readelf)" \
    -DLIBDIR="$libdir" -DSYSROOT="$sysroot" -P "$root/tests/install/run_install_test.cmake"
  [ -x "$prefix/bin/cssfilter" ] || fail "$prefix: no bin/cssfilter"
  [ "$("$prefix/bin/cssfilter" --version)" = "cssfilter $version" ] || fail "$prefix: wrong --version"
  if [ -f "$root/docs/cssfilter.1" ]; then
    [ -f "$prefix/share/man/man1/cssfilter.1.gz" ] || fail "$prefix: no manual page"
  fi
}

step "tarball: unpacked and used"
tar -xzf "$tarball" -C "$scratch"
tree="$scratch/cssfilter-$version-linux-x86_64"
check_tree "$tree" "$scratch/tarball-consumer" lib
"$tree/bin/cssfilter" roundtrip "$example" >"$scratch/roundtrip-linux.css"

# ---- Linux: Debian packages ---------------------------------------------------
step "Debian packages: unpacked into one root and used"
debroot="$scratch/debroot"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$debroot"; done
pc=$(cd "$debroot/usr" && find . -path '*/pkgconfig/cssfilter.pc' | head -1)
[ -n "$pc" ] || fail "no pkg-config file in the Debian packages"
libdir=$(dirname "$(dirname "${pc#./}")")
[ "$libdir" = "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" ] ||
  fail "the Debian packages install the libraries in /usr/$libdir, not the multiarch directory"
check_tree "$debroot/usr" "$scratch/deb-consumer" "$libdir" "$debroot"
field() { dpkg-deb -f "$1" "$2"; }
[[ "$(field "${debs[1]}" Depends)" == *"libcssfilter1 (= $version-1)"* ]] ||
  fail "libcssfilter-dev does not depend on libcssfilter1 $version-1"
[[ "$(field "${debs[2]}" Depends)" == *"libcssfilter1 (= $version-1)"* ]] ||
  fail "cssfilter does not depend on libcssfilter1 $version-1"
[[ "$(field "${debs[0]}" Depends)" == *libc6* ]] || fail "libcssfilter1 has no libc6 dependency"
# The runtime package has no development links or headers, the
# development package no shared library itself.
paths() { dpkg-deb -c "$1" | awk '{print $6}'; }
if paths "${debs[0]}" | grep -E '/include/|\.so$'; then fail "libcssfilter1 holds development files"; fi
if paths "${debs[1]}" | grep -E '\.so\.[0-9.]+$'; then fail "libcssfilter-dev holds a shared library"; fi

step "lintian"
if need_packages lintian >/dev/null 2>&1 && command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "${debs[@]}" || true
else
  echo "lintian is not available; skipped"
fi

# ---- Windows: zip ---------------------------------------------------------------
step "zip: unpacked, the DLL loaded by a host under Wine"
unzip -q "$zip" -d "$scratch"
win="$scratch/cssfilter-$version-win64"
for path in bin/cssfilter.dll lib/libcssfilter.dll.a lib/cssfilter.def \
    include/cssfilter/cssfilter.h include/cssfilter/platform.h include/cssfilter/version.h \
    README.md LICENSE CHANGELOG.md docs/formats.md; do
  [ -f "$win/$path" ] || fail "zip: no $path"
done
cmake -DDLL="$win/bin/cssfilter.dll" -DOBJDUMP=x86_64-w64-mingw32-objdump \
  -P "$root/tests/windows/check_export_table.cmake"
x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -static -I"$win/include" \
  "$root/tests/install/consumer/host.c" "$win/lib/libcssfilter.dll.a" -o "$scratch/host.exe"
x86_64-w64-mingw32-objdump -p "$scratch/host.exe" | grep "DLL Name: cssfilter.dll" >/dev/null ||
  fail "the Windows host does not import cssfilter.dll"

# shellcheck source=wine.sh
source "$root/.ci/wine.sh"
wine_start "$out/wineprefix"
# The host sits outside the tree; Windows finds the DLL on the path.
WINEPATH="$(winepath -w "$win/bin")" timeout 120 wine "$scratch/host.exe" </dev/null ||
  fail "the Windows host failed with the packaged DLL"

# The tool is in the zip exactly when the Windows build has it.
if cmake --build "$out/build-win" --target help | grep "^cssfilter_cli:" >/dev/null; then
  step "zip: cssfilter.exe roundtrip"
  [ -f "$win/bin/cssfilter.exe" ] || fail "zip: no bin/cssfilter.exe"
  (cd "$win/bin" && timeout 120 wine ./cssfilter.exe roundtrip "$(winepath -w "$example")" \
    </dev/null >"$scratch/roundtrip-windows.css") || fail "cssfilter.exe roundtrip failed"
  cmp "$scratch/roundtrip-linux.css" "$scratch/roundtrip-windows.css" ||
    fail "cssfilter.exe and the Linux tool disagree on $example"
else
  echo "the Windows build has no cssfilter.exe: not in the zip, not run"
fi

step "packages tested"
