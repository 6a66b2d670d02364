#!/usr/bin/env bash
# Installs what is missing, builds the programs, starts the local game centre (loopback
# only) and the lobby, which signs in against it (demo accounts in
# tests/fixtures/centre/accounts.txt, e.g. player1 / 123456).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
# The options scripts/test.sh builds with too: the tests reuse this build.
bash "$root/scripts/configure.sh" "$build"
# Lobby brings every program it starts (the web views' browser, the updater, the wait
# screen, the sample games and their module catalogue); the save manager is the player's.
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target Lobby Stowkeep

# The game centre: web login, configuration package, authentication, lobby and sign-up
# servers (no exec below: the centre runs until the lobby has ended). Its event lines go
# to gamecentre.log.
coproc CENTRE { cd "$root/tests/peers" && exec python3 -u -m gamecentre.centre; }
# A centre that ended at once (bash has forgotten CENTRE already) leaves none: its first
# read below then finds nothing and says so.
centre_in=${CENTRE[1]:-}
# Gives the centre a command line; false once the centre has ended (bash then forgets
# CENTRE and closes its descriptors, or the centre no longer reads them). A centre that
# ends just before the line reaches it breaks the pipe: the write fails instead of the
# broken pipe's signal ending this script (a subshell could not write: bash keeps a
# coprocess's descriptors from subshells). Programs started later keep the usual signal.
tell_centre() {
  [ -n "${CENTRE[1]:-}" ] || return 1
  local status=0
  trap '' PIPE
  { echo "$1" >&"$centre_in"; } 2>/dev/null || status=$?
  trap - PIPE
  return "$status"
}
# Asks the centre to end, unless it has ended already; one that has misses nothing.
end_centre() {
  tell_centre quit || true
}
trap end_centre EXIT
web_port=""
while [ -n "${CENTRE[0]:-}" ] && read -r tag name port <&"${CENTRE[0]}"; do
  if [ "$tag" = PORT ] && [ "$name" = web ]; then web_port=$port; fi
  if [ "$tag" = READY ]; then break; fi
done
[ -n "$web_port" ] || { echo "the game centre did not start" >&2; exit 1; }
centre_gone() {
  echo "the game centre ended before the lobby started" >&2
  exit 1
}
centre_out=${CENTRE[0]:-}
[ -n "$centre_out" ] || centre_gone
exec 3<&"$centre_out"
cat <&3 >"$build/gamecentre.log" &
# The lobby's own update, which the sign-in after "修复大厅" (the installed versions
# forgotten) fetches: this build's lobby with a note of this run, which the updater
# installs before it starts the lobby again.
version=$(sed -n 's/^version = "\(.*\)"$/\1/p' "$root/tests/fixtures/centre/gamelist.lua")
update="$build/lobby-update"
rm -rf "$update"
mkdir -p "$update"
ln "$build/bin/Lobby" "$update/Lobby" 2>/dev/null || cp "$build/bin/Lobby" "$update/Lobby"
echo "demo lobby update of $(date -u '+%Y-%m-%d %H:%M:%S') UTC" >"$update/demo-update.txt"
tell_centre "lobbyupdate $version $update" || centre_gone
# Packing the lobby takes the centre a few seconds: until then the update's list is not
# there, and a repair's sign-in would find none.
for _ in $(seq 240); do
  grep -q "lobbyupdate\|^ERROR centre" "$build/gamecentre.log" && break
  sleep 0.5
done
grep -q "^OK lobbyupdate" "$build/gamecentre.log" ||
  echo "the game centre serves no update of the lobby: 修复大厅 will fail" >&2
# The lobby's starting configuration (scripts/lobby-start-config.ini, which the sign-in and
# room benches start with too): where its web login is, the lucky wheel on (the switch is
# read before the package it downloads after the login replaces the file), the login panel's
# advertisement and registration links.
sed "s/\${webport}/$web_port/g" "$root/scripts/lobby-start-config.ini" >"$build/bin/config.ini"

# An installation carries the version file of the lobby it installed: this one is of the
# centre's version (its game list's), so the sign-in goes on to the lobby instead of
# updating the lobby first. A file already there (with games updated since) stays.
if [ ! -f "$build/bin/config/versions.dat" ]; then
  mkdir -p "$build/bin/config"
  printf '[VERSIONS]\r\nlobby=%s\r\n' "$version" >"$build/bin/config/versions.dat"
fi

if [ -z "${DISPLAY:-}" ]; then
  # No display: the lobby runs on a private Xvfb screen, which is photographed after a
  # few seconds (LOBBY_SECONDS, default 3) into LOBBY_SCREENSHOT.
  shot="${LOBBY_SCREENSHOT:-$build/lobby-screenshot.png}"
  xvfb-run -a -s "-screen 0 1280x1024x24 -br -nolisten tcp" bash -c '
    "$1" & lobby=$!
    sleep "${LOBBY_SECONDS:-3}"
    import -window root "$2" && echo "screenshot written to $2"
    kill "$lobby"; wait "$lobby"' run-lobby "$build/bin/Lobby" "$shot"
else
  echo "The game centre is up (web service on 127.0.0.1:$web_port, its events in" \
    "$build/gamecentre.log); the lobby's login panel opens now: sign in as player1 / 123456."
  status=0
  "$build/bin/Lobby" "$@" || status=$?
  # 切换帐号 starts a new lobby, detached, while this one quits, and the lobby's own update
  # ends the lobby, installs and starts it again from the updater's copy: the centre stays
  # up until the last lobby or copy of this run has ended. One of this run is a process of
  # this terminal's session whose program is this build's Lobby or its updater's copy (the
  # name alone could be anyone's); the copy deletes its file as it ends.
  lobby_program=$(readlink -f "$build/bin/Lobby")
  copy_program="$(readlink -f "$build/bin")/SelfUpgrade"
  session=$(ps -o sid= -p $$ | tr -d ' ')
  running_lobby() {
    local pid program
    for pid in $(ps -e -o pid=,sid= | awk -v s="$session" '$2 == s { print $1 }'); do
      program=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
      case "$program" in
        "$lobby_program" | "$copy_program" | "$copy_program (deleted)")
          echo "$pid"
          return
          ;;
      esac
    done
  }
  while lobby=$(running_lobby) && [ -n "$lobby" ]; do
    tail --pid="$lobby" -f /dev/null
  done
  exit "$status"
fi
