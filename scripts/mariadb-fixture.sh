#!/usr/bin/env bash
# Starts or stops a private MariaDB server for the tests, in a new folder under $TMPDIR
# (or /tmp) that holds its data, its temporary tables and its socket; it listens on a free
# TCP port of 127.0.0.1 and reads no option files.
#   mariadb-fixture.sh start INFO_FILE   writes SOCKET=, PORT=, DIR= lines to INFO_FILE
#   mariadb-fixture.sh stop INFO_FILE    stops that server and removes its folder
# The test database is scrivora_test, its user scrivora with password scrivora-test.
# SCRIVORA_MARIADB_WAIT sets how many seconds the server may take to answer (default 120).
set -euo pipefail

info=$2
wait_seconds=${SCRIVORA_MARIADB_WAIT:-120}
user_opt=()
if [ "$(id -u)" -eq 0 ]; then user_opt=(--user=root); fi

say() { echo "mariadb-fixture: $*" >&2; }

# Prints the end of a log file to stderr under its name.
show_log() {
    if [ -s "$1" ]; then
        echo "--- $1 (last lines):" >&2
        tail -n 40 "$1" >&2
    fi
}

# Stops the server whose process id is $2 (if any) and removes its folder $1.
stop_server() {
    local dir=$1 pid=${2:-}
    if [ -z "$pid" ] && [ -f "$dir/mysqld.pid" ]; then pid=$(cat "$dir/mysqld.pid"); fi
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
        for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    case "$dir" in */scrivora-mariadb.*) rm -rf "$dir" ;; esac
}

stop_from_info() {
    [ -f "$info" ] || return 0
    local dir
    dir=$(sed -n 's/^DIR=//p' "$info")
    if [ -n "$dir" ]; then stop_server "$dir"; fi
    rm -f "$info"
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null ||
        echo $((20000 + RANDOM % 20000))
}

client() {
    mariadb --no-defaults --socket="$dir/mysqld.sock" --connect-timeout=5 -uroot "$@"
}

# Starts the server on a port; returns 0 once it answers, 2 when the port was taken,
# 1 on any other failure (with its log shown).
start_server() {
    local port=$1 waited=0
    : >"$dir/error.log"
    mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" \
        --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --pid-file="$dir/mysqld.pid" \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --skip-log-bin \
        --log-error="$dir/error.log" "${user_opt[@]}" </dev/null >/dev/null 2>&1 &
    server_pid=$!
    while :; do
        if client -e 'select 1' >/dev/null 2>&1; then return 0; fi
        if ! kill -0 "$server_pid" 2>/dev/null; then
            wait "$server_pid" 2>/dev/null || true
            if grep -qiE 'Bind on TCP/IP port|Address already in use' "$dir/error.log"; then return 2; fi
            say "the server ended before it answered"
            show_log "$dir/error.log"
            return 1
        fi
        if [ "$waited" -ge $((wait_seconds * 10)) ]; then
            say "the server did not answer on $dir/mysqld.sock within ${wait_seconds}s"
            show_log "$dir/error.log"
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

case "$1" in
start)
    stop_from_info  # a server left behind by a run that was cut short
    base=${TMPDIR:-/tmp}
    # A socket's path holds at most 107 bytes.
    if [ ${#base} -gt 60 ]; then base=/tmp; fi
    dir=$(mktemp -d "$base/scrivora-mariadb.XXXXXX")
    server_pid=""
    trap 'stop_server "$dir" "$server_pid"' ERR
    mkdir "$dir/tmp"
    if ! mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" \
        --auth-root-authentication-method=normal --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1; then
        say "mariadb-install-db failed"
        show_log "$dir/install.log"
        false
    fi
    started=1
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        started=0
        start_server "$port" || started=$?
        [ "$started" -eq 2 ] || break
        say "port $port was taken meanwhile (try $attempt), trying another"
        server_pid=""
    done
    if [ "$started" -ne 0 ]; then
        [ "$started" -ne 2 ] || say "no free port found"
        false
    fi
    if ! client 2>"$dir/client.log" <<SQL; then
CREATE DATABASE scrivora_test CHARACTER SET utf8mb4;
CREATE USER 'scrivora'@'%' IDENTIFIED BY 'scrivora-test';
CREATE USER 'scrivora'@'localhost' IDENTIFIED BY 'scrivora-test';
GRANT ALL ON *.* TO 'scrivora'@'%';
GRANT ALL ON *.* TO 'scrivora'@'localhost';
SQL
        say "setting up the test database failed"
        show_log "$dir/client.log"
        show_log "$dir/error.log"
        false
    fi
    # The tests reach the server over TCP as well: make sure it is this server that answers there.
    if ! mariadb --no-defaults --protocol=tcp --host=127.0.0.1 --port="$port" --connect-timeout=5 \
        -uscrivora -pscrivora-test -e 'select 1' scrivora_test >/dev/null 2>"$dir/client.log"; then
        say "the server does not answer on 127.0.0.1:$port"
        show_log "$dir/client.log"
        false
    fi
    trap - ERR
    printf 'SOCKET=%s\nPORT=%s\nDIR=%s\n' "$dir/mysqld.sock" "$port" "$dir" >"$info"
    ;;
stop)
    stop_from_info
    ;;
*)
    echo "usage: $0 start|stop INFO_FILE" >&2
    exit 2
    ;;
esac
