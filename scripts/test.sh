#!/usr/bin/env bash
# Builds Vantrel and runs every test. Used by the README and by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${VANTREL_PRESET:-dev}"
bash scripts/bootstrap.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET"
ctest --preset "$PRESET" -j2
