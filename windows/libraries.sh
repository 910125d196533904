#!/usr/bin/env bash
# Builds the Windows build's libraries (SDL2, zlib, libpng, giflib, SQLite; and
# cpp-httplib's header, the score server's client, which is header-only there) from
# Debian's source packages of the versions the Linux build uses, with the mingw-w64
# toolchain of windows/toolchain.cmake, once per set of versions: into a cache folder
# named by them, which later builds and CI runs on this machine reuse.
#
#   windows/libraries.sh APT_FOLDER    prints the folder of the built libraries
#
# The sources come through apt-get source with a private apt configuration in
# APT_FOLDER (its own source list of deb-src lines for the Debian archives this
# machine uses, its own lists and cache); the machine's own sources stay as they are.
# Nothing prebuilt is fetched. The cache lies in $ROTORFIRE_WINDOWS_CACHE, else
# $XDG_CACHE_HOME/rotorfire/windows-libraries, else ~/.cache/rotorfire/windows-libraries.
# The build's messages go to a log beside the cache folder, shown when a step fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
apt_folder=$(realpath -m "${1:?usage: windows/libraries.sh APT_FOLDER}")
# Raised whenever this script or windows/libraries/ builds something differently.
recipe=3

# The Linux build's package of each library, and the name its folder goes by.
libraries=(libsdl2-dev:sdl2 zlib1g-dev:zlib libpng-dev:libpng libgif-dev:giflib
           libsqlite3-dev:sqlite libcpp-httplib-dev:httplib)
declare -A source_package source_version
key=
for entry in "${libraries[@]}"; do
    package=${entry%%:*} name=${entry#*:}
    read -r status source version < <(dpkg-query -W \
        -f='${db:Status-Status} ${source:Package} ${source:Version}\n' "$package" 2>/dev/null ||
        true)
    if [[ ${status:-} != installed ]]; then
        echo "windows/libraries.sh: $package is not installed (tools/install-deps.sh installs it)" >&2
        exit 1
    fi
    source_package[$name]=$source
    source_version[$name]=$version
    key+="${name}-${version#*:}_"
done
compiler=$(x86_64-w64-mingw32-gcc-posix -dumpversion)
key+="gcc-${compiler}_recipe-${recipe}"
# Keep the name to what a file name may hold everywhere.
key=${key//[^A-Za-z0-9._+-]/_}

cache=${ROTORFIRE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotorfire/windows-libraries}
prefix=$cache/$key
if [[ -f $prefix/BUILT ]]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
# One build at a time on this machine; whoever waited finds it done.
exec 9>"$cache/.lock"
flock 9
if [[ -f $prefix/BUILT ]]; then
    echo "$prefix"
    exit 0
fi

log=$cache/$key.log
work=$cache/$key.work
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
: >"$log"
started=$SECONDS
say() { echo "windows/libraries.sh: $*" >&2; echo "== $*" >>"$log"; }
fail() {
    tail -n 40 "$log" >&2
    echo "windows/libraries.sh: $1 failed; the whole log is $log" >&2
    exit 1
}
run() { "$@" >>"$log" 2>&1; }

# ---- The sources, through a private apt configuration ----
say "building the Windows libraries once into $prefix"
mkdir -p "$apt_folder"/{lists/partial,cache/archives/partial,sources.list.d}
# The Debian archives this machine installs from, as deb-src lines: apt-cache policy
# names each archive's address, suite and component, and its origin.
apt-cache policy | awk '
    /^ *[0-9]+ (http|https|file):/ { uri = $2; split($3, sc, "/"); next }
    /release / && /o=Debian,/ && uri != "" {
        print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " uri " " sc[1] " " sc[2]
        uri = ""
    }' | sort -u >"$apt_folder/sources.list"
if [[ ! -s $apt_folder/sources.list ]]; then
    echo "windows/libraries.sh: apt knows no Debian archive on this machine" >&2
    exit 1
fi
cat >"$apt_folder/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_folder/sources.list";
Dir::Etc::SourceParts "$apt_folder/sources.list.d";
Dir::State::Lists "$apt_folder/lists";
Dir::Cache "$apt_folder/cache";
EOF
export APT_CONFIG=$apt_folder/apt.conf
say "source lists ($apt_folder/sources.list)"
run apt-get update || fail "apt-get update with $apt_folder/apt.conf"

mkdir -p "$work/downloads" "$work/src"
fetched=()
for entry in "${libraries[@]}"; do
    name=${entry#*:}
    package=${source_package[$name]} wanted=${source_version[$name]}
    # The installed version's source; when the archive no longer carries it (a newer
    # Debian revision replaced it), the newest revision of the same upstream release.
    upstream=${wanted#*:}
    upstream=${upstream%-*}
    mapfile -t candidates < <(
        echo "$wanted"
        apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' |
            while read -r version; do
                candidate=${version#*:}
                [[ ${candidate%-*} == "$upstream" && $version != "$wanted" ]] && echo "$version"
            done | sort -rV)
    got=
    for version in "${candidates[@]}"; do
        if (cd "$work/downloads" &&
            run apt-get source --download-only -q "$package=$version"); then
            got=$version
            break
        fi
    done
    [[ -n $got ]] || fail "fetching the source of $package $wanted"
    [[ $got == "$wanted" ]] ||
        say "$package $wanted is no longer in the archive; building $got, the same upstream release"
    dsc=$work/downloads/${package}_${got#*:}.dsc
    run dpkg-source -x "$dsc" "$work/src/$name" || fail "unpacking $dsc"
    fetched+=("$name: Debian source package $package $got")
done

# ---- The builds, with the game's toolchain file ----
toolchain=$root/windows/toolchain.cmake
jobs=$(nproc 2>/dev/null || echo 2)
configure() {
    local name=$1 source=$2
    shift 2
    run cmake -S "$source" -B "$work/build/$name" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DROTORFIRE_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" ||
        fail "configuring $name"
    run cmake --build "$work/build/$name" -j "$jobs" || fail "building $name"
    run cmake --install "$work/build/$name" || fail "installing $name"
}

say "sqlite3.c from SQLite's source (its configure and tclsh, on this machine)"
mkdir -p "$work/build/sqlite-amalgamation"
(cd "$work/build/sqlite-amalgamation" &&
    run "$work/src/sqlite/configure" --disable-tcl &&
    run make sqlite3.c) || fail "generating sqlite3.c"

say "zlib, giflib and SQLite"
configure small "$root/windows/libraries" -DZLIB_SOURCE="$work/src/zlib" \
    -DGIFLIB_SOURCE="$work/src/giflib" -DSQLITE_AMALGAMATION="$work/build/sqlite-amalgamation"
say "libpng"
configure libpng "$work/src/libpng" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
say "SDL2"
configure sdl2 "$work/src/sdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON

say "cpp-httplib's header"
# Debian builds the library split into a header and a .so; its source's httplib.h is
# the whole library as one header, which the Windows build compiles in.
mkdir -p "$prefix/include"
cp "$work/src/httplib/httplib.h" "$prefix/include/httplib.h" || fail "copying httplib.h"

# The DLLs as they ship: without their symbols.
for dll in "$prefix"/bin/*.dll; do
    run x86_64-w64-mingw32-strip --strip-unneeded "$dll" || fail "stripping $dll"
done

# ---- The licences that go with the DLLs ----
mkdir -p "$prefix/licences"
for name in sdl2 zlib libpng giflib sqlite httplib; do
    # The Debian package's copyright file: the upstream licence, as Debian ships it.
    cp "$work/src/$name/debian/copyright" "$prefix/licences/$name.txt"
done
printf '%s\n' "${fetched[@]}" >"$prefix/SOURCES"

rm -rf "$work"
say "built in $((SECONDS - started)) s"
touch "$prefix/BUILT"
echo "$prefix"
