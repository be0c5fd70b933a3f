#!/usr/bin/env bash
# The Debian package, checked without installing it: its files and link, its dependencies
# and configuration file, and the program it holds started from an extracted copy against
# the test server, where its connection must show.
#   check-package.sh BUILD_DIR SOURCE_DIR     (PONTO_TEST_PORT, PONTO_TEST_SOCKET: the test
#                                              server; its root on the socket installs)
set -euo pipefail
build=$1 source=$2
port=${PONTO_TEST_PORT:?PONTO_TEST_PORT is not set: run through scripts/test.sh}
database=t_package
work=$(mktemp -d)
pid=""
socket=${PONTO_TEST_SOCKET:?PONTO_TEST_SOCKET is not set: run through scripts/test.sh}
sql() { mariadb --no-defaults -S "$socket" -uroot -N "$@"; }
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  sql -e "DROP DATABASE IF EXISTS $database; DROP USER IF EXISTS '${database}_estacao'@'127.0.0.1'" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -f "$build"/package/ponto_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/ponto_*.deb)
echo "package: $(basename "$deb")"

contents=$(dpkg-deb -c "$deb")
for path in ./opt/ponto/ponto ./opt/ponto/ponto-admin ./opt/ponto/schema.sql ./opt/ponto/routines.sql ./etc/ponto/Admin.ini \
  ./usr/share/applications/ponto.desktop ./usr/share/icons/hicolor/256x256/apps/ponto.png; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done
grep -q ' ./opt/ponto/Admin.ini -> /etc/ponto/Admin.ini$' <<<"$contents" ||
  fail "/opt/ponto/Admin.ini is not a link to /etc/ponto/Admin.ini"
grep -q '^-rwxr-xr-x .* ./opt/ponto/ponto$' <<<"$contents" || fail "the program is not executable"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6sql6-mysql fonts-liberation libqt6widgets6 libqt6printsupport6 libqt6network6 libmariadb3; do
  grep -q "\\b$package\\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -I "$deb" conffiles)" = /etc/ponto/Admin.ini ] ||
  fail "/etc/ponto/Admin.ini is not a configuration file"
grep -q '^Name=Ponto$' <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/ponto.desktop) ||
  fail "the desktop entry is not named Ponto"

dpkg-deb -x "$deb" "$work/root"
program=$work/root/opt/ponto/ponto
# No database password in the package: its configuration names no account, and neither a
# file nor the strings of its programs hold the password the program once carried.
grep -qE '^SENHA=$' "$work/root/etc/ponto/Admin.ini" || fail "the packaged Admin.ini holds a SENHA"
grep -qE '^USUARIO=$' "$work/root/etc/ponto/Admin.ini" || fail "the packaged Admin.ini names an account"
if grep -rla 'TreskPonto2020' "$work/root" >/dev/null ||
  strings "$program" "$work/root/opt/ponto/ponto-admin" | grep -q 'TreskPonto2020'; then
  fail "a database password is in the package"
fi

# The database and its workstation account made by the packaged ponto-admin, as the server's
# administrator; the program extracted with an Admin.ini of the test's own beside it.
sql -e "DROP DATABASE IF EXISTS $database"
lines=$(PONTO_SENHA='' "$work/root/opt/ponto/ponto-admin" --socket "$socket" --porta "$port" \
  --banco "$database" --hosts 127.0.0.1 instalar --nova-senha) || fail "ponto-admin instalar failed"
password=$(sed -n 's/^SENHA=//p' <<<"$lines")
[ "${#password}" -ge 20 ] || fail "the workstation password has fewer than 20 characters"
if grep -rlaF "$password" "$work/root" >/dev/null; then fail "the new password is in the package"; fi
rm "$work/root/opt/ponto/Admin.ini"
{ echo '[LOCAL]'; grep -E '^(USUARIO|SENHA)=' <<<"$lines"
  printf 'PORTA=%s\nSERVIDOR=127.0.0.1\nBANCO=%s\n' "$port" "$database"; } | sed 's/$/\r/' \
  >"$work/root/opt/ponto/Admin.ini"
QT_QPA_PLATFORM=offscreen "$program" >"$work/program.log" 2>&1 &
pid=$!
connected=0
for _ in $(seq 1 100); do
  connected=$(sql -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '$database' AND USER = '${database}_estacao'")
  [ "$connected" -gt 0 ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended by itself"; }
  sleep 0.1
done
[ "$connected" -gt 0 ] || { cat "$work/program.log"; fail "the program did not connect"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "the extracted program connected to $database on port $port"
