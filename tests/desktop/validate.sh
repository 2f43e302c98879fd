#!/usr/bin/env bash
# Installs the program into a staging folder and checks its files for the desktop there: the
# desktop entry, the AppStream metadata, the card data file's MIME type (by name and by its
# header, in a private XDG_DATA_HOME) and the program that opens it.
# Usage: validate.sh BUILD_DIR CMAKE TEST_DATA_DIR
# Exits 77 (skipped) when a validator is not installed; scripts/install-deps.sh installs them.
set -euo pipefail
build=$1 cmake=$2 data=$3

missing=()
for tool in desktop-file-validate appstreamcli update-mime-database update-desktop-database \
            xdg-mime; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
# xdg-mime outside a known desktop asks mimetype (File::MimeInfo), which reads the MIME database;
# `file` would not.
command -v mimetype >/dev/null 2>&1 || missing+=("mimetype (libfile-mimeinfo-perl)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]}; scripts/install-deps.sh installs them"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr >/dev/null
share="$work/stage/usr/share"
failed=0
# A private data folder: the installed copy is the only one of our files that the tools see.
export XDG_DATA_HOME="$share" XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME="$work/config"
unset XDG_CURRENT_DESKTOP KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DESKTOP_SESSION || true
fail() { echo "FAILED: $*"; failed=1; }

echo "== desktop-file-validate"
desktop-file-validate "$share/applications/jp.example.tavrin.desktop" || fail "desktop entry"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$share/metainfo/jp.example.tavrin.metainfo.xml" ||
  fail "AppStream metadata"

echo "== update-mime-database"
if ! out=$(update-mime-database "$share/mime" 2>&1) || [ -n "$out" ]; then
  echo "$out"
  fail "MIME type"
fi
update-desktop-database "$share/applications"

cp "$data/example.tvr" "$work/office.tvr"
cp "$data/example.tvr" "$work/no-extension"
# The older program's header, without extension; and text that only its name makes a card.
printf '"\x83x\x83\x8b\x83m Data File"\r\n0,0,0,0,10,1,"C:\\","a.tvr",0,0\r\n' >"$work/older"
printf 'shopping\r\nmilk\r\n' >"$work/notes"
printf 'shopping\r\nmilk\r\n' >"$work/notes.txt"

echo "== xdg-mime query filetype"
expect_type() {
  local got
  got=$(xdg-mime query filetype "$work/$1")
  echo "$1: $got"
  [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}
expect_type office.tvr application/x-tavrin-card
expect_type no-extension application/x-tavrin-card
expect_type older application/x-tavrin-card
expect_type notes.txt text/plain
[ "$(xdg-mime query filetype "$work/notes")" != application/x-tavrin-card ] ||
  fail "plain text without a header counts as a card"

echo "== xdg-mime query default application/x-tavrin-card"
default=$(xdg-mime query default application/x-tavrin-card)
echo "$default"
[ "$default" = jp.example.tavrin.desktop ] || fail "card files open with '$default'"

exit $failed
