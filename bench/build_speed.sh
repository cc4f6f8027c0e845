#!/usr/bin/env bash
# build_speed.sh [BUILD] [RUNS]: times `mli build` of the document of a
# generated library of 100,000 materials (../shared/perf/genlib.py) against
# `mli materials --json` of that library writing the document, interleaved,
# RUNS times (5 by default), and prints the medians and their ratio. Both
# write a file, so both pay for their output. The last row reads the
# document from a pipe, as `mli materials --json A | mli build -` does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-5}"
mli="$build/bin/mli"
# Beside the repository; a worktree finds it beside its main checkout.
genlib="${MLI_GENLIB:-$root/../shared/perf/genlib.py}"
if [ ! -e "$genlib" ]; then
  common="$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
  genlib="$(dirname "$(dirname "$common")")/shared/perf/genlib.py"
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

python3 "$genlib" 100000 "$out/lib.mli"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$out/materials.t"
: >"$out/build.t"
: >"$out/streamed.t"
for _ in $(seq "$runs"); do
  seconds sh -c "'$mli' materials --json '$out/lib.mli' >'$out/doc.json'" >>"$out/materials.t"
  seconds "$mli" build "$out/doc.json" -o "$out/built.mli" -q >>"$out/build.t"
  seconds sh -c "cat '$out/doc.json' | '$mli' build - -o '$out/streamed.mli' -q" >>"$out/streamed.t"
done
cmp -s "$out/built.mli" "$out/streamed.mli" || { echo "the two builds differ" >&2; exit 1; }

m=$(median <"$out/materials.t")
b=$(median <"$out/build.t")
s=$(median <"$out/streamed.t")
printf '%-34s %8s s\n' "materials --json (100,000)" "$m"
printf '%-34s %8s s  %5.2f x\n' "build (document file)" "$b" "$(echo "$b / $m" | bc -l)"
printf '%-34s %8s s  %5.2f x\n' "build - (streamed from a pipe)" "$s" "$(echo "$s / $m" | bc -l)"
printf 'document %s bytes, library %s bytes\n' "$(stat -c %s "$out/doc.json")" \
  "$(stat -c %s "$out/built.mli")"
