#!/usr/bin/env bash
# Builds the Debian package from a build folder that is already built, unpacks it into a
# temporary folder and checks what it holds: the unpacked programs run, and the desktop entry and
# the AppStream data pass their validators.
#   scripts/check-package.sh [BUILD_DIR]     (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/out/*.deb)
echo "package: $(basename "$package")"
dpkg-deb --field "$package" Package Version Depends
dpkg-deb -x "$package" "$work/root"
root=$work/root/usr

failures=0
checks=0
check() {
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@" >"$work/out.log" 2>&1; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        sed 's/^/    /' "$work/out.log"
        failures=$((failures + 1))
    fi
}
# The programs as installed, without a display.
unpacked() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
check "vantrelctl --device sim info" unpacked "$root/bin/vantrelctl" --device sim info
version_printed() { unpacked "$root/bin/vantrel" --version | grep -qx "Vantrel [0-9.]*"; }
check "vantrel --version" version_printed
check "vantrel-sim --help" unpacked "$root/bin/vantrel-sim" --help
check "desktop entry" desktop-file-validate "$root"/share/applications/*.desktop
check "AppStream data" appstreamcli validate --no-net "$root"/share/metainfo/*.metainfo.xml
# What the desktop entry and the AppStream data name is in the package.
icon=$(sed -n 's/^Icon=//p' "$root"/share/applications/*.desktop)
check "icon $icon" test -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" -a \
    -f "$root/share/icons/hicolor/256x256/apps/$icon.png"
check "manual pages" test -s "$root/share/man/man1/vantrelctl.1" -a -s "$root/share/man/man1/vantrel-sim.1"
check "bash completion" test -s "$root/share/bash-completion/completions/vantrelctl"
check "udev rule" test -s "$root/lib/udev/rules.d/70-vantrel.rules"

echo "package: $((checks - failures)) passed, $failures failed"
((failures == 0))
