#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB server in .demo-db/, writes
# Admin.ini beside the program and opens it. The server stops with the program.
# The database is kept between runs, so punches made in the demo are there the next time;
# sample data is loaded only into an empty database.
#   scripts/demo.sh           open the demo
#   scripts/demo.sh --reset   start over with fresh sample data
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${PONTO_DEMO_PORT:-3407}
build=${BUILD_DIR:-$root/build}
dir="$root/.demo-db"

reset=0
case "${1:-}" in
  --reset) reset=1 ;;
  "") ;;
  *) echo "uso: scripts/demo.sh [--reset]" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # deps.sh has installed the virtual display; say the command that works now.
  echo "Sem tela gráfica (DISPLAY vazio). Abra o programa numa tela virtual com:"
  echo "  xvfb-run -a $root/scripts/demo.sh${1:+ $1}"
  exit 1
fi

BUILD_DIR=$build "$root/scripts/build.sh"

if [ "$reset" -eq 1 ]; then
  "$root/scripts/dbserver.sh" stop "$dir"
  rm -rf "$dir"
fi
PONTO_ADMIN=$build/admin/ponto-admin "$root/scripts/dbserver.sh" start "$dir" "$port" ponto
trap '"$root/scripts/dbserver.sh" stop "$dir"' EXIT
trap 'exit 130' INT TERM HUP

employees=$("$root/scripts/dbserver.sh" sql "$dir" ponto -N -e 'SELECT COUNT(*) FROM funcionario')
if [ "$employees" -eq 0 ]; then
  "$build/tools/ponto-sample-data" "$dir/sock" ponto
else
  echo "Banco do demo mantido de antes ($employees funcionários); para recomeçar com os dados de exemplo: scripts/demo.sh --reset"
fi

# The workstation account that dbserver.sh made; PORTA as this run has it.
grep -v '^PORTA=' "$dir/Admin.ini" >"$build/app/Admin.ini"
printf 'PORTA=%s\r\n' "$port" >>"$build/app/Admin.ini"
# A supervisor of the demo, made again with a new password at every start (demo only).
supervisor_password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=' | tr '[:lower:]' '[:upper:]')
PONTO_SENHA='' "$build/admin/ponto-admin" --socket "$dir/sock" --banco ponto supervisor remover demo >/dev/null 2>&1 || true
PONTO_SENHA='' PONTO_NOVA_SENHA=$supervisor_password "$build/admin/ponto-admin" --socket "$dir/sock" \
  --banco ponto --hosts 127.0.0.1 supervisor adicionar demo >/dev/null
echo "Senhas de exemplo: 1001 a 1008. Supervisor do demo: demo, senha $supervisor_password (só neste demo)."
"$build/app/ponto"
