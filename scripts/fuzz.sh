#!/usr/bin/env bash
# Builds the fuzz targets of the file readers, the picture loader, the metafile reader and the
# draw path with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for FUZZ_SECONDS (default 60) on its seed corpus in
# tests/fuzz/corpus/<target>/ (for the metafile reader also the test metafiles the build
# writes). Any crash, hang, sanitizer report or broken check fails; the input that did it is
# left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
# A fixed seed makes a run repeatable: what passed here passes on the same machine again.
# FUZZ_SEED=0 lets libFuzzer pick one, for runs that look for new faults.
seed=${FUZZ_SEED:-1}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF
fi
targets=(card_file settings_file position_file user_sheet_file merge_table workbook_table vcard_table
  picture_loader draw_path
  metafile)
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
  mkdir -p "$work" "$findings"
  # The metafile reader starts from the test metafiles the build writes as well as from the
  # inputs that once broke it.
  extra=()
  [ "$t" = metafile ] && extra=(build-fuzz/fixtures/metafiles)
  echo "== fuzz_$t for ${seconds}s"
  log=build-fuzz/fuzz_$t.log
  # New inputs go to the working corpus in the build tree; the seeds stay as they are.
  rc=0
  build-fuzz/bin/fuzz_"$t" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "$seeds" "${extra[@]}" >"$log" 2>&1 || rc=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$t failed; the input is in $findings/" >&2
    exit 1
  fi
done
