#!/usr/bin/env bash
# Builds Vantrel and starts it against the built-in virtual keyboard.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
exec build/dev/bin/vantrelctl --device sim info "$@"
