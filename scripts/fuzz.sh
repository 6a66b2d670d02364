#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz, and runs them.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# SECONDS (default 600) is each target's run; the targets default to all of them. Every
# target starts from its seed corpus (tests/fuzz/corpus/<name>); what libFuzzer adds to it
# goes to build-fuzz/corpus/<name>, crashes to build-fuzz/crashes/<name>/. JOBS (default 3)
# targets run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(ini lua_table lua_pattern catalogue update_list picture record zip channel_frame
    web_frame xml_shape mail_store recording_file face_list wheel_awards)
fi
# clang and its libFuzzer runtime, for runs by hand; CI builds the targets with g++ only.
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi
bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAMECENTRE_LIBFUZZER=ON -DGAMECENTRE_TESTS=OFF -DGAMECENTRE_WERROR=OFF
cmake --build "$build" --parallel "${JOBS:-3}" --target "${targets[@]/#/fuzz_}"

run() {
  local name=$1
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  (cd "$build/crashes/$name" &&
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 \
      -print_final_stats=1 "$build/corpus/$name" "$root/tests/fuzz/corpus/$name" \
      >"$build/fuzz_$name.log" 2>&1) && echo "$name: no crash" || echo "$name: FAILED (see $build/fuzz_$name.log)"
}
export -f run
export build root seconds
printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-3}" -I{} bash -c 'run {}'
