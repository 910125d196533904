#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/rotorfire ]] || { echo "FAIL: no executable bin/rotorfire"; exit 1; }
entry=$prefix/share/applications/rotorfire.desktop
[[ -f $entry ]] || { echo "FAIL: no desktop entry"; exit 1; }
grep -qx 'Exec=rotorfire' "$entry" || { echo "FAIL: the desktop entry does not start rotorfire"; exit 1; }
grep -qx 'Type=Application' "$entry" || { echo "FAIL: the desktop entry is not an application"; exit 1; }
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
[[ -f $prefix/share/man/man6/rotorfire.6 ]] || { echo "FAIL: no man page"; exit 1; }
echo "installed: bin/rotorfire, share/applications/rotorfire.desktop, share/man/man6/rotorfire.6"
