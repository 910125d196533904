#!/usr/bin/env bash
# Builds the score server's Debian package from the build tree into a scratch folder,
# unpacks it and checks it: the server runs from usr/bin and serves the browser build
# it carries, every file is in place, lintian finds no errors, and the game's own
# package carries none of it. Exit 77 (skipped) without the tools or build-web/.
set -euo pipefail
usage="usage: server_package_test.sh BUILD_DIR WEB_BUILD_DIR VERSION"
build=${1:?$usage}
web=${2:?$usage}
version=${3:?$usage}

for tool in cpack dpkg-deb lintian curl; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
        exit 77
    fi
done
if [[ ! -f $web/rotorfire.wasm ]]; then
    echo "SKIP: no browser build in $web (make web)"
    exit 77
fi

scratch=$(mktemp -d)
server_pid=""
cleanup() {
    [[ -z $server_pid ]] || kill "$server_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

if ! cpack -G DEB --config "$build/CPackServerConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack could not build the server's package"
fi
deb=$scratch/rotorfire-server_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
for path in usr/bin/rotorfire-server usr/share/rotorfire-server/web/index.html \
            usr/share/rotorfire-server/web/rotorfire.js usr/share/rotorfire-server/web/rotorfire.wasm \
            usr/share/rotorfire-server/web/rotorfire-audio.js \
            usr/share/man/man1/rotorfire-server.1.gz usr/share/doc/rotorfire-server/server.md \
            usr/share/doc/rotorfire-server/copyright usr/share/doc/rotorfire-server/changelog.gz; do
    [[ -f $root/$path ]] || fail "the package has no $path"
done
[[ $(dpkg-deb -f "$deb" Depends) == *libpqxx* ]] || fail "Depends does not name libpqxx"

# The installed server finds the browser build beside it and serves it for "Watch".
"$root/usr/bin/rotorfire-server" --listen 127.0.0.1:0 --database "$scratch/scores.sqlite" \
    >"$scratch/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    grep -q listening "$scratch/server.out" && break
    sleep 0.1
done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$scratch/server.out") || fail "the server did not start"
curl -sf "${url}watch/rotorfire.wasm" -o "$scratch/served.wasm" || fail "no /watch/rotorfire.wasm"
cmp -s "$scratch/served.wasm" "$root/usr/share/rotorfire-server/web/rotorfire.wasm" ||
    fail "/watch/rotorfire.wasm is not the packaged one"

lintian_status=0
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors (status $lintian_status)"

# The game's package stays the game's.
if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/game" >/dev/null 2>&1; then
    game=$(echo "$scratch"/game/rotorfire_*.deb)
    ! dpkg-deb -c "$game" | grep -q 'rotorfire-server' || fail "the game's package carries the server"
    echo "the game's package: $(stat -c %s "$game") bytes"
fi
echo "package checked: $(basename "$deb")"
