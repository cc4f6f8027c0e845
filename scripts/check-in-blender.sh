#!/usr/bin/env bash
# check-in-blender.sh FILE.glb|FILE.gltf: imports an export in Blender,
# headless, and prints its objects, their vertex counts and their materials
# with base colours. Blender is not installed by the set-up (it is large):
# install the Debian packages `blender` and `python3-numpy` (its glTF
# importer needs numpy) to use this.
set -euo pipefail
if [ "$#" -ne 1 ]; then
  echo "usage: $0 FILE.glb|FILE.gltf" >&2
  exit 2
fi
if ! command -v blender >/dev/null; then
  echo "blender is not installed (Debian package: blender)" >&2
  exit 1
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
file="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
blender -b --factory-startup --python "$here/lib/blender_report.py" -- "$file" 2>&1 |
  grep -E '^(object|  material) ' || {
  echo "Blender printed no object for $1" >&2
  exit 1
}
