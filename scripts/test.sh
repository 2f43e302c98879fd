#!/usr/bin/env bash
# Installs what the program needs, builds everything and runs every test, headless; then runs
# every benchmark once, briefly, so that a benchmark that breaks fails the run (no figure is
# checked: the figures of a shared machine say nothing).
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

failed=0
# Each test binary once more as one process, its tests one after another: a test that passes
# alone but not after the others (something an earlier one left behind) fails here.
for tests in build/bin/*_tests; do
  echo "== ${tests##*/}, all its tests in one process"
  if ! "$tests" --gtest_brief=1; then
    echo "${tests##*/} failed when run whole"
    failed=1
  fi
done

# Each benchmark once: the shortest run Google Benchmark allows, one repetition. A benchmark
# that stops with an error (SkipWithError) prints "ERROR OCCURRED" and is counted as failed.
# TAVRIN_BENCH_QUICK asks the benchmarks of large inputs for small ones.
export TAVRIN_BENCH_QUICK=1
for bench in build/bin/*_bench; do
  echo "== ${bench##*/}"
  if ! out=$("$bench" --benchmark_min_time=0.000001 --benchmark_repetitions=1 2>&1); then
    echo "$out"
    echo "${bench##*/} failed"
    failed=1
  elif grep -q "ERROR OCCURRED" <<<"$out"; then
    echo "$out"
    echo "${bench##*/} reported an error"
    failed=1
  fi
done
exit "$failed"
