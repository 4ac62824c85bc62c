#!/usr/bin/env bash
# Starts or stops a private MariaDB server for the tests: its own data folder under a
# temporary folder, a socket there and a free TCP port on 127.0.0.1, no option files read.
#   mariadb-fixture.sh start INFO_FILE   writes SOCKET=, PORT=, DIR= lines to INFO_FILE
#   mariadb-fixture.sh stop INFO_FILE    stops that server and removes its folder
# The test database is scrivora_test, its user scrivora with password scrivora-test.
set -euo pipefail

info=$2
case "$1" in
start)
    dir=$(mktemp -d /tmp/scrivora-mariadb.XXXXXX)
    user_opt=()
    if [ "$(id -u)" -eq 0 ]; then user_opt=(--user=root); fi
    mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
        --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        exit 1
    }
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null ||
        echo $((20000 + RANDOM % 20000)))
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --port="$port" \
        --bind-address=127.0.0.1 --skip-name-resolve --pid-file="$dir/mysqld.pid" \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --skip-log-bin \
        --log-error="$dir/error.log" "${user_opt[@]}" >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
        if mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e 'select 1' >/dev/null 2>&1; then break; fi
        sleep 0.1
    done
    mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL || { cat "$dir/error.log" >&2; exit 1; }
CREATE DATABASE scrivora_test CHARACTER SET utf8mb4;
CREATE USER 'scrivora'@'%' IDENTIFIED BY 'scrivora-test';
CREATE USER 'scrivora'@'localhost' IDENTIFIED BY 'scrivora-test';
GRANT ALL ON *.* TO 'scrivora'@'%';
GRANT ALL ON *.* TO 'scrivora'@'localhost';
SQL
    printf 'SOCKET=%s\nPORT=%s\nDIR=%s\n' "$dir/mysqld.sock" "$port" "$dir" >"$info"
    ;;
stop)
    [ -f "$info" ] || exit 0
    dir=$(sed -n 's/^DIR=//p' "$info")
    if [ -f "$dir/mysqld.pid" ]; then
        pid=$(cat "$dir/mysqld.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    case "$dir" in /tmp/scrivora-mariadb.*) rm -rf "$dir" ;; esac
    rm -f "$info"
    ;;
*)
    echo "usage: $0 start|stop INFO_FILE" >&2
    exit 2
    ;;
esac
