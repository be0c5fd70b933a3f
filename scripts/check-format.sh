#!/usr/bin/env bash
# The project's C++ sources laid out as the repository's .clang-format says: any difference
# fails, and clang-format prints where. The sources are the *.cpp and *.h files of the folders
# CMake builds (each has a CMakeLists.txt of its own), so build folders are never read.
#   check-format.sh SOURCE_DIR              the check
#   check-format.sh --self-test SOURCE_DIR  shows that a difference is caught
set -euo pipefail

sources() {
  local root=$1 dir
  for dir in "$root"/*/; do
    dir=${dir%/}
    [ -f "$dir/CMakeLists.txt" ] || continue
    find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \)
  done | sort
}

check() {
  local root=$1 files
  mapfile -t files < <(sources "$root")
  if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ sources found under $root"
    return 1
  fi
  # Explicit: under "if" (the self-test) set -e does not stop a function.
  clang-format --dry-run -Werror --style=file "${files[@]}" || return 1
  echo "format: ${#files[@]} files, laid out as .clang-format says"
}

self_test() {
  local root=$1 copy failed=0
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' RETURN
  # Each case: a file and a line appended to it that the layout rules reject.
  local cases=(
    "db/AppError.h|int  twoBlanks;"                                      # two blanks
    "db/Formats.cpp|static int f() { if (true) return 1; return 0; }"    # an if on one line
    "tests/tst_pure.cpp|int g[] = {$(seq -s ', ' 1 40)};"               # past column 100
  )
  local item file line
  for item in "${cases[@]}"; do
    file=${item%%|*}
    line=${item#*|}
    rm -rf "${copy:?}"/* "$copy/.clang-format"
    cp "$root/.clang-format" "$copy/"
    mkdir -p "$copy/${file%%/*}"
    cp -r "$root/${file%%/*}/." "$copy/${file%%/*}/"
    if ! check "$copy" >/dev/null 2>&1; then
      echo "the unchanged copy of ${file%%/*}/ already fails: nothing to show"
      failed=1
      continue
    fi
    printf '%s\n' "$line" >>"$copy/$file"
    if check "$copy" >/dev/null 2>&1; then
      echo "not caught: $file with \"$line\""
      failed=1
    else
      echo "caught: $file with \"${line:0:40}\""
    fi
  done
  return $failed
}

if [ "${1:-}" = "--self-test" ]; then
  self_test "${2:?source folder missing}"
else
  check "${1:?source folder missing}"
fi
