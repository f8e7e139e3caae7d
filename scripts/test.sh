#!/usr/bin/env bash
# Builds Vantrel and runs every test. Used by the README and by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${VANTREL_PRESET:-dev}"
bash scripts/bootstrap.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
start=$SECONDS
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET"
echo "test.sh: $PRESET build took $((SECONDS - start)) s"
start=$SECONDS
ctest --preset "$PRESET" -j2
echo "test.sh: $PRESET tests took $((SECONDS - start)) s"
