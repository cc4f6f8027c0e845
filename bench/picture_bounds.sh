#!/usr/bin/env bash
# Peak memory and time of the pictures and exports that once grew without
# bound, on inputs generated here (bench/gen_picture_inputs.py), each row
# against its budget:
#   preview --html --size 512 of 3,000 materials      700 MiB
#   export of 60,000 faces around one point, one group   5 s
# and, for the output side, how many stderr lines a library of 100,000
# materials whose every map is missing gives (preview's refusal of its
# sheet, export, preview -q).
#
# usage: bench/picture_bounds.sh MLI
#   MLI   the mli executable of a release build (its plug-in module beside it)
# Environment: WORK (scratch folder, default a new one in /tmp), LARGE
# (materials of the flood rows, default 100000; 0 leaves them out).
set -euo pipefail

mli=$(realpath "${1:?usage: picture_bounds.sh MLI}")
here=$(cd "$(dirname "$0")" && pwd)
work=${WORK:-$(mktemp -d /tmp/mli-pictures.XXXXXX)}
large=${LARGE:-100000}
mkdir -p "$work"

python3 "$here/gen_picture_inputs.py" library 3000 "$work/lib3000.mli"
python3 "$here/gen_picture_inputs.py" fan 60000 "$work/fan.scn"
if [ "$large" -gt 0 ]; then
  python3 "$here/gen_picture_inputs.py" library "$large" "$work/large.mli"
fi

# run NAME BUDGET_MIB BUDGET_S COMMAND...: one row of peak memory, time and
# stderr lines.
printf '%-44s %10s %8s %8s %8s  %s\n' row "peak MiB" "budget" "time s" budget "stderr lines"
run() {
  local name="$1" mib="$2" secs="$3"
  shift 3
  rm -rf "$work/out" && mkdir -p "$work/out"
  local status=0
  /usr/bin/time -f '%M %e' -o "$work/time" "$@" 2>"$work/stderr" >/dev/null || status=$?
  # The last line: time puts a line of the exit status before it.
  read -r kib seconds < <(tail -n 1 "$work/time")
  local peak=$((kib / 1024)) verdict=""
  if [ "$mib" != - ] && [ "$peak" -gt "$mib" ]; then verdict+=" OVER MEMORY"; fi
  if [ "$secs" != - ] && awk -v t="$seconds" -v b="$secs" 'BEGIN { exit !(t > b) }'; then
    verdict+=" OVER TIME"
  fi
  printf '%-44s %10s %8s %8s %8s  %s (exit %s)%s\n' "$name" "$peak" "$mib" "$seconds" "$secs" \
    "$(grep -c '' "$work/stderr" || true)" "$status" "$verdict"
}

cd "$work"
run "preview --html --size 512, 3,000 materials" 700 - "$mli" preview lib3000.mli --html out/page --size 512
run "export, 60,000 faces around one point" - 5 "$mli" export fan.scn -o out/fan.glb
if [ "$large" -gt 0 ]; then
  run "preview -o sheet of $large (refused)" - - "$mli" preview large.mli -o out/sheet.png
  run "export of $large, maps missing" - - "$mli" export large.mli -o out/large.glb
  run "preview --html -q of $large" - - "$mli" preview large.mli -q --html out/page --size 16
fi
