#!/usr/bin/env bash
# Folders are floors: a file may include the project headers of its own folder and of the
# folders on floors below it, never above (so no two folders include each other). Within the
# subsystem folders the code also sits on one of three library floors (data, logic, windows,
# as CMake builds them); a file may include headers of its own library floor and below.
# Every SQL statement lives in db/: no other floor of the program holds statement text.
#   check-floors.sh SOURCE_DIR FLOORS_FILE   FLOORS_FILE is build/floors.txt, written by CMake
#   check-floors.sh --self-test FLOORS_FILE  shows that wrong includes are caught
set -euo pipefail

# Folder floors, lowest first. Folders on one floor may not include each other.
declare -A folder_floor=(
  [db]=0
  [ui]=1
  [timesheet]=2
  [correction]=3 [reports]=3 [registry]=3 [legal]=3
  [punch]=4
  [app]=5
  [tools]=6 [admin]=6 [tests]=6
  [bench]=7 # uses the tests' database fixture
)
declare -A library_floor=([data]=0 [logic]=1 [windows]=2)
top_library=3 # programs, tests and tools: above every library

check() {
  local root=$1 floors=$2
  local built_root; built_root=$(awk '$1 == "root" { print $2 }' "$floors")
  declare -A library_of=()
  local library path
  while read -r library paths; do
    [ -n "${library_floor[$library]:-}" ] || continue
    for path in $paths; do
      library_of[${path#"$built_root/"}]=${library_floor[$library]}
    done
  done <"$floors"

  local faults=0 files=0 includes=0 file folder target target_folder line
  while IFS= read -r file; do
    files=$((files + 1))
    folder=${file%%/*}
    while IFS= read -r line; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
      [[ $target == *.moc ]] && continue # moc's output for the file itself
      includes=$((includes + 1))
      target_folder=${target%%/*}
      if [ "$target" = "$target_folder" ] || [ -z "${folder_floor[$target_folder]:-}" ]; then
        echo "$file: \"$target\" names no project folder"
        faults=$((faults + 1))
        continue
      fi
      if [ "$target_folder" != "$folder" ] &&
        [ "${folder_floor[$target_folder]}" -ge "${folder_floor[$folder]}" ]; then
        echo "$file: includes $target from $target_folder/, a floor not below $folder/"
        faults=$((faults + 1))
      fi
      local own=${library_of[$file]:-$top_library} theirs=${library_of[$target]:-$top_library}
      if [ "$theirs" -gt "$own" ]; then
        echo "$file: includes $target, a header of a higher library floor"
        faults=$((faults + 1))
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$file" || true)
  done < <(cd "$root" && for f in "${!folder_floor[@]}"; do
             [ -d "$f" ] && find "$f" -type f \( -name '*.h' -o -name '*.cpp' \)
           done | sort)
  # Tests, benchmarks and tools set up and inspect their own data; the program's statements
  # are all behind the gateways of db/.
  local sql
  sql=$(cd "$root" && for f in "${!folder_floor[@]}"; do
          case $f in db | tests | bench | tools) continue ;; esac
          [ -d "$f" ] && find "$f" -type f \( -name '*.h' -o -name '*.cpp' \)
        done | sort | xargs -r grep -n -i -E \
          '"[^"]*\b(SELECT|INSERT[[:space:]]+INTO|UPDATE[[:space:]]+[a-z_]+[[:space:]]+SET|DELETE[[:space:]]+FROM|TRUNCATE|GET_LOCK|RELEASE_LOCK|CALL[[:space:]]+[a-z_]+\()\b' || true)
  if [ -n "$sql" ]; then
    printf '%s\n' "$sql" | sed 's/$/  <- statement text outside db\//'
    faults=$((faults + $(printf '%s\n' "$sql" | wc -l)))
  fi
  if [ "$faults" -gt 0 ]; then
    echo "$faults fault(s): includes run against the floors, or statements outside db/"
    return 1
  fi
  echo "floors: $files files, $includes project includes, none runs up a floor; no statement outside db/"
}

self_test() {
  local floors=$1 root copy failed=0
  root=$(awk '$1 == "root" { print $2 }' "$floors")
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' RETURN
  # Each case: a file and the wrong include it gets.
  local cases=(
    "db/Formats.cpp|ui/Messages.h"                        # data layer to the window kit
    "timesheet/DaySheetBuilder.h|punch/PunchList.h"       # a loop back up the floors
    "correction/PunchEditModel.cpp|reports/ReportLayout.h" # across one floor
    "correction/PunchEditModel.h|correction/ULiberacao.h"  # logic to a window, same folder
    "reports/ReportPainter.cpp|ui/Widgets.h"               # logic to the window kit
    "ui/Widgets.cpp|punch/PunchList.h"                     # window kit to a subsystem
  )
  # And statements written outside the data floor.
  local statements=(
    'punch/PunchRecorder.cpp|const char* q = "SELECT id FROM ponto";'
    'timesheet/DaySheetBuilder.cpp|const char* q = "truncate table pontocontadortemp";'
    'registry/EmployeeRegistry.cpp|const char* q = "SELECT GET_LOCK(1, 5)";'
  )
  # Plants a line in a fresh copy of the tree and expects the check to refuse it.
  plant() {
    local file=$1 line=$2 what=$3
    rm -rf "${copy:?}"/*
    for f in "${!folder_floor[@]}"; do [ -d "$root/$f" ] && cp -r "$root/$f" "$copy/"; done
    printf '%s\n' "$line" >>"$copy/$file"
    if check "$copy" "$floors" >/dev/null; then
      echo "not caught: $what"
      failed=1
    else
      echo "caught: $what"
    fi
  }
  local item
  for item in "${cases[@]}"; do
    plant "${item%%|*}" "#include \"${item#*|}\"" "${item%%|*} including ${item#*|}"
  done
  for item in "${statements[@]}"; do
    plant "${item%%|*}" "${item#*|}" "a statement in ${item%%|*}"
  done
  return $failed
}

if [ "${1:-}" = "--self-test" ]; then
  self_test "${2:?floors file missing}"
else
  check "${1:?source folder missing}" "${2:?floors file missing}"
fi
