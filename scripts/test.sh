#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway MariaDB server on a free loopback port,
# runs the whole test suite through CTest and stops the server whatever happens.
# Extra arguments go to ctest (for example -R tst_punch).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/deps.sh"
BUILD_DIR=${BUILD_DIR:-$root/build} "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}

# PONTO_TEST_PORT_RANGE (FIRST-LAST) keeps the test server's port within a range of one's own;
# PONTO_CLUSTER_PORT does the same for the cluster test's first port.
free_port() {
  local port range=${PONTO_TEST_PORT_RANGE:-20000-39999}
  local low=${range%-*} high=${range#*-}
  for _ in $(seq 1 200); do
    port=$((low + RANDOM % (high - low + 1)))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  echo "no free port found" >&2
  return 1
}

server_dir=$(mktemp -d "${TMPDIR:-/tmp}/ponto-test-db.XXXXXX")
stop_server() {
  # Tests that run servers of their own keep them under TMPDIR; one that crashed left it running.
  for pid in "$server_dir"/tmp/*/pid "$server_dir"/tmp/*/n*/pid; do
    [ -f "$pid" ] && kill "$(cat "$pid")" 2>/dev/null || true
  done
  "$root/scripts/dbserver.sh" stop "$server_dir" || true
  rm -rf "$server_dir" || true
}
trap stop_server EXIT

port=$(free_port)
PONTO_ADMIN=$build/admin/ponto-admin "$root/scripts/dbserver.sh" start "$server_dir" "$port" ponto
mkdir -p "$server_dir/tmp"
# A cluster's state transfer runs rsync's daemon as another user, who must pass through here.
chmod 711 "$server_dir" "$server_dir/tmp"
export PONTO_TEST_PORT=$port PONTO_TEST_SOCKET=$server_dir/sock TMPDIR=$server_dir/tmp
export PONTO_ADMIN=$build/admin/ponto-admin
cd "$build"
ctest --output-on-failure --timeout 600 "$@"
