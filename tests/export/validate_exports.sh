#!/usr/bin/env bash
# validate_exports.sh examples DIR | corpus DIR | mutations DIR
#   examples: exports every chunk file of DIR into the scene and into the
#             editor, as .gltf and as .glb, and requires the validator to
#             find no error and no warning in any of them.
#   corpus:   exports every file under DIR; each must end either in a
#             written file that the validator passes or in a clear error
#             (exit 1 with a message), never in a crash.
#   mutations: the same for damaged copies of every chunk file of DIR: one
#             byte changed every few bytes, and truncations.
#   generated: a scene of bench/genscene.py --keyframes (DIR: its source
#             folder), which must be exported without a warning and pass,
#             and about 200 damaged copies of it, damaged in its keyframe
#             data: bytes changed, floats made NaN or huge, truncations.
# Needs MLI (the tool), NODE and GLTF_VALIDATOR in the environment.
set -uo pipefail
mode="$1"
dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if [ -z "${NODE:-}" ] || [ ! -x "$NODE" ] || [ ! -d "${GLTF_VALIDATOR:-}" ]; then
  echo "node or the glTF validator is missing; run scripts/run-tests.sh, which installs them" >&2
  exit 1
fi

status=0
outputs=()
export_one() {  # INPUT OUTPUT [ARGS...]
  local input="$1" output="$2"
  shift 2
  local rc=0
  "$MLI" export "$input" -o "$output" "$@" 2>"$out/stderr" || rc=$?
  if [ "$rc" -gt 1 ]; then
    echo "FAIL $input: exit $rc" >&2
    cat "$out/stderr" >&2
    status=1
  elif [ -f "$output" ]; then
    outputs+=("$output")
  elif [ "$rc" -eq 0 ] || [ ! -s "$out/stderr" ]; then
    echo "FAIL $input: no output and no error message" >&2
    status=1
  fi
}

n=0
if [ "$mode" = examples ]; then
  for input in "$dir"/*.mli "$dir"/*.scn "$dir"/*.prj; do
    [ -f "$input" ] || continue
    for into in scene editor; do
      for kind in gltf glb; do
        n=$((n + 1))
        export_one "$input" "$out/$n-$into.$kind" --into "$into"
        [ -f "$out/$n-$into.$kind" ] || { echo "FAIL $input: nothing written" >&2; status=1; }
      done
    done
  done
elif [ "$mode" = mutations ]; then
  mkdir -p "$out/damaged"
  python3 - "$dir" "$out/damaged" <<'PY'
import pathlib, sys
source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for original in sorted(list(source.glob("*.mli")) + list(source.glob("*.scn"))):
    data = original.read_bytes()
    for at in range(0, len(data), 41):
        for value in (0x00, 0xFF):
            damaged = bytearray(data)
            damaged[at] = value
            (target / f"{original.stem}-{at}-{value:02x}{original.suffix}").write_bytes(damaged)
    for length in range(6, len(data), 211):
        (target / f"{original.stem}-cut{length}{original.suffix}").write_bytes(data[:length])
PY
  while IFS= read -r -d '' input; do
    n=$((n + 1))
    export_one "$input" "$out/$n.glb"
  done < <(find "$out/damaged" -type f -print0 | sort -z)
elif [ "$mode" = generated ]; then
  mkdir -p "$out/damaged"
  python3 "$dir/bench/genscene.py" 0 "$out/keyframes.scn" --keyframes
  n=1
  "$MLI" export "$out/keyframes.scn" -o "$out/keyframes.glb" 2>"$out/stderr" || status=1
  if [ -s "$out/stderr" ]; then
    echo "FAIL the generated scene gave messages:" >&2
    cat "$out/stderr" >&2
    status=1
  fi
  [ -f "$out/keyframes.glb" ] && outputs+=("$out/keyframes.glb")
  python3 - "$out/keyframes.scn" "$out/damaged" <<'PY'
import pathlib, struct, sys
source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
data = source.read_bytes()
keyframes = data.index(struct.pack("<H", 0xB000) + struct.pack("<I", len(data) - data.rindex(struct.pack("<H", 0xB000))))
span = len(data) - keyframes
made = 0
def put(name, bytes_):
    global made
    (target / f"{name}.scn").write_bytes(bytes_)
    made += 1
for i, at in enumerate(range(keyframes, len(data), max(1, span // 80))):
    for value in (0x00, 0xFF):
        damaged = bytearray(data)
        damaged[at] = value
        put(f"byte{at}-{value:02x}", damaged)
for i, at in enumerate(range(keyframes + 2, len(data) - 4, max(4, span // 30))):
    for name, value in (("nan", float("nan")), ("huge", 3e38)):
        damaged = bytearray(data)
        struct.pack_into("<f", damaged, at, value)
        put(f"{name}{at}", damaged)
for length in range(keyframes, len(data), max(1, span // 12)):
    put(f"cut{length}", data[:length])
print(f"{made} damaged copies", file=sys.stderr)
PY
  while IFS= read -r -d '' input; do
    n=$((n + 1))
    export_one "$input" "$out/$n.glb"
  done < <(find "$out/damaged" -type f -print0 | sort -z)
else
  while IFS= read -r -d '' input; do
    n=$((n + 1))
    export_one "$input" "$out/$n.glb"
  done < <(find "$dir" -type f -print0 | sort -z)
fi

if [ "${#outputs[@]}" -gt 0 ]; then
  "$NODE" "$here/validate_gltf.cjs" "${outputs[@]}" || status=1
fi
echo "$n exports, ${#outputs[@]} files written and validated"
exit "$status"
