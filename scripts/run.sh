#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The program is built (build/bin/tavrin) but there is no display to show its window on." >&2
  echo "Run this from a desktop session, or under a virtual display:" >&2
  echo "  xvfb-run -a bash scripts/run.sh" >&2
  exit 2
fi
exec build/bin/tavrin "$@"
