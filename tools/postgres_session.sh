# A PostgreSQL of one's own for the score server's tests and benchmarks: a cluster in
# a temporary folder, listening on 127.0.0.1 only, stopped and removed afterwards.
# initdb and postgres refuse to run as root; as root they run as the postgres user.
# Source it, then:
#   postgres_session_start   sets POSTGRES_URL (postgresql://postgres@127.0.0.1:PORT)
#                            and puts PostgreSQL's programs (psql) first on PATH;
#                            returns 77 when PostgreSQL is not installed
#   postgres_session_stop    stops the server and removes its folder
# shellcheck shell=bash

postgres_session_folder=""
postgres_session_bin=""
postgres_session_owner=()

postgres_session_start() {
    local initdb port
    initdb=$(find /usr/lib/postgresql -maxdepth 3 -name initdb -path '*/bin/*' 2>/dev/null |
             sort -V | tail -n 1 || true)
    if [ -z "$initdb" ]; then
        echo "PostgreSQL is not installed (the postgresql package)" >&2
        return 77
    fi
    postgres_session_bin=$(dirname "$initdb")
    postgres_session_folder=$(mktemp -d /tmp/rotorfire-pg-XXXXXX)
    postgres_session_owner=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$postgres_session_folder"
        postgres_session_owner=(runuser -u postgres --)
    fi
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "${postgres_session_owner[@]}" "$postgres_session_bin/initdb" -D "$postgres_session_folder/data" \
        -U postgres --auth=trust -E UTF8 --no-sync >"$postgres_session_folder/initdb.log" 2>&1 ||
        { cat "$postgres_session_folder/initdb.log" >&2; return 1; }
    "${postgres_session_owner[@]}" "$postgres_session_bin/pg_ctl" -D "$postgres_session_folder/data" \
        -l "$postgres_session_folder/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $postgres_session_folder -c fsync=off -c max_connections=200" \
        start >/dev/null || { cat "$postgres_session_folder/server.log" >&2; return 1; }
    POSTGRES_URL="postgresql://postgres@127.0.0.1:$port"
    PATH="$postgres_session_bin:$PATH"
    export POSTGRES_URL PATH
}

postgres_session_stop() {
    [ -n "$postgres_session_folder" ] || return 0
    "${postgres_session_owner[@]}" "$postgres_session_bin/pg_ctl" -D "$postgres_session_folder/data" \
        -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$postgres_session_folder"
    postgres_session_folder=""
}
