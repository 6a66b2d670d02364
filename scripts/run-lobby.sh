#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the lobby.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target Lobby Novate Stowkeep Splashy
exec "$build/bin/Lobby" "$@"
