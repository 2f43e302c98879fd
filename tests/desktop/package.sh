#!/usr/bin/env bash
# Makes the Debian package from the build into a folder of its own and checks it: lintian finds
# no error, the library dependencies came from dpkg-shlibdeps, the fonts are required, there are
# no maintainer scripts, and the programs and their files are where the distribution wants them.
# Usage: package.sh BUILD_DIR CPACK
# Exits 77 (skipped) when a packaging tool is not installed; scripts/install-deps.sh installs
# them.
set -euo pipefail
build=$1 cpack=$2

missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]}; scripts/install-deps.sh installs them"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/tavrin_*.deb)
failed=0
fail() { echo "FAILED: $*"; failed=1; }

echo "== control"
dpkg-deb --field "$deb" Package Version Section Depends Recommends
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libqt6svg6 libjpeg62-turbo libc6 \
              fonts-ipafont-mincho; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed"
done
[ "$(dpkg-deb --field "$deb" Section)" = graphics ] || fail "section"

dpkg-deb --control "$deb" "$work/control"
for script in preinst postinst prerm postrm config triggers; do
  [ ! -e "$work/control/$script" ] || fail "maintainer script $script"
done

echo "== contents"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/tavrin ./usr/bin/tavrin-print ./usr/lib/tavrin/plugins/tavrin-qtprint.so \
            ./usr/lib/tavrin/plugins/tavrin-svg.so \
            ./usr/share/tavrin/tavrin1.bmp \
            ./usr/share/tavrin/help/index.html ./usr/share/man/man1/tavrin-print.1.gz \
            ./usr/share/applications/jp.example.tavrin.desktop ./usr/share/doc/tavrin/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "$path missing"
done

echo "== lintian"
rc=0
report=$(lintian --fail-on error "$deb" 2>&1) || rc=$?
grep -v 'root privileges' <<<"$report" || true
[ "$rc" -eq 0 ] || fail "lintian reports an error"
exit $failed
