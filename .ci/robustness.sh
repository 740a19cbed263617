#!/usr/bin/env bash
# CI step for hostile input, failing services and threads:
#   1. gcc with AddressSanitizer, UndefinedBehaviorSanitizer and leak
#      checking: the fault, truncation and thread suites and the fuzz seed
#      replays;
#   2. clang libFuzzer targets, each run for FUZZ_SECONDS (default 60) from
#      its seeds (plus the CSS dictionary and the shared style sheets) with
#      inputs up to 8 KB, then for FUZZ_LARGE_SECONDS (default 30) with
#      inputs up to 64 KB, seeded with the shared sheets cut into pieces;
#   3. gcc with ThreadSanitizer: the threaded suite;
#   4. valgrind memcheck over the seed replays and the truncation sweep of a
#      plain build: no leak, no read of uninitialised memory.
# Exits non-zero on the first failure.  Where .ci/run has already built
# build (plain) and build-asan, their objects are reused and only the
# robustness targets are added; otherwise build-robust and build-robust-asan
# are made.  The fuzz and TSan builds are build-fuzz (or $FUZZ_BUILD) and
# build-tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
fuzz_large_seconds=${FUZZ_LARGE_SECONDS:-30}
fb=${FUZZ_BUILD:-build-fuzz}  # the clang build
corpus="$(pwd)/../shared/corpus"

start=$(date +%s)
step() { echo; echo "--- robustness: $* ($(( $(date +%s) - start ))s)"; }

step "packages"
need=()
for p in cmake ninja-build g++ googletest libgtest-dev libgmock-dev clang libclang-rt-14-dev valgrind python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

fuzz_targets=(fuzz_import fuzz_export fuzz_roundtrip)
suites=(robustness_truncation robustness_fault_sweep robustness_threads robustness_host_pointers)

# reuse DIR FALLBACK SANITIZE: DIR when .ci/run configured it with exactly
# these sanitizers, FALLBACK otherwise.
reuse() {
  if [ -f "$1/CMakeCache.txt" ] && grep -qx "CSSFILTER_SANITIZE:STRING=$3" "$1/CMakeCache.txt"; then
    echo "$1"
  else
    echo "$2"
  fi
}

# build DIR TARGETS... -- CMAKE_ARGS...
build() {
  local dir=$1; shift
  local targets=()
  while [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
}

step "AddressSanitizer: fault and truncation sweeps, threads, seed replays, leaks"
asan=$(reuse build-asan build-robust-asan address,undefined)
build "$asan" "${suites[@]}" "${fuzz_targets[@]}" -- \
  -DCSSFILTER_SANITIZE=address,undefined -DCSSFILTER_BUILD_FUZZ=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" -R '^(robustness_|fuzz_replay_)'

step "libFuzzer targets (clang), ${fuzz_seconds}s each"
CC=clang CXX=clang++ build "$fb" "${fuzz_targets[@]}" -- \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCSSFILTER_BUILD_FUZZ=ON \
  -DCSSFILTER_SANITIZE=address,undefined -DCSSFILTER_BUILD_TESTS=OFF -DCSSFILTER_BUILD_TOOLS=OFF
rm -rf "$fb/artifacts" "$fb/work" "$fb/large-seeds"
mkdir -p "$fb/artifacts"

# fuzz_round NAME SECONDS MAX_LEN IMPORT_SEEDS EXPORT_SEEDS: the three
# targets side by side for SECONDS each, inputs up to MAX_LEN bytes, from
# their committed seeds plus the given directories (empty: none).  New
# inputs go to a scratch directory of the round; the seeds stay as
# committed.  Fails after the round when a target failed.
fuzz_round() {
  local name=$1 seconds=$2 max_len=$3 css_seeds=$4 export_seeds=$5
  local pids=() target work flags dirs
  for target in import export roundtrip; do
    work="$fb/work/$name/$target"
    mkdir -p "$work"
    flags=(-max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1
           -rss_limit_mb=2048 -timeout=20 -artifact_prefix="$fb/artifacts/$name-$target-")
    dirs=("$work" "fuzz/corpus/$target")
    case $target in
      import|roundtrip)
        flags+=(-dict=fuzz/css.dict)
        if [ -n "$css_seeds" ]; then dirs+=("$css_seeds"); fi;;
      export)
        if [ -n "$export_seeds" ]; then dirs+=("$export_seeds"); fi;;
    esac
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$fb/fuzz/fuzz_$target" "${flags[@]}" "${dirs[@]}" >"$fb/$name-$target.log" 2>&1 &
    pids+=($!)
  done
  local failed=0 i=0
  for target in import export roundtrip; do
    if ! wait "${pids[$i]}"; then
      failed=1
      echo "fuzz_$target ($name) FAILED; the end of its log:"
      tail -n 60 "$fb/$name-$target.log"
    fi
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' \
      "$fb/$name-$target.log" | sed "s/^/fuzz_$target ($name): /" || true
    grep -E 'DONE +cov' "$fb/$name-$target.log" | tail -n 1 | sed "s/^/fuzz_$target ($name): /" || true
    i=$((i + 1))
  done
  if [ "$failed" -ne 0 ]; then
    echo "reproducers (add each to fuzz/corpus/<target>/ once fixed):"
    ls -l "$fb/artifacts/"
    exit 1
  fi
}

# The main round: small inputs, where the fuzzer mutates fastest, with the
# whole shared sheets as extra CSS seeds (cut to the first 8 KB).
if [ -d "$corpus" ]; then sheets=$corpus; else sheets=""; fi
fuzz_round short "$fuzz_seconds" 8192 "$sheets" ""

# A brief round at the sizes real sheets have: inputs up to 64 KB, seeded
# with the shared sheets cut into pieces of at most 64 KB (and, where the
# plain build's tool is there, their records as export seeds).  The pieces
# are made here, in the fuzz build, and never committed.
step "libFuzzer targets, inputs up to 64 KB, ${fuzz_large_seconds}s each"
if [ -d "$corpus" ]; then
  large="$fb/large-seeds"
  tool=""
  [ -x build/tools/cssfilter ] && tool=build/tools/cssfilter
  python3 scripts/cut_corpus_seeds.py "$corpus" "$large" $tool
  export_large=""
  [ -d "$large/export" ] && export_large="$large/export"
  fuzz_round large "$fuzz_large_seconds" 65536 "$large/css" "$export_large"
else
  echo "no shared corpus at $corpus: the 64 KB round runs from the committed seeds alone"
  fuzz_round large "$fuzz_large_seconds" 65536 "" ""
fi

step "ThreadSanitizer: parallel imports and exports"
build build-tsan robustness_threads -- -DCSSFILTER_SANITIZE=thread -DCSSFILTER_BUILD_TOOLS=OFF
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/robustness/robustness_threads

step "valgrind memcheck: seed replays and the truncation sweep"
plain=$(reuse build build-robust "")
build "$plain" robustness_truncation "${fuzz_targets[@]}" -- -DCSSFILTER_BUILD_FUZZ=ON
vg=(valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes
    --suppressions=.ci/valgrind.supp)
for target in import export roundtrip; do
  "${vg[@]}" "$plain/fuzz/fuzz_$target" "fuzz/corpus/$target" >/dev/null
done
"${vg[@]}" "$plain/tests/robustness/robustness_truncation" --gtest_brief=1

step "done"
