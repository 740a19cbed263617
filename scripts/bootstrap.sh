#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds cssfilter in ./build (or the directory given).
#
#   scripts/bootstrap.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true

packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev nlohmann-json3-dev)
# shellcheck source=need_packages.sh
source "$root/scripts/need_packages.sh"
need_packages "${packages[@]}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$(nproc)"
