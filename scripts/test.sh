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
  # crash there on a loaded machine ("Tracer caught signal 11") after every check passed.
  # A failed test runs up to twice more; a real fault fails every time.
  repeat=(--repeat until-pass:3)
else
  # The run script's build folder, with its options: after a run only what changed builds.
  build="${BUILD_DIR:-$root/build}"
  bash "$root/scripts/configure.sh" "$build"
  timeout=300
  repeat=()
fi
cmake --build "$build" --parallel "$jobs"
cd "$build"
if ! ctest --output-on-failure --parallel "$jobs" --timeout "$timeout" "${repeat[@]}"; then
  # The log of a long run shows only its head and tail: the failed tests run once more on
  # their own, so what they printed stands last.
  echo "== the failed tests once more, one at a time =="
  ctest --rerun-failed --output-on-failure --timeout "$timeout" || true
  exit 8
fi
