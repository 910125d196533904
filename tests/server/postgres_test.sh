#!/usr/bin/env bash
# The score server's API table and two servers sharing one board, on a real
# PostgreSQL that this test starts in a temporary folder of its own, on 127.0.0.1
# only, and stops. initdb and postgres refuse to run as root: as root they run as
# the postgres user (runuser). Exit 77 (skipped) when PostgreSQL is not installed.
# Usage: postgres_test.sh SERVER_TESTS_BINARY
set -euo pipefail

tests=$1
bin=$(find /usr/lib/postgresql -maxdepth 3 -name initdb -path '*/bin/*' 2>/dev/null | sort -V |
      tail -n 1 || true)
if [ -z "$bin" ]; then
    echo "postgres_test: PostgreSQL is not installed (the postgresql package)" >&2
    exit 77
fi
bin=$(dirname "$bin")

folder=$(mktemp -d /tmp/rotorfire-pg-XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$folder"
    as_owner=(runuser -u postgres --)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

stop() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap stop EXIT

"${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U postgres --auth=trust -E UTF8 \
    --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log"; exit 1; }
"${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $folder -c fsync=off -c max_connections=200" \
    start >/dev/null || { cat "$folder/server.log"; exit 1; }

export ROTORFIRE_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port"
export PATH="$bin:$PATH"
"$tests" --gtest_filter='ServerApi.*:TwoServers.*'
