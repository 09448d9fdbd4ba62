#!/usr/bin/env bash
# Builds the programs and runs the cantilever example from the program folder (build/bin).
# With a display Qel opens on the example project; without one the example's session runs
# headless from examples/cantilever.script and the paths of what it wrote are printed.
# Arguments, when given, go to Qel instead.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh
# Only the two programs and their data files: the tests and benchmarks are built by
# scripts/test.sh, which takes much longer (see README.md).
start=$(date +%s)
echo "Building Qel and qzana into build/bin (a few minutes on 2 cores the first time)..."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target Qel qzana
echo "Built in $(( $(date +%s) - start )) s. The full build with every test and benchmark, and the"
echo "test runs, are 'bash scripts/test.sh' (about 40 minutes on 2 cores, 9 on 16)."
bin=$top/build/bin
cd "$bin"
if [ $# -gt 0 ]; then
  exec ./Qel "$@"
fi
# The example is copied into the program folder, where Qel keeps the projects it works on,
# so a run never changes examples/.
rm -rf examples/cantilever
mkdir -p examples/cantilever
cp "$top"/examples/cantilever/* examples/cantilever/
cp "$top"/examples/cantilever.script examples/
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Qel opens the cantilever project; Analysis > Static runs the engine, and the Results"
  echo "menu shows the displacement or stress contour."
  exec ./Qel examples/cantilever/cantilever.PRT
fi
record=$bin/examples/cantilever/cantilever.record
status=0
./Qel --headless --script examples/cantilever.script --record "$record" || status=$?
echo "Qel ran the cantilever session headless (exit status $status)."
echo "Record of what Qel showed: $record"
grep -E '^(list: 1 \| top|box:|script-failed:|watchdog:)' "$record" | sed 's/^/  /' || true
shown=0
for ext in SES PRT OUT DIS NDR EIN bmp png; do
  f=examples/cantilever/cantilever.$ext
  if [ -f "$f" ]; then
    case $ext in
      SES) what="session journal" ;;
      PRT) what="project (with its table files beside it)" ;;
      OUT) what="engine listing" ;;
      DIS) what="displacement results" ;;
      NDR) what="nodal stress results" ;;
      EIN) what="element results" ;;
      bmp|png) what="result picture" ;;
    esac
    printf '  %-42s %s\n' "$what:" "$bin/$f"
    shown=1
  fi
done
[ "$shown" = 1 ] || echo "  (no files were written)"
if [ -f examples/cantilever/cantilever.OUT ]; then
  # The largest displacements of the listing: the tip's, against P L^3 / 3 E I = 16.6667 mm.
  echo "Largest displacements in the listing (tip deflection P L^3 / 3 E I = 16.6667 mm):"
  grep -A1 '^ DISMAX' examples/cantilever/cantilever.OUT | sed 's/^/  /' || true
fi
exit "$status"
