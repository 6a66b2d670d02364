#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the lobby.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target Lobby Novate Stowkeep Splashy
if [ -z "${DISPLAY:-}" ]; then
  # No display: the lobby runs on a private Xvfb screen, which is photographed after a
  # few seconds (LOBBY_SECONDS, default 3) into LOBBY_SCREENSHOT.
  shot="${LOBBY_SCREENSHOT:-$build/lobby-screenshot.png}"
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -br -nolisten tcp" bash -c '
    "$1" & lobby=$!
    sleep "${LOBBY_SECONDS:-3}"
    import -window root "$2" && echo "screenshot written to $2"
    kill "$lobby"; wait "$lobby"' run-lobby "$build/bin/Lobby" "$shot"
fi
exec "$build/bin/Lobby" "$@"
