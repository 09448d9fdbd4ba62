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
scripts/build.sh build -DQEL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
scripts/build.sh build-asan -DQEL_WERROR=ON -DQEL_SANITIZE=ON -DQEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQEL_FUZZ=ON -DQEL_WITH_QT=OFF -DQEL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_all
tests/fuzz/run.sh build-fuzz 5
