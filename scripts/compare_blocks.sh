#!/usr/bin/env bash
# Compares what two builds of the filter make of the same inputs, byte for
# byte: every import block and status, every export text and status.
#
#   scripts/compare_blocks.sh BEFORE_LIBDIR AFTER_LIBDIR [EXTRA_INPUT...]
#
# A LIBDIR is a directory holding libcssfilter.so and
# libcssfilter_platform.so (an installed prefix's lib/, or a build tree's
# src/ and src/platform/ joined by a colon: "build/src:build/src/platform").
# The inputs are the examples, the fuzz corpora, the shared corpus sheets
# (when ../shared/corpus is there), generated sheets of awkward shapes and
# the documents that the BEFORE build's tool packs from the sheets.
# Exit 0 when both builds agree on every input; otherwise the differing
# inputs are listed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$1 after=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One directory per build, with both libraries side by side.
stage() {
  local dir=$work/$1 spec=$2
  mkdir -p "$dir"
  IFS=: read -ra parts <<<"$spec"
  for p in "${parts[@]}"; do
    for lib in libcssfilter.so libcssfilter_platform.so; do
      [ -e "$p/$lib" ] && cp -L "$p/$lib" "$dir/$lib"
    done
  done
  for lib in libcssfilter.so libcssfilter_platform.so; do
    [ -e "$dir/$lib" ] || { echo "compare_blocks: no $lib in $spec" >&2; exit 2; }
  done
}
stage before "$before"
stage after "$after"

g++ -std=c++20 -O1 -o "$work/snapshot" "$root/scripts/block_snapshot.cc" -ldl

inputs=("$root"/examples/*.css "$root"/fuzz/corpus/*/*)
corpus=${CSSFILTER_CORPUS_DIR:-$root/../shared/corpus}
[ -d "$corpus" ] && inputs+=("$corpus"/*.css)
mkdir -p "$work/gen"
python3 "$root/scripts/generate_shapes.py" "$work/gen"
inputs+=("$work"/gen/*.css)

# Documents to export: every sheet's import, packed by the BEFORE build's
# tool when one is beside the libraries (prefix/bin/cssfilter), plus the
# bundled document.
tool=""
for t in "${before%%:*}/../bin/cssfilter" "${before%%:*}/../tools/cssfilter"; do
  [ -x "$t" ] && tool=$t && break
done
mkdir -p "$work/docs"
cp "$root/examples/report-document.bin" "$work/docs/report.doc.bin"
if [ -n "$tool" ]; then
  for f in "$root"/examples/*.css "$root"/fuzz/corpus/roundtrip/*.css "$corpus"/*.css "$work"/gen/*.css; do
    [ -f "$f" ] || continue
    b=$(basename "$f" .css)
    "$tool" import "$f" -o "$work/docs/$b.rec" >/dev/null 2>&1 || continue
    "$tool" pack "$work/docs/$b.rec" -o "$work/docs/$b.doc.bin" >/dev/null 2>&1 || true
    rm -f "$work/docs/$b.rec"
  done
fi
inputs+=("$work"/docs/*.doc.bin "$@")

LD_LIBRARY_PATH=$work/before "$work/snapshot" "$work/before" "$work/out-before" "${inputs[@]}"
LD_LIBRARY_PATH=$work/after "$work/snapshot" "$work/after" "$work/out-after" "${inputs[@]}"
n=$(ls "$work/out-before" | wc -l)
if diff -rq "$work/out-before" "$work/out-after"; then
  echo "compare_blocks: $n inputs, identical"
else
  echo "compare_blocks: the builds differ (see above) on some of $n inputs" >&2
  exit 1
fi
