#!/usr/bin/env bash
# Builds the fuzz targets and runs them side by side for SECONDS (default 60)
# from their seeds; fails when any target finds an input that crashes, leaks
# past the memory limit or hangs. Such an input is kept in BUILD/crashes/.
#   fuzz/run.sh [BUILD [SECONDS]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${2:-60}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
cmake --build "$build"
mkdir -p "$build/crashes" "$build/logs" "$build/tmp"
export TMPDIR="$build/tmp" # where the drivers write their inputs as files
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
pids=() names=()
while read -r name seeds; do
  [ -n "$name" ] || continue
  mkdir -p "$build/work/$name"
  "$build/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$build/crashes/$name-" "$build/work/$name" "$seeds" >"$build/logs/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done <"$build/targets.txt"
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -oE '^Done [0-9]+ runs' "$build/logs/${names[$i]}.log" | cut -d' ' -f2) runs, no fault"
  else
    echo "fuzz ${names[$i]}: FAULT (log: $build/logs/${names[$i]}.log)"
    tail -n 40 "$build/logs/${names[$i]}.log"
    failed=1
  fi
done
exit "$failed"
