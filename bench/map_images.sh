#!/usr/bin/env bash
# map_images.sh [BUILD]: peak memory and time of `mli preview` and
# `mli export` on hostile texture inputs (written by map_images_inputs, so
# nothing large is kept in the tree), with the bound each must stay within;
# and the number of images an export of one texture named six ways holds.
# The release build by default. Exits 1 when a row passes its bound.
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/release}"
mli="$build/bin/mli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/map_images_inputs" "$work"

status=0
# row NAME COMMAND MAX_MIB MAX_SECONDS ARGS...: one run under /usr/bin/time.
row() {
  local name="$1" command="$2" max_mib="$3" max_s="$4"
  shift 4
  local stats
  /usr/bin/time -o "$work/time" -f '%M %e' "$mli" "$command" "$@" >/dev/null 2>&1 || true
  stats="$(tail -n 1 "$work/time")"
  local kib="${stats% *}" seconds="${stats#* }"
  local mib=$((kib / 1024)) verdict=ok
  if [ "$mib" -gt "$max_mib" ] || [ "$(echo "$seconds > $max_s" | bc)" -eq 1 ]; then
    verdict=OVER
    status=1
  fi
  printf '%-44s %-8s %8s %8s %14s %s\n' "$name" "$command" "$mib" "$seconds" \
    "$max_mib MiB/$max_s s" "$verdict"
}

printf '%-44s %-8s %8s %8s %14s\n' input command peak_MiB time_s bound
row "one PNG claiming 16384 x 4096" preview 400 20 "$work/bomb1/lib.mli" -o "$work/b1.png"
row "eight such PNGs, one per material" preview 600 20 "$work/bomb8/lib.mli" -o "$work/b8.png"
row "progressive JPEG of 20,000 scans" preview 600 10 "$work/scans/lib.mli" -o "$work/s.png"
row "progressive JPEG of 20,000 scans" export 600 10 "$work/scans/lib.mli" -o "$work/s.glb"
row "run-length HDR of 8192 x 8192" preview 600 20 "$work/hdr/lib.mli" -o "$work/h.png"
row "40 real 2048 x 2048 PNGs (640 MiB decoded)" preview 1100 60 "$work/many/lib.mli" -o "$work/m.png"
row "one texture named six ways" export 600 20 "$work/six/lib.mli" -o "$work/six.glb"
images="$(python3 - "$work/six.glb" <<'PY'
import json, struct, sys
data = open(sys.argv[1], "rb").read()
length = struct.unpack_from("<I", data, 12)[0]
print(len(json.loads(data[20:20 + length]).get("images", [])))
PY
)"
echo "images in the export of one texture named six ways: $images (bound 1)"
[ "$images" = 1 ] || status=1
exit "$status"
