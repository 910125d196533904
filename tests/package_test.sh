#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch folder, unpacks it and
# checks what a player gets: the game runs from usr/games, every file is in place, the
# dependencies were computed, lintian finds no errors and the software-centre entry is
# valid.
set -euo pipefail
usage="usage: package_test.sh BUILD_DIR VERSION"
build=${1:?$usage}
version=${2:?$usage}

for tool in cpack dpkg-deb dpkg-shlibdeps file gzip lintian appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# Built afresh every time, so a stale package is never what passes; cpack stages in
# the scratch folder too, out of the way of `make package`.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack could not build the package"
fi
deb=$scratch/rotorfire_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); cpack wrote: $(cd "$scratch" && echo ./*.deb)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

printed=$("$root/usr/games/rotorfire" --version)
[[ $printed == "rotorfire $version" ]] || fail "usr/games/rotorfire --version printed '$printed'"

expected=(
    usr/games/rotorfire
    usr/share/applications/rotorfire.desktop
    usr/share/icons/hicolor/64x64/apps/rotorfire.png
    usr/share/icons/hicolor/256x256/apps/rotorfire.png
    usr/share/icons/hicolor/scalable/apps/rotorfire.svg
    usr/share/man/man6/rotorfire.6.gz
    usr/share/doc/rotorfire/README.md
    usr/share/doc/rotorfire/copyright
    usr/share/doc/rotorfire/changelog.gz
)
for path in "${expected[@]}"; do
    [[ -f $root/$path ]] || fail "the package has no $path"
done
# The plain install's layout must not leak in: Debian puts games in usr/games and
# wants manual pages compressed.
[[ ! -e $root/usr/bin ]] || fail "the package has a usr/bin"
[[ ! -e $root/usr/share/man/man6/rotorfire.6 ]] || fail "the manual page is not compressed"
[[ $(file -b "$root/usr/games/rotorfire") == *", stripped"* ]] || fail "the binary is not stripped"

for size in 64 256; do
    icon=usr/share/icons/hicolor/${size}x${size}/apps/rotorfire.png
    [[ $(file -b "$root/$icon") == "PNG image data, $size x $size,"* ]] ||
        fail "$icon is not a $size by $size PNG: $(file -b "$root/$icon")"
done

entry=$root/usr/share/applications/rotorfire.desktop
grep -qx 'Icon=rotorfire' "$entry" || fail "the desktop entry names no icon rotorfire"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ -x $root/usr/games/$command ]] || fail "the desktop entry runs '$command', not in usr/games"

gzip -t "$root/usr/share/man/man6/rotorfire.6.gz" || fail "the manual page is not valid gzip"
gzip -dc "$root/usr/share/man/man6/rotorfire.6.gz" | grep '^\.TH ROTORFIRE 6' >/dev/null ||
    fail "the manual page has no .TH ROTORFIRE 6 header"
# The version lives in CMakeLists.txt; the changelog and the release list must follow it.
changelog_top=$(gzip -dc "$root/usr/share/doc/rotorfire/changelog.gz" | sed -n 1p)
[[ $changelog_top == "rotorfire ($version) "* ]] ||
    fail "packaging/changelog starts with '$changelog_top', not version $version"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)'"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
[[ $(field Priority) == optional ]] || fail "Priority is '$(field Priority)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Depends) == *libsdl2* ]] || fail "Depends does not name libsdl2: '$(field Depends)'"

shopt -s nullglob
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ ${#metainfo[@]} -eq 1 ]] || fail "expected one metainfo file, found ${#metainfo[@]}"
grep -q "<release version=\"$version\" date=" "${metainfo[0]}" ||
    fail "the metainfo lists no release $version"
grep -q '<launchable type="desktop-id">rotorfire.desktop</launchable>' "${metainfo[0]}" ||
    fail "the metainfo does not launch rotorfire.desktop"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli rejects the metainfo"

# Warnings are shown but pass; an error fails.
lintian_status=0
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors (status $lintian_status)"
echo "package checked: $(basename "$deb")"
