#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build (QEL_FUZZ=ON, clang) on its seed corpus:
#   tests/fuzz/run.sh BUILD-DIR SECONDS-PER-HARNESS [HARNESS...]
# CI gives each a few seconds; by hand give them hours (tests/fuzz/run.sh build-fuzz 3600).
# The seeds are good files the program makes (the examples' project sets and journals, the
# images it writes) and those under tests/fuzz/seeds. Inputs found are kept in
# BUILD-DIR/fuzz/corpus, reports (crash-*, leak-*, timeout-*, oom-*) in BUILD-DIR/fuzz/reports;
# any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?build folder}
seconds=${2:-6}
shift 2 || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(bmp engine project journal dxf results iges textfiles neutral qel presentation
                                         aisc nodefiles)
work=$(cd "$build" && pwd)/fuzz
mkdir -p "$work/reports"

seed() {   # seed HARNESS: fills its corpus folder with the good files
  local h=$1 c=$work/corpus/$1
  mkdir -p "$c"
  case $h in
    project)
      local exts=(PRT LBC GPR MPR KCR NOD ELE BUF STA PAR EGR ANA) i
      for ex in examples/*/; do
        local name; name=$(basename "$ex")
        for i in "${!exts[@]}"; do
          local f=$ex$name.${exts[$i]}
          [ -f "$f" ] || continue
          { printf "\\$(printf %03o "$i")"; cat "$f"; } > "$c/$name-${exts[$i]}"
        done
      done ;;
    journal) for f in examples/*/*.SES; do cp "$f" "$c/"; done ;;
    bmp) QEL_FUZZ_SEED_DIR=$c "$build/bin/fuzz_bmp" -runs=0 "$c" >/dev/null 2>&1 || true ;;
    *) cp tests/fuzz/seeds/"$h"/* "$c/" ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
passed=0
for h in "${harnesses[@]}"; do
  seed "$h"
  echo "fuzz_$h: ${seconds}s"
  log=$work/fuzz_$h.log
  if ! "$build/bin/fuzz_$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/reports/$h-" \
       "$work/corpus/$h" >"$log" 2>&1; then
    echo "fuzz_$h: REPORT (see $log and $work/reports)"
    tail -n 40 "$log"
    failed=1
  else
    grep -E "^stat::number_of_executed_units" "$log" || true
    passed=$((passed + 1))
  fi
done
echo "fuzz: $passed passed, $((${#harnesses[@]} - passed)) failed"
exit $failed
