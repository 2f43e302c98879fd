#!/usr/bin/env bash
# The include check on small trees: each wrong include is named and fails the check, a tree
# whose includes point only to earlier rooms passes, and so does the program's own src/.
set -uo pipefail
check=$1
program_src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# make_tree DIR FILE CONTENT...: a tree with one file per pair of arguments.
make_tree() {
  local dir=$1
  shift
  while [ $# -gt 0 ]; do
    mkdir -p "$dir/$(dirname "$1")"
    printf '%s\n' "$2" >"$dir/$1"
    shift 2
  done
}

# expect_failure NAME EXPECTED-TEXT FILE CONTENT...
expect_failure() {
  local name=$1 expected=$2
  shift 2
  local dir=$work/$name
  make_tree "$dir" "$@"
  if out=$(bash "$check" "$dir" 2>&1); then
    echo "FAIL $name: the check passed"
    failed=1
  elif ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL $name: expected \"$expected\" in:"
    echo "$out"
    failed=1
  else
    echo "ok   $name"
  fi
}

base=(drawing/DrawingSurface.h '#pragma once' ui/widgets/PictureBox.h '#pragma once')
expect_failure upward "system/Paths.cpp:2: #include \"drawing/DrawingSurface.h\": system/ may not include drawing/" \
  "${base[@]}" system/Paths.cpp $'#include <QString>\n#include "drawing/DrawingSurface.h"'
expect_failure engine_includes_ui "output/Painter.cpp:1: #include \"ui/widgets/PictureBox.h\": output/ may not include ui/widgets/" \
  "${base[@]}" output/Painter.cpp '#include "ui/widgets/PictureBox.h"'
expect_failure within_ui "ui/widgets/Box.cpp:1: #include \"ui/mainwindow/MainWindow.h\"" \
  "${base[@]}" ui/mainwindow/MainWindow.h '#pragma once' \
  ui/widgets/Box.cpp '#include "ui/mainwindow/MainWindow.h"'
expect_failure bare_name "document/Card.cpp:1: #include \"DrawingSurface.h\" names no room" \
  "${base[@]}" document/Card.cpp '#include "DrawingSurface.h"'
expect_failure no_room "platform/Old.cpp: in no room" "${base[@]}" platform/Old.cpp '#include "drawing/DrawingSurface.h"'

make_tree "$work/good" "${base[@]}" pictures/metafile/Player.cpp '#include "fonts/Stand.h"' \
  fonts/Stand.h '#pragma once' output/Painter.cpp $'#include "drawing/DrawingSurface.h"\n#include "output/Painter.h"' \
  output/Painter.h '#pragma once' ui/mainwindow/Window.cpp $'#include "ui/widgets/PictureBox.h"\n#include "output/Painter.h"'
if out=$(bash "$check" "$work/good" 2>&1); then echo "ok   good"; else
  echo "FAIL good: $out"
  failed=1
fi
if out=$(bash "$check" "$program_src" 2>&1); then echo "ok   program"; else
  echo "FAIL program: $out"
  failed=1
fi
exit "$failed"
