#!/usr/bin/env bash
# Times the mli commands against the floor of the format (a program that
# visits every chunk header once and allocates nothing) and against `cat`
# of the bytes each command writes, on generated libraries of growing size
# and a generated scene. Runs are interleaved (every command once, then
# again). The table gives medians, the ratio to the floor, peak memory, and
# each row's budget with whether the median keeps it:
#   reading (read every material, check)   5 x floor
#   reports (materials, dump)               5 x floor + 3 x cat of the output
#   imports                                25 x floor (+ 3 x cat with --json)
#   memory: 48 bytes a chunk + the file + 16 MB, and for an import
#   2 KB a material on top.
# A last table gives T(largest) / T(previous size) for each command.
#
# usage: bench/compare.sh PERF_DIR MLI [RUNS]
#   PERF_DIR  folder with floor.c and genlib.py (../shared/perf)
#   MLI       the mli executable (its plug-in module beside it)
#   RUNS      runs of each command (default 5)
# Environment: SIZES (default "1000 10000 100000"), TRIANGLES (default
# 1000000, 0 for no scene), WORK (scratch folder, default a new one in /tmp),
# READER (the read_every_material program; default: bench/ of MLI's build).
set -euo pipefail

perf=${1:?usage: compare.sh PERF_DIR MLI [RUNS]}
mli=${2:?usage: compare.sh PERF_DIR MLI [RUNS]}
runs=${3:-5}
sizes=${SIZES:-1000 10000 100000}
triangles=${TRIANGLES:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=${WORK:-$(mktemp -d /tmp/mli-compare.XXXXXX)}
reader=${READER:-$(dirname "$mli")/../bench/read_every_material}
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

# The commands for one input, one per line: a label, the budget kind (see
# the top) and the command line with @ standing for the input.
commands_for() {
  echo "floor|-|$work/floor @"
  echo "cat|-|cat @"
  if [[ $1 == *.mli ]]; then
    if [ -x "$reader" ]; then echo "read every material|read|$reader @"; fi
    if has_command check; then echo "check|read|$mli check -q @"; fi
    echo "materials|report|$mli materials @"
    echo "materials --json|report|$mli materials --json @"
    echo "dump|report|$mli dump @"
    echo "import --into editor|import|$mli import --into editor @"
    echo "import --into scene|import|$mli import --into scene @"
    echo "import --json|import-report|$mli import --json --into editor @"
  else
    echo "dump|report|$mli dump @"
    echo "dump --data|report|$mli dump --data @"
    echo "dump --json --data|report|$mli dump --json --data @"
    if has_command export; then echo "export|-|$mli export -o $work/export.glb @"; fi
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
    line=${lines[$i]#*|*|}
    eval "${line//@/\"$input\"}" >"$work/out.$(basename "$input").$i" 2>/dev/null || true
  done
  for ((run = 0; run < runs; ++run)); do
    for i in "${!lines[@]}"; do
      line=${lines[$i]#*|*|}
      read -r -a argv <<<"${line//@/$input}"
      echo "$input|$i|cmd|$(timed "${argv[@]}")" >>"$results"
      echo "$input|$i|out|$(timed cat "$work/out.$(basename "$input").$i")" >>"$results"
    done
  done
done

column_median() { grep "^$1|$2|$3|" "$results" | cut -d'|' -f4 | cut -d' ' -f"$4" | median; }
calc() { echo "$1" | bc -l; }

printf '| Input | Command | Median | x floor | Budget | Kept | Peak memory | Memory budget | Output | cat of output |\n'
printf '| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n'
for input in "${inputs[@]}"; do
  mapfile -t lines < <(commands_for "$input")
  name=$(basename "$input")
  floor=$(column_median "$input" 0 cmd 1)
  chunks=$(grep -oE '^[0-9]+' "$work/out.$name.0" || echo 0)
  materials=$(grep -oE '^[0-9]+ of [0-9]+' "$work/out.$name.2" 2>/dev/null | awk '{ print $3 }' || true)
  memory=$(calc "(48 * $chunks + $(stat -c %s "$input")) / 1048576 + 16")
  for i in "${!lines[@]}"; do
    IFS='|' read -r label kind _ <<<"${lines[$i]}"
    t=$(column_median "$input" "$i" cmd 1)
    peak=$(calc "$(column_median "$input" "$i" cmd 2) / 1024")
    c=$(column_median "$input" "$i" out 1)
    bytes=$(stat -c %s "$work/out.$name.$i")
    budget= mbudget=
    case $kind in
      read) budget=$(calc "5 * $floor") mbudget=$memory ;;
      report) budget=$(calc "5 * $floor + 3 * $c") mbudget=$memory ;;
      import) budget=$(calc "25 * $floor") mbudget=$(calc "$memory + 2 * ${materials:-0} / 1024") ;;
      import-report) budget=$(calc "25 * $floor + 3 * $c") mbudget=$(calc "$memory + 2 * ${materials:-0} / 1024") ;;
    esac
    kept=-
    if [ -n "$budget" ]; then
      kept=yes
      [ "$(calc "$t <= $budget")" = 1 ] || kept="no (time)"
      [ "$(calc "$peak <= $mbudget")" = 1 ] || kept="${kept/yes/no} (memory)"
    fi
    printf '| %s | %s | %.3f s | %.1f | %s | %s | %.0f MB | %s | %.1f MB | %.3f s |\n' "$name" "$label" \
      "$t" "$(calc "$t / $floor")" "$([ -n "$budget" ] && printf '%.3f s' "$budget" || echo -)" "$kept" \
      "$peak" "$([ -n "$mbudget" ] && printf '%.0f MB' "$mbudget" || echo -)" \
      "$(calc "$bytes / 1048576")" "$c"
  done
done

# Growth between the last two library sizes (the work should be linear).
read -r -a sizes_list <<<"$sizes"
if [ "${#sizes_list[@]}" -ge 2 ]; then
  small=$work/lib${sizes_list[-2]}.mli large=$work/lib${sizes_list[-1]}.mli
  factor=$((sizes_list[-1] / sizes_list[-2]))
  printf '\n| Command | T(%s) / T(%s) | Linear within |\n| --- | --- | --- |\n' "${sizes_list[-1]}" "${sizes_list[-2]}"
  mapfile -t lines < <(commands_for "$large")
  for i in "${!lines[@]}"; do
    label=${lines[$i]%%|*}
    [ "$label" = cat ] && continue
    ratio=$(calc "$(column_median "$large" "$i" cmd 1) / $(column_median "$small" "$i" cmd 1)")
    printf '| %s | %.1f | %s |\n' "$label" "$ratio" "$((factor * 11 / 10))"
  done
fi
