#!/usr/bin/env bash
# Builds the Debian package of the program into build/package/ (BUILD_DIR to change it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/package/*.deb
