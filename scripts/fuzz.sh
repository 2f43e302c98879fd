#!/usr/bin/env bash
# Builds the fuzz targets of the file readers, the picture loader, the metafile reader and the
# draw path with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for FUZZ_SECONDS (default 60) on its seed corpus in tests/fuzz/corpus/<target>/ (for the metafile reader: the test metafiles
# the build writes). Any crash, hang, sanitizer report or broken check fails; the input that did
# it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF
fi
targets=(card_file settings_file position_file picture_loader draw_path metafile)
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp}
# The picture loader and the draw path need Qt's GUI without a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  seeds=tests/fuzz/corpus/$t
  [ "$t" = metafile ] && seeds=build-fuzz/fixtures/metafiles
  mkdir -p "$work" "$findings"
  echo "== fuzz_$t for ${seconds}s"
  log=build-fuzz/fuzz_$t.log
  # New inputs go to the working corpus in the build tree; the seeds stay as they are.
  rc=0
  build-fuzz/bin/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "$seeds" >"$log" 2>&1 || rc=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$t failed; the input is in $findings/" >&2
    exit 1
  fi
done
