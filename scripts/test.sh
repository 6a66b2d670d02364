#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   SANITIZE=1  builds with AddressSanitizer and UndefinedBehaviorSanitizer instead, in a
#               build folder of its own (build-sanitize unless BUILD_DIR says otherwise);
#               leaks, memory errors and undefined behaviour fail the tests.
#   JOBS=n      parallel build and test jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs="${JOBS:-$(nproc)}"
if [ "${SANITIZE:-0}" = 1 ]; then
  build="${BUILD_DIR:-$root/build-sanitize}"
  bash "$root/scripts/configure.sh" "$build" sanitize
  timeout=900  # the sanitizers slow every test two- to threefold
  # LeakSanitizer's own tracer, which stops the process at its exit to look for leaks, can
  # crash there ("Tracer caught signal 11") while a thread of a library lives or ends, after
  # every check passed: such a test runs alone again, up to three times. Nothing else is
  # run again: a real fault or a real leak fails.
  reruns=(--leak-check-reruns 3)
else
  # The run script's build folder, with its options: after a run only what changed builds.
  build="${BUILD_DIR:-$root/build}"
  bash "$root/scripts/configure.sh" "$build"
  timeout=300
  reruns=()
fi
cmake --build "$build" --parallel "$jobs"
# A failed test runs once more on its own at the end, so that what it printed stands last.
if ! python3 "$root/scripts/run_tests.py" "$build" --jobs "$jobs" --timeout "$timeout" \
    "${reruns[@]}"; then
  exit 8
fi
