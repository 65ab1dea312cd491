#!/usr/bin/env bash
# Installs what is missing, builds the sanitized check flavour and runs every test. With
# --with-tsan it then also runs the threaded areas' tests under ThreadSanitizer
# (scripts/run-tsan-tests.sh), building them while the check tests run: many of those tests wait
# on a player or a paced game for part of their time, and the build, at the scheduler's idle
# priority, takes only the processor time they leave.
set -euo pipefail
cd "$(dirname "$0")/.."
with_tsan=0
case "${1:-}" in
  "") ;;
  --with-tsan) with_tsan=1 ;;
  *) echo "usage: $0 [--with-tsan]" >&2; exit 2 ;;
esac
source scripts/phases.sh
phase "packages" bash scripts/install-packages.sh
phase "check: configure" cmake --preset check >/dev/null
phase "check: build" cmake --build --preset check "${build_jobs[@]}"

if [ "$with_tsan" = 0 ]; then
  phase "check: tests" ctest --preset check -j "$test_jobs"
  exit
fi

# Beside the tests, as many compiles as there are cores (TOLVA_JOBS, when set): the tests' own
# processes keep their memory.
tsan_log=build/tsan-build.log
mkdir -p build
idle=(chrt --idle 0)
if ! "${idle[@]}" true 2>/dev/null; then
  idle=(nice -n 19)
fi
TOLVA_JOBS="${TOLVA_JOBS:-$(nproc)}" setsid --wait "${idle[@]}" bash scripts/run-tsan-tests.sh --build \
  > "$tsan_log" 2>&1 &
tsan_build=$!
trap 'kill -- -"$tsan_build" 2>/dev/null || true' EXIT
tests_code=0
phase "check: tests" ctest --preset check -j "$test_jobs" || tests_code=$?
if [ "$tests_code" != 0 ]; then
  exit "$tests_code"
fi
echo "tests: waiting for the ThreadSanitizer build ($tsan_log)"
build_code=0
wait "$tsan_build" || build_code=$?
trap - EXIT
cat "$tsan_log"
if [ "$build_code" != 0 ]; then
  exit "$build_code"
fi
bash scripts/run-tsan-tests.sh --tests
