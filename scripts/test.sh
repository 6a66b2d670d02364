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
  # No -Werror here: the sanitizers' instrumentation makes g++ warn falsely inside the
  # standard headers (uninitialised std::function in <regex>, for one).
  options=(-DGAMECENTRE_SANITIZE=ON -DGAMECENTRE_WERROR=OFF)
  timeout=900  # the sanitizers slow every test two- to threefold
else
  build="${BUILD_DIR:-$root/build}"
  # Warnings fail the build here: the tree is kept free of them.
  options=(-DGAMECENTRE_WERROR=ON)
  timeout=300
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout "$timeout"
