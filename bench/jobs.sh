#!/usr/bin/env bash
# -j 1 against -j N on the many-files framework: `check -r -q` over many
# small libraries (light work a file, where the cost of the workers shows)
# and `export` over fewer, larger ones (heavy work a file, where the pool
# must pay off). Prints the median of RUNS wall-clock times and the speed-up.
#
# usage: bench/jobs.sh MLI [JOBS] [RUNS]
#   MLI   the mli executable (its plug-in module beside it)
#   JOBS  workers for the parallel runs (default: the machine's cores, at most 8)
#   RUNS  runs of each command (default 5)
# Environment: SMALL (default 3000 files of 600 materials, 156 KB each, and
# as many of 8 materials, where a file costs microseconds),
# LARGE (default 150 libraries of 1000 materials), WORK (scratch folder,
# default a new one in /tmp, removed at the end).
set -euo pipefail

mli=${1:?usage: jobs.sh MLI [JOBS] [RUNS]}
cores=$(nproc)
jobs=${2:-$((cores < 8 ? cores : 8))}
runs=${3:-5}
small=${SMALL:-3000}
large=${LARGE:-150}
here=$(cd "$(dirname "$0")" && pwd)
genlib=${GENLIB:-$here/../../shared/perf/genlib.py}
[ -f "$genlib" ] || genlib=/work/shared/perf/genlib.py
work=${WORK:-$(mktemp -d /tmp/mli-jobs.XXXXXX)}
[ -n "${WORK:-}" ] || trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tiny" "$work/small" "$work/large"
python3 "$genlib" 8 "$work/one_tiny.mli"
python3 "$genlib" 600 "$work/one_small.mli"
python3 "$genlib" 1000 "$work/one_large.mli"
# Links to one file: the bytes read are the same, the disk is spared.
for i in $(seq -w 1 "$small"); do
  ln -f "$work/one_small.mli" "$work/small/$i.mli"
  ln -f "$work/one_tiny.mli" "$work/tiny/$i.mli"
done
for i in $(seq -w 1 "$large"); do ln -f "$work/one_large.mli" "$work/large/$i.mli"; done
# Every map file present: a clean check prints nothing; without them it
# prints a line a map (106 KB a file), which the parent passes on in order.
mkdir -p "$work/maps"
for i in $(seq -f '%06g' 0 599); do : >"$work/maps/T$i.GIF"; : >"$work/maps/B$i.GIF"; done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Seconds for one run of the command line given.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

row() {
  local label=$1 files=$2
  shift 2
  local one many
  one=$(for _ in $(seq "$runs"); do rm -rf "$work/out"; seconds "$mli" "$@" -j 1; done | median)
  many=$(for _ in $(seq "$runs"); do rm -rf "$work/out"; seconds "$mli" "$@" -j "$jobs"; done | median)
  printf '%-28s %6s %10.3f %10.3f %8.2fx\n' "$label" "$files" "$one" "$many" "$(awk -v a="$one" -v b="$many" 'BEGIN { print a / b }')"
}

printf '%-28s %6s %10s %10s %9s\n' command files "-j 1 (s)" "-j $jobs (s)" speed-up
row "materials -r -q (8 a file)" "$small" materials -r -q "$work/tiny"
row "check -r -q (clean)" "$small" check -r -q "$work/small" --maps "$work/maps"
row "check -r -q (a line a map)" "$small" check -r -q "$work/small"
row "export -o DIR" "$large" export -q "$work/large" -o "$work/out"
