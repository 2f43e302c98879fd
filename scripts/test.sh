#!/usr/bin/env bash
# Installs what the program needs, builds everything and runs every test, headless.
# As root it also starts CUPS with a cups-pdf queue as the default printer, for the test that
# prints through the system's default printer (without one that test says why and skips).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "$(id -u)" -eq 0 ]; then
  bash scripts/start-cups.sh
fi
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
