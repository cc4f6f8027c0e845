#!/usr/bin/env bash
# Exports the sample library and the sample scene and opens them in
# Blender through scripts/check-in-blender.sh: the dummy, the wedges or the
# objects must be there under their names, with their materials; and a
# generated scene with keyframes, whose parents, frame range and motion
# must be those of its tracks.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$MLI" export "$MLI_SOURCE_DIR/examples/sample.mli" -o "$out/library.glb" 2>/dev/null
"$MLI" export "$MLI_SOURCE_DIR/examples/sample_scene.scn" -o "$out/scene.glb" 2>/dev/null
library="$("$MLI_SOURCE_DIR/scripts/check-in-blender.sh" "$out/library.glb")"
scene="$("$MLI_SOURCE_DIR/scripts/check-in-blender.sh" "$out/scene.glb")"
echo "$library"
echo "$scene"
status=0
for name in "RED PLASTIC" "OAK FLOOR" "GLOW PANEL"; do
  grep -q "object '$name' type=MESH" <<<"$library" || { echo "missing wedge $name" >&2; status=1; }
  grep -q "material '$name'" <<<"$library" || { echo "missing material $name" >&2; status=1; }
done
grep -q "sample.mli' type=EMPTY" <<<"$library" || { echo "missing dummy" >&2; status=1; }
for name in FLOOR BOX.BOX01 LID; do
  grep -q "object '$name' type=MESH" <<<"$scene" || { echo "missing object $name" >&2; status=1; }
done
python3 "$MLI_SOURCE_DIR/bench/genscene.py" 0 "$out/keyframes.scn" --keyframes
# Blender's importer drops the tangents of cubic splines, so its motion is
# checked on the export sampled at every frame.
"$MLI" export "$out/keyframes.scn" -o "$out/keyframes.glb" --sampled-animation
"$MLI" export "$MLI_SOURCE_DIR/examples/sample_scene.scn" -o "$out/sampled.glb" \
  --sampled-animation 2>/dev/null
"$MLI_SOURCE_DIR/scripts/check-in-blender.sh" --animation "$out/keyframes.glb" || status=1
"$MLI_SOURCE_DIR/scripts/check-in-blender.sh" --animation "$out/sampled.glb" || status=1
exit "$status"
