#!/usr/bin/env bash
# Takes the screenshots the AppStream data names (packaging/com.vantrel.dev.metainfo.xml.in) with
# the program's own --screenshot, on the built-in virtual keyboard, for publishing under the web
# site's screenshots/ folder.
#   scripts/screenshots.sh [OUT_DIR]     (default build/screenshots; needs build/dev built)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
mkdir -p "$out"
shoot() {
    local name=$1
    shift
    xvfb-run -a -s "-screen 0 1280x800x24" build/dev/bin/vantrel --lang en --size 1280x800 \
        --screenshot "$out/$name.png" "$@"
    echo "$out/$name.png"
}
shoot connect --page connect
shoot keys --page device --menu customKey
shoot performance --page device --menu performance
