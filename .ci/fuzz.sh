#!/usr/bin/env bash
# Builds the fuzz preset (clang, address and undefined-behaviour sanitizers)
# and runs each fuzz target for a fixed time on a copy of its committed
# corpus. Exits non-zero when a target finds a crash, a leak, a hang or runs
# out of memory; the input that did it is kept in build/fuzz/artifacts/.
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz >/dev/null
targets=(fuzz_materials fuzz_records)
targets+=(fuzz_textures)
# The import target exists once the host and the plug-in are in the build.
available="$(cmake --build --preset fuzz --target help)"
if grep -qw fuzz_import <<<"$available"; then
  targets+=(fuzz_import)
fi
if grep -qw fuzz_export <<<"$available"; then
  targets+=(fuzz_export)
fi
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="build/fuzz/artifacts"
status=0
for target in "${targets[@]}"; do
  binary="build/fuzz/fuzz/$target"
  mkdir -p "$work/$target/corpus" "$artifacts/$target"
  cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
  log="$work/$target/log"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -max_len=4096 -dict=fuzz/mli.dict -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target/" "$work/$target/corpus" >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    echo "$target: ok, ${runs:-?} inputs in ${seconds} s, $(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)"
  else
    echo "$target: FAILED (input kept in $artifacts/$target/)"
    tail -n 40 "$log"
    status=1
  fi
done
exit "$status"
