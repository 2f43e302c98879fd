#!/usr/bin/env bash
# Builds the Debian package build/tavrin_<version>_<arch>.deb and checks it with lintian, which
# fails this script on an error and lists its warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rm -f build/tavrin_*.deb
(cd build && cpack -G DEB)
deb=$(ls build/tavrin_*.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
else
  echo "lintian is not installed (scripts/install-deps.sh installs it): package not checked" >&2
fi
echo "made $deb"
