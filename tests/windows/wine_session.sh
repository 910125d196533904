# shellcheck shell=bash
# A private Wine for the Windows build's tests: a virtual X server (tools/xvfb_session.sh)
# and a Wine prefix in a folder of the test's own, with HOME, APPDATA and LOCALAPPDATA
# pointing into it, so that nothing of the player's is read or written. Sourcing this
# file only defines functions:
#
#   wine_test_begin BUILD_WINDOWS ARTIFACTS   the session in a new folder ($work),
#                                         stopped at exit, and the game installed as a
#                                         player has it ($program); or:
#   work=$(mktemp -d)
#   game_pid=""
#   trap 'wine_session_stop "$work"' EXIT
#   wine_session_start "$work" || ...     exports WINEPREFIX, HOME, DISPLAY ...
#   wine_user_folder                      the prefix's C:\users\NAME, as a Linux path
#   wine_path FILE                        FILE as the Windows program names it
#   fail MESSAGE                          says FAIL: MESSAGE and exits 1

# shellcheck source-path=SCRIPTDIR/../.. source=tools/xvfb_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb_session.sh"

# Status 77 (skip) when Wine, Xvfb or xdotool is missing; 1 when the prefix cannot be made.
wine_session_start() {
    local dir=$1
    for tool in wine wineboot wineserver Xvfb xdotool openbox; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed (tools/install-deps.sh installs it)"
            return 77
        fi
    done
    xvfb_session_start "$dir" || { echo "FAIL: Xvfb did not start"; return 1; }
    export WINEPREFIX=$dir/prefix HOME=$dir/home WINEDEBUG=-all
    # Neither Mono nor Gecko is installed into the prefix: the game needs neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Command lines and file names reach the program as UTF-8.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_PICTURES_DIR
    mkdir -p "$HOME"
    # No sound card in a test machine: ALSA's null device, so that Windows' sound
    # (and SDL's wasapi driver) opens, and nothing complains on standard error.
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
    wineboot --init >"$dir/wineboot.log" 2>&1 || { echo "FAIL: wineboot"; return 1; }
    wineserver --wait
    local user
    user=$(wine_user_folder)
    [[ -d $user ]] || { echo "FAIL: the prefix has no $user"; return 1; }
    # Wine links the user's folders to HOME; the test wants them inside the prefix.
    local folder
    for folder in Pictures Documents; do
        if [[ -L $user/$folder ]]; then
            rm "$user/$folder"
            mkdir "$user/$folder"
        fi
    done
    local name
    name=$(basename "$user")
    export APPDATA="C:\\users\\$name\\AppData\\Roaming"
    export LOCALAPPDATA="C:\\users\\$name\\AppData\\Local"
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    wine_session_openbox=$!
}

# The prefix's folder of the user (C:\users\NAME), as a Linux path.
wine_user_folder() {
    local folder
    for folder in "$WINEPREFIX"/drive_c/users/*; do
        [[ $(basename "$folder") != Public && -d $folder ]] && { echo "$folder"; return; }
    done
}

# A Linux path under drive_c as the Windows program names it (C:\...).
wine_path() {
    local relative=${1#"$WINEPREFIX"/drive_c/}
    echo "C:\\${relative//\//\\}"
}

wine_session_stop() {
    if [[ -n ${game_pid:-} ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    game_pid=""
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] && wineserver --kill 2>/dev/null
    if [[ -n ${wine_session_openbox:-} ]] && kill -0 "$wine_session_openbox" 2>/dev/null; then
        kill "$wine_session_openbox" 2>/dev/null || true
    fi
    xvfb_session_stop "$1"
}

fail() {
    echo "FAIL: $*"
    exit 1
}

# What every test of the Windows build does first; exits 77 (skipped) without the
# build, Wine or Xvfb. Sets work and program.
wine_test_begin() {
    local windows_build=$1 artifacts=$2
    if [[ ! -f $windows_build/rotorfire.exe ]]; then
        echo "skipped: no Windows build in $windows_build (make windows)"
        exit 77
    fi
    mkdir -p "$artifacts"
    work=$(mktemp -d)
    game_pid=""
    trap 'wine_session_stop "$work"' EXIT
    local status=0
    wine_session_start "$work" || status=$?
    ((status == 0)) || exit "$status"
    program=$work/program
    cmake --install "$windows_build" --prefix "$program" >"$artifacts/install.log" ||
        fail "cmake --install of the Windows build"
}
