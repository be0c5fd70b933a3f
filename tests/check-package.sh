#!/usr/bin/env bash
# The Debian package, checked without installing it: its files and link, its dependencies
# and configuration file, and the program it holds started from an extracted copy against
# the test server, where its connection must show.
#   check-package.sh BUILD_DIR SOURCE_DIR     (PONTO_TEST_PORT: the test server)
set -euo pipefail
build=$1 source=$2
port=${PONTO_TEST_PORT:?PONTO_TEST_PORT is not set: run through scripts/test.sh}
database=t_package
work=$(mktemp -d)
pid=""
sql() { mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -pTreskPonto2020 -N "$@"; }
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  sql -e "DROP DATABASE IF EXISTS $database" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -f "$build"/package/ponto_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/ponto_*.deb)
echo "package: $(basename "$deb")"

contents=$(dpkg-deb -c "$deb")
for path in ./opt/ponto/ponto ./opt/ponto/schema.sql ./etc/ponto/Admin.ini \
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

# The extracted program, with an Admin.ini of the test's own beside it.
dpkg-deb -x "$deb" "$work/root"
program=$work/root/opt/ponto/ponto
rm "$work/root/opt/ponto/Admin.ini"
printf '[LOCAL]\r\nPORTA=%s\r\nSERVIDOR=127.0.0.1\r\nBANCO=%s\r\n' "$port" "$database" \
  >"$work/root/opt/ponto/Admin.ini"
sql -e "DROP DATABASE IF EXISTS $database; CREATE DATABASE $database"
sql "$database" <"$work/root/opt/ponto/schema.sql"
QT_QPA_PLATFORM=offscreen "$program" >"$work/program.log" 2>&1 &
pid=$!
connected=0
for _ in $(seq 1 100); do
  connected=$(sql -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '$database'")
  [ "$connected" -gt 0 ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended by itself"; }
  sleep 0.1
done
[ "$connected" -gt 0 ] || { cat "$work/program.log"; fail "the program did not connect"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "the extracted program connected to $database on port $port"
