#!/usr/bin/env bash
# The Windows packages (make package-windows):
#  1. the zip holds, in a folder of its own, rotorfire.exe, the DLLs it needs and no
#     other, the player's README as text, LICENSE.txt and the licence of every library
#     bundled (each DLL's and the runtimes linked into the exe);
#  2. the exe and its DLLs import nothing but Windows' own DLLs (those of Wine's
#     system32) and the zip's: no libstdc++, libgcc or winpthread DLL;
#  3. the exe is a windowed program (no console window from Explorer), and its resources
#     (wrestool) hold its manifest (per-monitor DPI awareness, UTF-8), its icon and its
#     version;
#  4. under Wine, the installer installs silently (/S) into Program Files with a Start
#     menu entry and an entry in the system's programs; the installed game runs
#     --version; the uninstaller (/S) removes all of it and keeps the player's
#     settings, flight log and screenshots.
#
# Usage: package_test.sh BUILD_WINDOWS ARTIFACT_FOLDER
# Exit status 77 (skipped) without the packages, Wine or icoutils.
set -euo pipefail

windows_build=$(realpath "${1:?usage: package_test.sh BUILD_WINDOWS ARTIFACT_FOLDER}")
artifacts=${2:?usage: package_test.sh BUILD_WINDOWS ARTIFACT_FOLDER}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
. "$root/tests/windows/wine_session.sh"

version=$(sed -n 's/^project(Rotorfire VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=rotorfire-$version-windows-x64
zip=$windows_build/$name.zip
installer=$windows_build/$name-setup.exe
for file in "$zip" "$installer"; do
    [[ -f $file ]] || { echo "skipped: no $file (make package-windows)"; exit 77; }
done
command -v wrestool >/dev/null || { echo "skipped: wrestool is not installed (icoutils)"; exit 77; }
objdump=x86_64-w64-mingw32-objdump
mkdir -p "$artifacts"
work=$(mktemp -d)
game_pid=""
trap 'wine_session_stop "$work"' EXIT
status=0
wine_session_start "$work" || status=$?
((status == 0)) || exit "$status"
user=$(wine_user_folder)

echo "== 1. the zip"
unzip -q "$zip" -d "$work/zip"
folder=$work/zip/$name
[[ $(ls "$work/zip") == "$name" ]] || fail "the zip does not unpack into the one folder $name"
for file in rotorfire.exe README.txt LICENSE.txt; do
    [[ -f $folder/$file ]] || fail "the zip has no $file"
done
grep -q "^Rotorfire $version for Windows" "$folder/README.txt" || fail "README.txt is not the player's"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt has no Windows line ends"
grep -q '[#*`]' "$folder/README.txt" && fail "README.txt holds Markdown"
diff <(tr -d '\r' <"$folder/LICENSE.txt") "$root/LICENSE" >/dev/null || fail "LICENSE.txt is not LICENSE"
for licence in gcc-runtime-libstdc++ mingw-w64-runtime-and-winpthread cpp-httplib nlohmann-json; do
    [[ -s $folder/licences/$licence.txt ]] || fail "no licence of $licence"
done

echo "== 2. imports: Windows' own DLLs and the zip's"
declare -A windows_own=()
for dll in "$WINEPREFIX"/drive_c/windows/system32/*.dll; do
    dll=$(basename "$dll")
    windows_own[${dll,,}]=1
done
imports_of() { "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
declare -A shipped=()
for dll in "$folder"/*.dll; do
    shipped[$(basename "${dll,,}")]=$(basename "$dll")
done
declare -A needed=()
for file in "$folder"/rotorfire.exe "$folder"/*.dll; do
    while read -r dll; do
        lower=${dll,,}
        case $lower in
            libstdc++*|libgcc*|libwinpthread*) fail "$(basename "$file") imports $dll" ;;
        esac
        if [[ -n ${shipped[$lower]:-} ]]; then
            needed[$lower]=1
        elif [[ -z ${windows_own[$lower]:-} ]]; then
            fail "$(basename "$file") imports $dll, which is neither Windows' own nor in the zip"
        fi
    done < <(imports_of "$file")
done
for dll in "${!shipped[@]}"; do
    [[ -n ${needed[$dll]:-} ]] || fail "the zip holds ${shipped[$dll]}, which nothing imports"
done
echo "imports: $(imports_of "$folder/rotorfire.exe" | tr '\n' ' ')"
# Each DLL with its library's licence.
declare -A licence_of=([sdl2.dll]=sdl2 [zlib1.dll]=zlib [libpng16.dll]=libpng
                       [libgif-7.dll]=giflib [libsqlite3-0.dll]=sqlite)
for dll in "${!shipped[@]}"; do
    [[ -s $folder/licences/${licence_of[$dll]:-none}.txt ]] || fail "no licence for ${shipped[$dll]}"
done
echo "the zip: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')"

echo "== 3. resources"
# (grep -q would stop reading early, and pipefail would count objdump's broken pipe)
"$objdump" -p "$folder/rotorfire.exe" >"$artifacts/headers.txt"
grep -Eq '^Subsystem\s+0+2\s+\(Windows GUI\)' "$artifacts/headers.txt" ||
    fail "rotorfire.exe is not a windowed program: a console would open from Explorer"
wrestool --extract --raw --type=24 "$folder/rotorfire.exe" >"$artifacts/manifest.xml" ||
    fail "wrestool reads no manifest"
grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' "$artifacts/manifest.xml" ||
    fail "the manifest declares no per-monitor v2 DPI awareness"
grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' "$artifacts/manifest.xml" ||
    fail "the manifest declares no UTF-8 code page"
wrestool --list "$folder/rotorfire.exe" >"$artifacts/resources.txt"
grep -q -- '--type=14' "$artifacts/resources.txt" || fail "the exe has no icon"
wrestool --extract --raw --type=16 "$folder/rotorfire.exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null |
    tr -c '[:print:]' '\n' >"$artifacts/version.txt" || true
grep -qx "$version" "$artifacts/version.txt" || fail "the version resource does not say $version"
echo "manifest, icon and version $version in the exe's resources"

echo "== 4. the installer under Wine"
programs="$WINEPREFIX/drive_c/Program Files/Rotorfire"
# The player's files, made before installing: none of them may go with the game.
player_files=("$user/AppData/Roaming/Rotorfire/settings.toml"
              "$user/AppData/Local/Rotorfire/flights.sqlite"
              "$user/Pictures/rotorfire-20260101-120000.png")
for file in "${player_files[@]}"; do
    mkdir -p "$(dirname "$file")"
    echo "the player's" >"$file"
done
wine "$installer" /S >"$artifacts/install.log" 2>&1 || fail "the silent install: exit status $?"
wineserver --wait
[[ -f $programs/rotorfire.exe ]] || fail "nothing installed into Program Files"
for file in "$folder"/*.dll README.txt LICENSE.txt; do
    [[ -f $programs/$(basename "$file") ]] || fail "$(basename "$file") was not installed"
done
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Rotorfire/Rotorfire.lnk' | head -n 1)
[[ -n $shortcut ]] || fail "no Start menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' >"$artifacts/programs.txt"
grep -q "DisplayName.*Rotorfire $version" "$artifacts/programs.txt" ||
    fail "not listed in the system's programs"
[[ $(wine "$programs/rotorfire.exe" --version | tr -d '\r') == "rotorfire $version" ]] ||
    fail "the installed game does not run --version"
echo "installed into Program Files, with a Start menu entry and listed; --version runs"
wine "$programs/Uninstall.exe" /S >"$artifacts/uninstall.log" 2>&1 || fail "the silent uninstall: exit status $?"
# The uninstaller runs a copy of itself from the temporary folder and returns at once.
wineserver --wait
[[ ! -e $programs ]] || fail "the uninstaller left $(find "$programs" | tr '\n' ' ')"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start menu entry"
wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | grep -q "DisplayName.*Rotorfire" &&
    fail "still listed in the system's programs"
for file in "${player_files[@]}"; do
    [[ $(cat "$file") == "the player's" ]] || fail "the uninstaller took $file"
done
echo "uninstalled: the game, its entry and its listing gone; the player's files kept"
echo "package test: passed"
