#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  qt6-translations-l10n
  libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-ipafont-mincho fonts-ipafont-gothic fontconfig libfontconfig-dev libharfbuzz-dev
  libuemf-dev
  xvfb xauth x11-utils x11-apps poppler-utils libpoppler-cpp-dev
  libqrencode-dev zbar-tools
  libqpdf-dev qpdf libzip-dev libzint-dev libpoppler-qt6-dev libgs-dev ghostscript libcups2-dev liblcms2-dev
  python3-fonttools python3-pdfminer
  cups cups-client printer-driver-cups-pdf
  help2man desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
  dpkg-dev lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
fc-cache -f >/dev/null 2>&1 || true
