#!/usr/bin/env bash
# Starts the program under a virtual display and saves a screenshot of the screen.
# Usage: scripts/screenshot.sh OUT.png [SECONDS] [ARGUMENTS...]
# ARGUMENTS go to the program, e.g. a card data file to open.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: screenshot.sh OUT.png [SECONDS]}
wait_s=${2:-3}
shift $(( $# >= 2 ? 2 : $# ))
args=""
for a in "$@"; do args+=" $(printf '%q' "$a")"; done
# A first start asks for the defaults in two dialogs before the window shows; a screenshot
# starts from the initial defaults instead.
if [ ! -f build/bin/tavrin.cfg ]; then
  python3 - <<'PY'
lines = ["", " 0            0 ", " 1 ", " 0 ", " 10 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
         " 0 ", " .2 ", " 0 ", "ＭＳ 明朝", "", ""]
open("build/bin/tavrin.cfg", "wb").write("\r\n".join(lines).encode("cp932") + b"\r\n")
PY
fi
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  build/bin/tavrin$args & pid=\$!
  sleep $wait_s
  xwd -root -silent > /tmp/tavrin-shot.xwd
  kill \$pid
" 
if command -v convert >/dev/null 2>&1 && convert -version 2>/dev/null | grep -q ImageMagick; then
  convert /tmp/tavrin-shot.xwd "$out"
else
  python3 - "$out" <<'PY'
import sys, struct, zlib
d = open('/tmp/tavrin-shot.xwd', 'rb').read()
hs, = struct.unpack('>I', d[:4])
f = struct.unpack('>25I', d[:100])
w, h, bpp, bpl, ncolors = f[4], f[5], f[11] // 8, f[12], f[19]
off = hs + ncolors * 12
rows = []
for y in range(h):
    line = d[off + y * bpl: off + y * bpl + w * bpp]
    px = bytearray()
    for x in range(w):
        b, g, r = line[bpp * x:bpp * x + 3]
        px += bytes((r, g, b))
    rows.append(b'\0' + bytes(px))
raw = zlib.compress(b''.join(rows))
def chunk(t, data): return struct.pack('>I', len(data)) + t + data + struct.pack('>I', zlib.crc32(t + data))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', raw) + chunk(b'IEND', b''))
PY
fi
echo "saved $out"
