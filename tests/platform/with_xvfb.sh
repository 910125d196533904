#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private virtual X server, and passes on
# its exit status. Status 77 (skipped) when Xvfb is not installed.
#
# Usage: with_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=tools/xvfb_session.sh
. "$root/tools/xvfb_session.sh"

command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
game_pid=""
trap 'xvfb_session_stop "$work"' EXIT
xvfb_session_start "$work" || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
status=0
"$@" || status=$?
exit "$status"
