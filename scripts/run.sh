#!/usr/bin/env bash
# Builds Vantrel and starts the desktop program with the built-in virtual keyboard on offer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
exec build/dev/bin/vantrel --demo "$@"
