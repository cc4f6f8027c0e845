#!/usr/bin/env bash
# export_vs_dump.sh [BUILD]: times `mli export` of generated scene files of
# 10k, 100k and 1M triangles against `mli dump` and `mli dump --data` of the
# same file (the release build by default), best of three runs each.
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/release}"
mli="$build/bin/mli"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

best_of_three() {
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" -eq 1 ]; then best=$took; fi
  done
  printf '%.3f' "$best"
}

printf '%-10s %10s %10s %12s %10s %12s\n' triangles export_s dump_s dump_data_s ratio ratio_data
for n in 10000 100000 1000000; do
  "$build/bench/export_bench" --write-scene "$n" "$out/scene.scn"
  e=$(best_of_three "$mli" export "$out/scene.scn" -o "$out/scene.glb")
  d=$(best_of_three "$mli" dump "$out/scene.scn")
  dd=$(best_of_three "$mli" dump --data "$out/scene.scn")
  printf '%-10s %10s %10s %12s %10.2f %12.2f\n' "$n" "$e" "$d" "$dd" "$(echo "$e / $d" | bc -l)" \
    "$(echo "$e / $dd" | bc -l)"
done
