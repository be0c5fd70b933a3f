#!/usr/bin/env bash
# A private MariaDB server in a folder of its own, reached on 127.0.0.1.
#   dbserver.sh start DIR PORT [DATABASE] [LOWER_CASE_TABLE_NAMES]
#                                           create if needed, start, install the database with
#                                           ponto-admin (tables, routines, accounts) and write
#                                           DIR/Admin.ini for the program on this machine;
#                                           table-name case 1 (the default) or 0, as MySQL 8
#                                           on Linux has it (fixed when the folder is made)
#   dbserver.sh stop DIR                    stop cleanly and wait for it
# PONTO_SERVER_OPTIONS adds options of the server's own at start (a test's --ssl-cert ...).
#   dbserver.sh sql DIR [DATABASE]          a mariadb client on the server's socket
# The server's root has no password and is reached only on the socket in DIR; the program
# connects over TCP as the workstation account that ponto-admin makes, with a new random
# password at every start (in DIR/Admin.ini). ponto-admin is taken from $PONTO_ADMIN, or from
# the build folder.
# A demo and test server: its log reaches the disk once a second rather than at every
# commit, so an operating-system crash may lose the last second (a server crash loses nothing).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
admin=${PONTO_ADMIN:-${BUILD_DIR:-$root/build}/admin/ponto-admin}

cmd=${1:?usage: dbserver.sh start|stop|sql DIR [PORT] [DATABASE] [LOWER_CASE_TABLE_NAMES]}
dir=${2:?folder missing}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(--user=root)

client() { mariadb --no-defaults -S "$dir/sock" -uroot "$@"; }

alive() {
  # A killed server whose parent never reaped it stays as a zombie: not alive.
  local state; state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

running() {
  [ -f "$dir/pid" ] && alive "$(cat "$dir/pid")"
}

stop() {
  if running; then
    local pid; pid=$(cat "$dir/pid")
    kill "$pid"
    for _ in $(seq 1 300); do alive "$pid" || break; sleep 0.1; done
    if alive "$pid"; then kill -9 "$pid"; fi
  fi
  rm -f "$dir/pid" "$dir/sock" "$dir/sock.lock"
}

start() {
  local port=${1:?port missing} database=${2:-ponto} lctn=${3:-1}
  if ! running; then
    # A crash leaves a pid file and a socket behind; they would stop the next start.
    rm -f "$dir/pid" "$dir/sock" "$dir/sock.lock"
    if [ ! -d "$dir/data/mysql" ]; then
      rm -rf "$dir/data"
      mariadb-install-db --no-defaults --datadir="$dir/data" "${as_user[@]}" \
        --auth-root-authentication-method=normal --skip-test-db \
        --lower-case-table-names="$lctn" >"$dir/install.log" 2>&1 ||
        { cat "$dir/install.log" >&2; exit 1; }
    fi
    mariadbd --no-defaults "${as_user[@]}" --datadir="$dir/data" --socket="$dir/sock" \
      --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/pid" --log-error="$dir/err.log" \
      --lower-case-table-names="$lctn" --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
      --skip-name-resolve --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION \
      --innodb-buffer-pool-size=256M --max-allowed-packet=64M \
      --innodb-flush-log-at-trx-commit=2 ${PONTO_SERVER_OPTIONS:-} </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
      client -e 'select 1' >/dev/null 2>&1 && break
      sleep 0.1
    done
    client -e 'select 1' >/dev/null 2>&1 || { echo "MariaDB não iniciou; veja $dir/err.log" >&2; tail -20 "$dir/err.log" >&2; exit 1; }
  fi
  # Only the socket's root administers: no root account is reachable over TCP.
  client -N -e "SELECT CONCAT('DROP USER \\'root\\'@\\'', Host, '\\';') FROM mysql.user
                WHERE User = 'root' AND Host <> 'localhost'" | client
  [ -x "$admin" ] || { echo "ponto-admin não encontrado em $admin: compile antes (scripts/build.sh)" >&2; exit 1; }
  # The password stays across restarts (a running program keeps using it); a folder without
  # its Admin.ini gets a new one.
  local lines renew=()
  [ -f "$dir/Admin.ini" ] || renew=(--nova-senha)
  lines=$(PONTO_SENHA='' "$admin" --socket "$dir/sock" --porta "$port" --banco "$database" \
    --hosts 127.0.0.1 instalar "${renew[@]}") || exit 1
  if grep -q '^SENHA=' <<<"$lines"; then
    { echo '[LOCAL]'; grep -E '^(PORTA|BANCO|USUARIO|SENHA)=' <<<"$lines"; echo 'SERVIDOR=127.0.0.1'; } |
      sed 's/$/\r/' >"$dir/Admin.ini"
  fi
  chmod 600 "$dir/Admin.ini"
}

case "$cmd" in
  start) start "${3:-}" "${4:-ponto}" "${5:-1}" ;;
  stop) stop ;;
  sql) shift 2; client "$@" ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
