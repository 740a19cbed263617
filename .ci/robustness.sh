#!/usr/bin/env bash
# CI step for hostile input, failing services and threads:
#   1. gcc with AddressSanitizer, UndefinedBehaviorSanitizer and leak
#      checking: the fault, truncation and thread suites and the fuzz seed
#      replays;
#   2. clang libFuzzer targets, each run for FUZZ_SECONDS (default 60) from
#      its seeds, the CSS dictionary and the shared style sheets;
#   3. gcc with ThreadSanitizer: the threaded suite;
#   4. valgrind memcheck over the seed replays and the host-level suites of
#      a plain build: no leak, no use of uninitialised memory.
# Exits non-zero on the first failure.  Build directories: build-robust-asan,
# build-fuzz, build-tsan, build-robust.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
corpus="$root/../shared/corpus"

start=$(date +%s)
step() { echo; echo "--- robustness: $* ($(( $(date +%s) - start ))s)"; }

step "packages"
need=()
for p in clang libclang-rt-14-dev valgrind; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

suites='^(robustness_|fuzz_replay_)'

step "AddressSanitizer build: fault and truncation sweeps, threads, seed replays"
scripts/bootstrap.sh build-robust-asan -DCSSFILTER_SANITIZE=address,undefined \
  -DCSSFILTER_BUILD_FUZZ=ON -DCSSFILTER_BUILD_TOOLS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-robust-asan --output-on-failure -j "$jobs" -R "$suites"

step "libFuzzer targets (clang)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCSSFILTER_BUILD_FUZZ=ON -DCSSFILTER_SANITIZE=address,undefined \
  -DCSSFILTER_BUILD_TESTS=OFF -DCSSFILTER_BUILD_TOOLS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_import fuzz_export fuzz_roundtrip
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/artifacts
pids=()
for target in import export roundtrip; do
  work="build-fuzz/work/$target"
  mkdir -p "$work"
  flags=(-max_total_time="$fuzz_seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=20
         -artifact_prefix="build-fuzz/artifacts/$target-")
  # New inputs go to the scratch directory; the seeds stay as committed.
  dirs=("$work" "fuzz/corpus/$target")
  case $target in
    import|roundtrip)
      flags+=(-dict=fuzz/css.dict -max_len=65536)
      if [ -d "$corpus" ]; then dirs+=("$corpus"); fi;;
    export) flags+=(-max_len=16384);;
  esac
  build-fuzz/fuzz/fuzz_$target "${flags[@]}" "${dirs[@]}" \
    >"build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done
status=0
i=0
for target in import export roundtrip; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "fuzz_$target FAILED; its log ends:"
    tail -n 60 "build-fuzz/$target.log"
    ls build-fuzz/artifacts/
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "build-fuzz/$target.log" \
    | sed "s/^/fuzz_$target: /" || true
  i=$((i + 1))
done
unset ASAN_OPTIONS UBSAN_OPTIONS
[ "$status" -eq 0 ]

step "ThreadSanitizer build: threaded imports and exports"
scripts/bootstrap.sh build-tsan -DCSSFILTER_SANITIZE=thread -DCSSFILTER_BUILD_TOOLS=OFF >/dev/null
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -R '^robustness_threads$'

step "valgrind memcheck: seed replays and the truncation sweep, plain build"
scripts/bootstrap.sh build-robust -DCSSFILTER_BUILD_FUZZ=ON -DCSSFILTER_BUILD_TOOLS=OFF >/dev/null
vg=(valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes)
for target in import export roundtrip; do
  "${vg[@]}" build-robust/fuzz/fuzz_$target "fuzz/corpus/$target" >/dev/null
done
"${vg[@]}" build-robust/tests/robustness/robustness_truncation --gtest_brief=1

step "done"
