#!/usr/bin/env bash
# Times the mli commands against the floor of the format (a program that
# visits every chunk header once and allocates nothing) and against `cat`
# of the bytes each command writes, on generated libraries of growing size
# and a generated scene. Runs are interleaved (every command once, then
# again), and the table gives medians, the ratio to the floor and peak
# memory.
#
# usage: bench/compare.sh PERF_DIR MLI [RUNS]
#   PERF_DIR  folder with floor.c and genlib.py (../shared/perf)
#   MLI       the mli executable (its plug-in module beside it)
#   RUNS      runs of each command (default 5)
# Environment: SIZES (default "1000 10000 100000"), TRIANGLES (default
# 1000000, 0 for no scene), WORK (scratch folder, default a new one in /tmp).
set -euo pipefail

perf=${1:?usage: compare.sh PERF_DIR MLI [RUNS]}
mli=${2:?usage: compare.sh PERF_DIR MLI [RUNS]}
runs=${3:-5}
sizes=${SIZES:-1000 10000 100000}
triangles=${TRIANGLES:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=${WORK:-$(mktemp -d /tmp/mli-compare.XXXXXX)}
mkdir -p "$work"

[ -x /usr/bin/time ] || { echo "compare.sh: /usr/bin/time is needed (Debian package time)" >&2; exit 2; }
cc -O2 -o "$work/floor" "$perf/floor.c"

inputs=()
for n in $sizes; do
  [ -f "$work/lib$n.mli" ] || python3 "$perf/genlib.py" "$n" "$work/lib$n.mli"
  inputs+=("$work/lib$n.mli")
done
if [ "$triangles" -gt 0 ]; then
  [ -f "$work/scene.scn" ] || python3 "$here/genscene.py" "$triangles" "$work/scene.scn"
  inputs+=("$work/scene.scn")
fi

has_command() { "$mli" --help 2>/dev/null | grep -qE "^ +$1( |$)"; }

# The commands for one input, one per line: a label, then the command line
# with @ standing for the input.
commands_for() {
  echo "floor|$work/floor @"
  echo "cat|cat @"
  if [[ $1 == *.mli ]]; then
    if has_command check; then echo "check|$mli check -q @"; fi
    echo "materials|$mli materials @"
    echo "materials --json|$mli materials --json @"
    echo "dump|$mli dump @"
    echo "import --into editor|$mli import --into editor @"
    echo "import --into scene|$mli import --into scene @"
    echo "import --json|$mli import --json --into editor @"
  else
    echo "dump|$mli dump @"
    echo "dump --data|$mli dump --data @"
    echo "dump --json --data|$mli dump --json --data @"
    if has_command export; then echo "export|$mli export -o $work/export.glb @"; fi
  fi
}

# One timed run: prints seconds and peak memory in KB.
timed() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  echo "$(echo "$end - $start" | bc -l) $(tail -1 "$work/peak")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results=$work/results
: >"$results"
for input in "${inputs[@]}"; do
  mapfile -t lines < <(commands_for "$input")
  # Each command's output once, so that `cat` of the same bytes is timed too.
  for i in "${!lines[@]}"; do
    line=${lines[$i]#*|}
    eval "${line//@/\"$input\"}" >"$work/out.$(basename "$input").$i" 2>/dev/null || true
  done
  for ((run = 0; run < runs; ++run)); do
    for i in "${!lines[@]}"; do
      line=${lines[$i]#*|}
      read -r -a argv <<<"${line//@/$input}"
      echo "$input|$i|cmd|$(timed "${argv[@]}")" >>"$results"
      echo "$input|$i|out|$(timed cat "$work/out.$(basename "$input").$i")" >>"$results"
    done
  done
done

printf '| Input | Command | Median | x floor | Peak memory | Output | cat of output |\n'
printf '| --- | --- | --- | --- | --- | --- | --- |\n'
for input in "${inputs[@]}"; do
  mapfile -t lines < <(commands_for "$input")
  floor=$(grep "^$input|0|cmd|" "$results" | cut -d'|' -f4 | cut -d' ' -f1 | median)
  for i in "${!lines[@]}"; do
    label=${lines[$i]%%|*}
    t=$(grep "^$input|$i|cmd|" "$results" | cut -d'|' -f4 | cut -d' ' -f1 | median)
    peak=$(grep "^$input|$i|cmd|" "$results" | cut -d'|' -f4 | cut -d' ' -f2 | median)
    c=$(grep "^$input|$i|out|" "$results" | cut -d'|' -f4 | cut -d' ' -f1 | median)
    bytes=$(stat -c %s "$work/out.$(basename "$input").$i")
    printf '| %s | %s | %.3f s | %.1f | %.0f MB | %.1f MB | %.3f s |\n' "$(basename "$input")" "$label" \
      "$t" "$(echo "$t / $floor" | bc -l)" "$(echo "$peak / 1024" | bc -l)" \
      "$(echo "$bytes / 1048576" | bc -l)" "$c"
  done
done
