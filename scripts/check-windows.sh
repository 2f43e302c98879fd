#!/usr/bin/env bash
# Checks under a real window manager what only a window manager shows: activations after a
# message box, the places of dialogs that open and close again, Qt's texts in Japanese.
#
# Needs: a built program and its checks (scripts/build.sh: build/bin/tavrin, build/bin/wm_checks),
# Xvfb (xvfb-run), openbox and xdotool (apt-get install -y xvfb xauth openbox xdotool), Qt's
# Japanese translations (qt6-translations-l10n). Pictures go to $WM_CHECKS_OUT
# (default /tmp/tavrin-check-windows).
# Usage: scripts/check-windows.sh        prints one line per check and exits 1 when one fails.
set -uo pipefail
cd "$(dirname "$0")/.."
for tool in xvfb-run openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "check-windows: $tool is missing" >&2; exit 2; }
done
[ -x build/bin/tavrin ] || { echo "check-windows: build the program first" >&2; exit 2; }

if [ -z "${CHECK_WINDOWS_INSIDE:-}" ]; then
  export CHECK_WINDOWS_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
failures=0
check() {  # check NAME CONDITION-TEXT RESULT(0 = pass)
  if [ "$3" -eq 0 ]; then echo "PASS $1: $2"; else echo "FAIL $1: $2"; failures=$((failures + 1)); fi
}
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
# Presses Enter on the message box "タヴリン32" until none comes back; prints how many it took.
answer_boxes() {
  local n=0
  for _ in $(seq 1 12); do
    sleep 0.8
    local box
    box=$(visible 'タヴリン32')
    [ -z "$box" ] && break
    xdotool windowactivate --sync "$box" key Return 2>/dev/null
    n=$((n + 1))
  done
  echo "$n"
}
settings() {  # the initial defaults, so that the first start asks nothing
  python3 - "$1" <<'PY'
import sys
lines = ["", " 0            0 ", " 1 ", " 0 ", " 10 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
         " 0 ", " .2 ", " 0 ", "ＭＳ 明朝", "", ""]
open(sys.argv[1] + "/tavrin.cfg", "wb").write("\r\n".join(lines).encode("cp932") + b"\r\n")
PY
}
wait_for() {  # wait_for TITLE: the window id once it shows
  for _ in $(seq 1 50); do
    local w
    w=$(visible "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
quit_program() {  # asks to quit from the main window and says Yes
  local main
  main=$(visible 'タヴリン')
  [ -n "$main" ] && xdotool windowactivate --sync "$main" key alt+f sleep 0.3 key e 2>/dev/null
  sleep 0.8
  local q
  q=$(visible '終了')
  [ -n "$q" ] && xdotool windowactivate --sync "$q" key Return 2>/dev/null
  for _ in $(seq 1 25); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# --- 1. A missing sample picture: its message comes once in the run, at start-up; the item
#        editor and the main window after it show its place without a word.
dir=$(mktemp -d)
cp build/bin/tavrin "$dir/"
settings "$dir"
"$dir/tavrin" >/dev/null 2>&1 &
pid=$!
boxes=$(answer_boxes)
sleep 1.5
main=$(visible 'タヴリン')
check missing-picture-main "the message came $boxes times before the main window was free (1)" \
  $([ "$boxes" -eq 1 ] && [ -z "$(visible 'タヴリン32')" ] && [ -n "$main" ]; echo $?)
if [ -n "$main" ]; then
  xdotool windowactivate --sync "$main" key alt+e sleep 0.3 key e 2>/dev/null  # 修正(&E)
  boxes=$(answer_boxes)
  sleep 1.5
  editor=$(visible '文字編集')
  check missing-picture-editor "the item editor showed the message $boxes times (0)" \
    $([ "$boxes" -eq 0 ] && [ -n "$editor" ] && [ -z "$(visible 'タヴリン32')" ]; echo $?)
  [ -n "$editor" ] && xdotool windowactivate --sync "$editor" key Escape 2>/dev/null
  boxes=$(answer_boxes)
  sleep 1.5
  check missing-picture-after-editor "closing the editor redrew without a message: $boxes (0)" \
    $([ "$boxes" -eq 0 ] && [ -z "$(visible 'タヴリン32')" ]; echo $?)
fi
quit_program "$pid"
rm -rf "$dir"

# --- 2. Window places survive a run: start, quit; start, open and close the sheet selection
#        and the printer position dialogs three times each, quit. The position file reads the same.
dir=$(mktemp -d)
cp build/bin/tavrin build/bin/tavrin1.bmp "$dir/"
settings "$dir"
run_once() {  # run_once KEY:TITLE...: the print menu's KEY opens the dialog TITLE; Escape closes it
  "$dir/tavrin" >/dev/null 2>&1 &
  local pid=$!
  wait_for 'タヴリン' >/dev/null
  sleep 1
  for entry in "$@"; do
    for _ in 1 2 3; do
      xdotool windowactivate --sync "$(visible 'タヴリン')" key alt+p sleep 0.5 key "${entry%%:*}" 2>/dev/null
      local d
      if d=$(wait_for "${entry#*:}"); then
        sleep 0.5
        xdotool windowactivate --sync "$d" key Escape 2>/dev/null
        opened=$((opened + 1))
      fi
      sleep 0.6
    done
  done
  quit_program "$pid"
}
opened=0
run_once
first=$(od -c "$dir/Tavrin.Pos" | md5sum)
cp "$dir/Tavrin.Pos" "$dir/first.pos"
run_once 's:シート選択' 'i:印字位置合わせ'  # シート選択(&S), 印字位置調整(&I)
second=$(od -c "$dir/Tavrin.Pos" | md5sum)
check positions-across-runs "the dialogs opened $opened times (6); Tavrin.Pos then reads as after the first run" \
  $([ "$opened" -eq 6 ] && [ -s "$dir/Tavrin.Pos" ] && [ "$first" = "$second" ]; echo $?)
[ "$first" = "$second" ] || diff <(tr -d '\r' < "$dir/first.pos" | iconv -f cp932) <(tr -d '\r' < "$dir/Tavrin.Pos" | iconv -f cp932)
rm -rf "$dir"

# --- 3. A start opens the main window with the focus and the palette beside it.
dir=$(mktemp -d)
cp -r build/bin/tavrin build/bin/tavrin1.bmp build/bin/icons "$dir/"
settings "$dir"
"$dir/tavrin" >/dev/null 2>&1 &
pid=$!
wait_for 'タヴリン' >/dev/null
wait_for 'コマンド' >/dev/null
sleep 1
active=$(xdotool getactivewindow getwindowname 2>/dev/null)
check start-focus "the window with the focus after a start: $active (タヴリン), the palette shown" \
  $([ "$active" = 'タヴリン' ] && [ -n "$(visible 'コマンド')" ]; echo $?)
quit_program "$pid"
rm -rf "$dir"

# --- The checks of the windows from inside the program (build/bin/wm_checks).
out=${WM_CHECKS_OUT:-/tmp/tavrin-check-windows}
mkdir -p "$out"
WM_CHECKS_OUT="$out" build/bin/wm_checks --gtest_brief=1 2>&1 | grep -v '^QStandardPaths'
check window-manager-checks "build/bin/wm_checks under openbox" "${PIPESTATUS[0]}"
QT_SCALE_FACTOR=2 WM_CHECKS_OUT="$out" build/bin/wm_checks --gtest_brief=1 \
  --gtest_filter='*ScreensDensity*' 2>&1 | grep -v '^QStandardPaths'
check window-manager-checks-scale-2 "the preview at QT_SCALE_FACTOR=2" "${PIPESTATUS[0]}"

kill "$wm" 2>/dev/null
[ "$failures" -eq 0 ]
