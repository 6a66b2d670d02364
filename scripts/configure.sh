#!/usr/bin/env bash
# Configures a build folder with the project's one set of options, so that the run script
# and the test script share build/ and neither rebuilds what the other built.
#   configure.sh <build folder>            the build the programs run from and CI tests
#   configure.sh <build folder> sanitize   AddressSanitizer and UndefinedBehaviorSanitizer
# Warnings fail both builds but the sanitizer's: the tree is kept free of them on the
# supported compiler (Debian 12's g++), so a newcomer's run meets the warnings CI would.
set -euo pipefail
build="$1"
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${2:-}" = sanitize ]; then
  # No -Werror here: the sanitizers' instrumentation makes g++ warn falsely inside the
  # standard headers (uninitialised std::function in <regex>, for one).
  # The precompiled header is the normal build's: the sanitizers' build compiles each file
  # with its headers, as it always has.
  options=(-DGAMECENTRE_SANITIZE=ON -DGAMECENTRE_WERROR=OFF -DGAMECENTRE_PCH=OFF)
else
  options=(-DGAMECENTRE_SANITIZE=OFF -DGAMECENTRE_WERROR=ON -DGAMECENTRE_PCH=ON)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
