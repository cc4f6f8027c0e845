#!/usr/bin/env python3
"""check_animation.py frames FILE.glb: the frames to look at (the first, a
middle key, the last), comma-separated.
check_animation.py compare FILE.glb REPORT: judges what Blender reported
(blender_report.py) against the file's keyframe nodes: every node's parent
is the one the file names, each action spans the file's frame range, and at
each frame each animated node's world position is the one the tracks give
by the documented formulas, within 1e-4 of the scene's size; its cameras
and lights are there, of their kinds. Prints each check; exits 1 when one
fails."""

import ast
import sys

from track_formulas import Scene, read_gltf


def frames_of(scene):
    first, last = scene.range
    return [first, scene.middle_key(), last]


def parse_report(lines):
    parents, types, ranges, at = {}, {}, {}, {}
    for line in lines:
        if line.startswith("object "):
            rest = line[len("object "):]
            name, rest = ast.literal_eval(rest.split(" type=")[0]), rest.split(" type=")[1]
            kind = rest.split(" parent=")[0]
            types[name] = kind
            parents[name] = ast.literal_eval(rest.split(" parent=")[1].split(" vertices=")[0])
        elif line.startswith("range "):
            body = line[len("range "):]
            name_end = body.rindex("'") + 1
            ranges[ast.literal_eval(body[:name_end])] = tuple(float(v) for v in body[name_end:].split())
        elif line.startswith("at "):
            frame, body = line[3:].split(" ", 1)
            name_end = body.rindex("'") + 1
            at[(int(frame), ast.literal_eval(body[:name_end]))] = tuple(
                float(v) for v in body[name_end:].split())
    return parents, types, ranges, at


def compare(path, report):
    gltf = read_gltf(path)
    scene = Scene(gltf)
    parents, types, ranges, at = parse_report(open(report).read().splitlines())
    failures = 0

    def check(ok, text):
        nonlocal failures
        print(("ok   " if ok else "FAIL ") + text)
        failures += not ok

    root = next(n for n in gltf["nodes"] if "rootTag" in n.get("extras", {}))["name"]
    for node in scene.nodes:
        name = node.shown_name()
        expected = node.parent.shown_name() if node.parent else root
        check(parents.get(name) == expected, f"parent of {name}: {parents.get(name)} (file: {expected})")
    first, last = scene.range
    for name, span in sorted(ranges.items()):
        check(span == (first, last), f"frame range of {name}: {span} (file: {first}, {last})")
    size = max([1.0] + [abs(c) for p in at.values() for c in p])
    for frame in frames_of(scene):
        for node in scene.nodes:
            if not node.moves() and not (node.parent and node.parent.moves()):
                continue
            name = node.shown_name()
            want = scene.world_position(node, frame)
            got = at.get((frame, name))
            ok = got is not None and max(abs(a - b) for a, b in zip(want, got)) <= 1e-4 * size
            check(ok, f"{name} at frame {frame}: {got} (tracks: {tuple(round(w, 6) for w in want)})")
    kinds = {"0xB003": "CAMERA", "0xB005": "LIGHT light=POINT", "0xB007": "LIGHT light=SPOT"}
    for node in scene.nodes:
        if node.tag in kinds:
            name = node.shown_name()
            check(types.get(name) == kinds[node.tag],
                  f"{name} is a {kinds[node.tag]}: {types.get(name)}")
    return 1 if failures else 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "frames":
        print(",".join(str(f) for f in frames_of(Scene(read_gltf(sys.argv[2])))))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3])
    print(__doc__, file=sys.stderr)
    return 2


sys.exit(main())
