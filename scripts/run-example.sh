#!/usr/bin/env bash
# Builds the programs and starts Qel from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
cd build/bin
./Qel "$@"
