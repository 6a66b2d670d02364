#!/bin/sh
# Lists the files of lobby/ that docs/lobby.md does not name (by file name, "stem.*" or
# "stem.{h,cpp}"). Prints nothing when the map is complete. Run from anywhere.
cd "$(dirname "$0")/.." || exit 1
status=0
for f in $(cd lobby && find . -type f ! -name CMakeLists.txt | sed 's|^\./||' | sort); do
  name=$(basename "$f")
  stem=${name%.*}
  if ! grep -qF -e "$name" -e "$stem.*" -e "$stem.{h,cpp}" docs/lobby.md; then
    echo "lobby/$f"
    status=1
  fi
done
exit $status
