#!/usr/bin/env bash
# Builds the programs and starts Qel from its program folder. With a display Qel opens its
# windows; without one it runs the example session headless and prints what it showed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh
scripts/build.sh build
cd build/bin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec ./Qel
fi
if [ $# -gt 0 ]; then
  exec ./Qel "$@"
fi
record=$(mktemp /tmp/qel-record.XXXXXX)
./Qel --headless --script "$top/examples/first-session.script" --record "$record"
echo "Qel ran headless; what it showed (record file $record):"
cat "$record"
