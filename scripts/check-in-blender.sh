#!/usr/bin/env bash
# check-in-blender.sh FILE.glb|FILE.gltf: imports an export in Blender,
# headless, and prints its objects, their vertex counts and their materials
# with base colours.
# check-in-blender.sh --animation FILE: the export of a scene file with
# keyframes; checks in Blender that every object has the parent the file
# names, that the animation spans the file's frames, and that at the first
# frame, a middle key and the last frame every animated object stands where
# the tracks put it by the formulas of docs/gltf-export.md
# (scripts/lib/track_formulas.py); cameras and lights must be there.
# Blender is not installed by the set-up (it is large): install the Debian
# packages `blender` and `python3-numpy` (its glTF importer needs numpy).
set -euo pipefail
animation=0
if [ "${1:-}" = --animation ]; then
  animation=1
  shift
fi
if [ "$#" -ne 1 ]; then
  echo "usage: $0 [--animation] FILE.glb|FILE.gltf" >&2
  exit 2
fi
if ! command -v blender >/dev/null; then
  echo "blender is not installed (Debian package: blender)" >&2
  exit 1
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
file="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
frames=""
if [ "$animation" = 1 ]; then
  frames="$(python3 "$here/lib/check_animation.py" frames "$file")"
fi
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
blender -b --factory-startup --python "$here/lib/blender_report.py" -- "$file" "$frames" 2>&1 |
  grep -E '^(object|  material|range|at) ' >"$report" || {
  echo "Blender printed no object for $1" >&2
  exit 1
}
if [ "$animation" = 1 ]; then
  grep -E '^(object|range) ' "$report"
  python3 "$here/lib/check_animation.py" compare "$file" "$report"
else
  grep -E '^(object|  material) ' "$report"
fi
