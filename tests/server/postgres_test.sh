#!/usr/bin/env bash
# The score server's API table and two servers sharing one board, on a real
# PostgreSQL that this test starts in a temporary folder of its own, on 127.0.0.1
# only, and stops (tools/postgres_session.sh). Exit 77 (skipped) when PostgreSQL is
# not installed.
# Usage: postgres_test.sh SERVER_TESTS_BINARY
set -euo pipefail

tests=$1
# shellcheck source-path=SCRIPTDIR source=../../tools/postgres_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/postgres_session.sh"
trap postgres_session_stop EXIT
status=0
postgres_session_start || status=$?
[ "$status" -eq 0 ] || exit "$status"

export ROTORFIRE_TEST_POSTGRES="$POSTGRES_URL"
"$tests" --gtest_filter='ServerApi.*:TwoServers.*'
