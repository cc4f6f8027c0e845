#!/usr/bin/env bash
# Builds the fuzz preset (clang, address and undefined-behaviour sanitizers)
# and runs every fuzz target it builds for a fixed time on a copy of its
# committed corpus, FUZZ_JOBS targets at a time. Exits non-zero when a
# target finds a crash, a leak, a hang or runs out of memory; the input
# that did it is kept in build/fuzz/artifacts/.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_JOBS     targets run at once (default 2, one a core of CI's two)
#   FUZZ_TARGETS  the targets to run (default: every one the preset builds)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-2}"
# Inputs up to 256 KiB, so that libraries larger than the reader's 64 KiB
# window, and their edits, are fuzzed too.
max_len=262144
cmake --preset fuzz >/dev/null
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  # Every fuzz_* target the preset defines, but their replay programs.
  mapfile -t targets < <(cmake --build --preset fuzz --target help |
    grep -o '\bfuzz_[a-z0-9_]*' | grep -v '_replay$' | sort -u)
fi
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in the fuzz preset" >&2
  exit 1
fi
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="build/fuzz/artifacts"

# One target's run; its verdict is the last line of its log folder's
# "result", read once all have ended.
fuzz_one() {
  local target="$1" binary="build/fuzz/fuzz/$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$artifacts/$target"
  if [ -d "fuzz/corpus/$target" ]; then cp -r "fuzz/corpus/$target/." "$dir/corpus/"; fi
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -max_len="$max_len" -dict=fuzz/mli.dict -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target/" "$dir/corpus" >"$dir/log" 2>&1; then
    local runs cov largest
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" | grep -o '[0-9]*$' || true)"
    cov="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$dir/log" | tail -n 1 || true)"
    largest="$(find "$dir/corpus" -type f -printf '%s\n' | sort -n | tail -n 1)"
    echo "$target: ok, ${runs:-?} inputs in ${seconds} s, ${cov:-cov: ?}, largest input ${largest:-0} bytes" >"$dir/result"
  else
    {
      echo "$target: FAILED (input kept in $artifacts/$target/)"
      tail -n 40 "$dir/log"
    } >"$dir/result"
    return 1
  fi
}

status=0
running=0
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do cat "$work/$target/result"; done
exit "$status"
