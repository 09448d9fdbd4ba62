#!/usr/bin/env bash
# Runs the reference problems of tests/verification and writes their table to
# docs/VERIFICATION.md: scripts/verification-table.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
if [ ! -x "$dir/bin/test_verification" ]; then
  scripts/build.sh "$dir" >/dev/null
fi
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
status=0
QEL_VERIFICATION_OUT="$rows" "$dir/bin/test_verification" >/dev/null || status=$?
out=docs/VERIFICATION.md
{
  echo "# Verification"
  echo
  echo "Reference problems with closed-form or published answers, run through the engine by"
  echo "the test program of \`tests/verification\` (every row is a check of the test suite: a"
  echo "case fails when its error passes its tolerance). Errors are relative to the reference"
  echo "value, or to the size named in the quantity where the reference is 0. This page is"
  echo "written by \`bash scripts/verification-table.sh\`."
  echo
  echo "| element | mesh | quantity | computed | reference | error | tolerance | result | source |"
  echo "|---|---|---|---|---|---|---|---|---|"
  awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $9, $8 }' "$rows"
} >"$out"
echo "wrote $out ($(wc -l <"$rows") rows)"
exit $status
