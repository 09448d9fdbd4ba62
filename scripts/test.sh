#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain build, and a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in both. Last, the
# fuzz harnesses of the readers (clang, libFuzzer, both sanitizers) run briefly on their seeds
# and fail the run on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Runs a build's tests; when some fail, runs those again one at a time so that their output
# ends the log (where a CI summary that shows only the last lines sees it), and fails.
run_tests() {
  local dir=$1 timeout=$2
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout "$timeout"; then
    echo "== the failed tests of $dir, run again one at a time =="
    ctest --test-dir "$dir" --rerun-failed --output-on-failure -j 1 --timeout "$timeout" 2>&1 | tail -n 200 || true
    return 1
  fi
}
scripts/build.sh build -DQEL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests build 600
scripts/build.sh build-asan -DQEL_WERROR=ON -DQEL_SANITIZE=ON -DQEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan 900
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQEL_FUZZ=ON -DQEL_WITH_QT=OFF -DQEL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_all
tests/fuzz/run.sh build-fuzz 5
