#!/usr/bin/env bash
# Remakes the saved projects kept in examples/<name>/ from their session journals: each
# example's script runs headless in a fresh program folder, and the table files it saved
# replace the kept ones (the journals themselves are left as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/build.sh build
work=$(mktemp -d /tmp/qel-examples.XXXXXX)
trap 'rm -rf "$work"' EXIT
for f in "$top"/build/bin/*; do
  case ${f##*/} in test_*|bench_*) ;; *) [ -f "$f" ] && cp -p "$f" "$work/" ;; esac
done
for name in cantilever truss plate; do
  mkdir -p "$work/examples/$name"
  cp "$top/examples/$name/$name.SES" "$work/examples/$name/"
  cp "$top/examples/$name.script" "$work/examples/"
  (cd "$work" && QEL_PROGRAM_FOLDER="$work" QEL_DATA_FOLDER="$work/data" \
     ./Qel --headless --script "examples/$name.script" --record "examples/$name.record")
  # The project's table files only: no journal, no results, no pictures.
  for ext in PRT LBC GPR MPR LCS KCR NOD ELE BUF STA PAR INI EGR LCR SCR ANA KUV BCS FMT FGP \
             FCN FLO FGE FFU; do
    rm -f "$top/examples/$name/$name.$ext"
    t=$work/examples/$name/$name.$ext
    [ -f "$t" ] && cp "$t" "$top/examples/$name/"
  done
  echo "examples/$name: project remade"
done
