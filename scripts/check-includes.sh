#!/usr/bin/env bash
# Checks the include arrows of the program's rooms: a file includes only headers of its own room
# or of a room earlier in the list below, and names the room (`#include "drawing/QtSurface.h"`).
# The engine rooms come before ui/, so no engine room can include a window. Within ui/ the state
# every window is handed comes first, then the shared widgets, the dialogs, and the main window
# last. Prints each include that breaks this and exits 1; exits 0 when there is none.
# Usage: check-includes.sh [SRC_DIR] (default: src/ beside this script).
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
rooms=(system ports text fonts pictures drawing printing document files output
  ui ui/widgets ui/filedialogs ui/editor ui/printing ui/mainwindow app)

# The index of the room a path inside src/ belongs to (the longest room that starts it), or -1.
room_of() {
  local path=$1 best=-1 best_len=0 i r
  for i in "${!rooms[@]}"; do
    r=${rooms[$i]}
    if [[ $path == "$r"/* && ${#r} -gt $best_len ]]; then
      best=$i
      best_len=${#r}
    fi
  done
  echo "$best"
}

bad=0
cd "$src"
while IFS= read -r file; do
  file=${file#./}
  own=$(room_of "$file")
  if [ "$own" -lt 0 ]; then
    echo "$src/$file: in no room (rooms: ${rooms[*]})"
    bad=1
    continue
  fi
  while IFS=: read -r line target; do
    [ -n "$line" ] || continue
    to=$(room_of "$target")
    if [ "$to" -lt 0 ]; then
      echo "$src/$file:$line: #include \"$target\" names no room"
      bad=1
    elif [ "$to" -gt "$own" ]; then
      echo "$src/$file:$line: #include \"$target\": ${rooms[$own]}/ may not include ${rooms[$to]}/, a room after it"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
exit "$bad"
