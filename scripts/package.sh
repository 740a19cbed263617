#!/usr/bin/env bash
# Builds the release packages from stripped Release builds, with CPack:
#
#   cssfilter-VERSION-win64.zip             (mingw-w64 cross build)
#   cssfilter-VERSION-linux-x86_64.tar.gz   the installed tree
#   libcssfilter1_VERSION-1_amd64.deb       the two shared libraries
#   libcssfilter-dev_VERSION-1_amd64.deb    headers, CMake package, pkg-config
#   cssfilter_VERSION-1_amd64.deb           the command-line host
#
#   scripts/package.sh [OUT_DIR]      (default: build-packages/)
#
# Installs the Debian packages it needs when they are missing.  The builds
# go to OUT_DIR/build-linux, build-deb and build-win, the packages to
# OUT_DIR.
# CSSFILTER_PACKAGES=linux or windows builds only one side.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-packages}" && cd "${1:-$root/build-packages}" && pwd)
which=${CSSFILTER_PACKAGES:-all}
jobs=$(nproc 2>/dev/null || echo 4)

packages=(cmake ninja-build g++ pkg-config libcli11-dev nlohmann-json3-dev dpkg-dev file)
[ "$which" = linux ] || packages+=(g++-mingw-w64-x86-64 mingw-w64-tools)
# shellcheck source=need_packages.sh
source "$root/scripts/need_packages.sh"
need_packages "${packages[@]}"

# A Release build without the test suites; CPack strips what it packs.
release_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCSSFILTER_BUILD_TESTS=OFF -DCSSFILTER_BUILD_TOOLS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

if [ "$which" != windows ]; then
  echo "== Linux: tarball"
  release_build "$out/build-linux"
  (cd "$out/build-linux" && cpack -G TGZ -B "$out")
  # Built for /usr, so that the libraries go to Debian's multiarch
  # directory (lib/x86_64-linux-gnu), where pkg-config and the loader look.
  echo "== Linux: Debian packages"
  release_build "$out/build-deb" -DCMAKE_INSTALL_PREFIX=/usr
  (cd "$out/build-deb" && cpack -G DEB -B "$out")
fi

if [ "$which" != linux ]; then
  echo "== Windows: zip"
  release_build "$out/build-win" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
  (cd "$out/build-win" && cpack -G ZIP -B "$out")
fi

rm -rf "$out/_CPack_Packages"
echo "== packages in $out"
(cd "$out" && ls -l -- *.zip *.tar.gz *.deb 2>/dev/null)
