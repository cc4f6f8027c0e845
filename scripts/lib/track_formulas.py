"""The motion of a scene file's keyframe nodes computed from their tracks by
the formulas of docs/gltf-export.md ("Animation"), independently of the
export: reads the tracks the export keeps in each node's extras.keyframes
and gives each node's expected parent, world position at a frame, and the
file's frame range. Used by check-in-blender.sh to judge Blender's import."""

import json
import math
import struct

DUMMY = "$$$DUMMY"


def read_gltf(path):
    data = open(path, "rb").read()
    if data[:4] == b"glTF":
        length = struct.unpack_from("<I", data, 12)[0]
        return json.loads(data[20:20 + length])
    return json.loads(data)


def child(chunk, tag):
    for c in chunk.get("children", []):
        if c["tag"] == tag:
            return c
    return None


def track_keys(node_chunk, tag):
    """[(frame, (tension, continuity, bias, ease to, ease from), values)] sorted by frame."""
    c = child(node_chunk, tag)
    if not c or "record" not in c:
        return None
    r = c["record"]
    keys = [(k["KeyStamp"], tuple(k["Params"]), tuple(v) if isinstance(v, list) else (v,))
            for k, v in zip(r.get("Keys", []), r.get("Values", []))]
    return sorted(keys, key=lambda k: k[0]) or None


def eased(u, ease_from, ease_to):
    a, b = min(max(ease_from, 0), 1), min(max(ease_to, 0), 1)
    if a + b > 1:
        a, b = a / (a + b), b / (a + b)
    if a == 0 and b == 0:
        return u
    v = 2 / (2 - a - b)
    if u < a:
        return v * u * u / (2 * a)
    if u <= 1 - b:
        return v * (u - a / 2)
    return 1 - v * (1 - u) ** 2 / (2 * b)


def spline(keys, frame):
    """The tension-continuity-bias spline through the keys' values at a frame."""
    if frame <= keys[0][0] or len(keys) == 1:
        return keys[0][2]
    if frame >= keys[-1][0]:
        return keys[-1][2]
    i = max(j for j in range(len(keys)) if keys[j][0] <= frame)
    p = [k[2] for k in keys]
    t = [k[0] for k in keys]
    n = len(keys) - 1

    def chords(j):
        before = [p[j][c] - p[j - 1][c] for c in range(len(p[j]))] if j > 0 else None
        after = [p[j + 1][c] - p[j][c] for c in range(len(p[j]))] if j < n else None
        return before or after, after or before

    def tangent(j, outgoing):
        tension, cont, bias = keys[j][1][:3]
        before, after = chords(j)
        if outgoing:
            wa, wb = (1 - tension) * (1 + bias) * (1 + cont) / 2, (1 - tension) * (1 - bias) * (1 - cont) / 2
        else:
            wa, wb = (1 - tension) * (1 + bias) * (1 - cont) / 2, (1 - tension) * (1 - bias) * (1 + cont) / 2
        d = [wa * x + wb * y for x, y in zip(before, after)]
        if 0 < j < n:
            dp, dn = t[j] - t[j - 1], t[j + 1] - t[j]
            factor = 2 * (dn if outgoing else dp) / (dp + dn)
            d = [factor * x for x in d]
        return d

    u = eased((frame - t[i]) / (t[i + 1] - t[i]), keys[i][1][4], keys[i + 1][1][3])
    h00, h01 = 2 * u**3 - 3 * u**2 + 1, -2 * u**3 + 3 * u**2
    h10, h11 = u**3 - 2 * u**2 + u, u**3 - u**2
    s, d = tangent(i, True), tangent(i + 1, False)
    return tuple(h00 * a + h01 * b + h10 * c + h11 * e for a, b, c, e in zip(p[i], p[i + 1], s, d))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def file_turn(axis, angle):
    n = math.sqrt(sum(a * a for a in axis))
    if n == 0:
        return (0, 0, 0, 1)
    s = math.sin(-angle / 2) / n
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(-angle / 2))


def rotation(keys, frame):
    """Key i turns by its angle about its axis from key i-1's orientation; the
    angle between keys follows the spline through the running sums of angles."""
    orientations, sums, q, total = [], [], (0, 0, 0, 1), 0
    for j, (_, _, v) in enumerate(keys):
        q = qmul(file_turn(v[1:], v[0]), q)
        total += v[0] if j > 0 else 0
        orientations.append(q)
        sums.append(total)
    if len(keys) == 1 or frame <= keys[0][0]:
        return orientations[0]
    if frame >= keys[-1][0]:
        return orientations[-1]
    i = max(j for j in range(len(keys)) if keys[j][0] <= frame)
    angle = spline([(k[0], k[1], (s,)) for k, s in zip(keys, sums)], frame)[0] - sums[i]
    return qmul(file_turn(keys[i + 1][2][1:], angle), orientations[i])


def rotate(q, v):
    x, y, z, w = q
    t = (2 * (y * v[2] - z * v[1]), 2 * (z * v[0] - x * v[2]), 2 * (x * v[1] - y * v[0]))
    c = (y * t[2] - z * t[1], z * t[0] - x * t[2], x * t[1] - y * t[0])
    return tuple(v[i] + w * t[i] + c[i] for i in range(3))


class FileNode:
    def __init__(self, chunk):
        header = child(chunk, "0xB010")["record"]
        number = child(chunk, "0xB030")
        instance = child(chunk, "0xB011")
        self.tag = chunk["tag"]
        self.name = header["Name"]
        self.instance = instance["record"]["Text"] if instance and "record" in instance else ""
        self.number = number["record"]["Value"] if number and "record" in number else None
        self.parent_number = header["ParentNumber"]
        self.position = track_keys(chunk, "0xB020")
        self.rotation = track_keys(chunk, "0xB021")
        self.scale = track_keys(chunk, "0xB022")
        self.parent = None

    def shown_name(self):
        if self.name == DUMMY:
            return self.instance or "dummy"
        full = f"{self.name}.{self.instance}" if self.instance else self.name
        return full + " target" if self.tag in ("0xB004", "0xB006") else full

    def moves(self):
        return any(t and len(t) > 1 for t in (self.position, self.rotation, self.scale))


class Scene:
    def __init__(self, gltf):
        self.nodes = []
        for node in gltf["nodes"]:
            extras = node.get("extras", {})
            if "keyframeNode" in extras and extras.get("keyframes"):
                self.nodes.append(FileNode(extras["keyframes"][0]))
        by_number = {n.number: n for n in self.nodes if n.number is not None}
        for n in self.nodes:
            if n.parent_number != 0xFFFF:
                n.parent = by_number.get(n.parent_number)
        root = next(n for n in gltf["nodes"] if "rootTag" in n.get("extras", {}))
        self.range = None
        for c in root["extras"].get("keyframes", []):
            if c["tag"] == "0xB008":
                self.range = tuple(c["record"]["Values"])

    def world_position(self, node, frame):
        """The node's origin in the file's space: T R S of each node up the chain."""
        point = (0.0, 0.0, 0.0)
        while node is not None:
            s = spline(node.scale, frame) if node.scale else (1, 1, 1)
            r = rotation(node.rotation, frame) if node.rotation else (0, 0, 0, 1)
            t = spline(node.position, frame) if node.position else (0, 0, 0)
            point = tuple(a + b for a, b in zip(t, rotate(r, tuple(p * k for p, k in zip(point, s)))))
            node = node.parent
        return point

    def middle_key(self):
        first, last = self.range
        inside = sorted({k[0] for n in self.nodes for t in (n.position, n.rotation, n.scale) if t
                         for k in t if first < k[0] < last})
        return inside[len(inside) // 2] if inside else (first + last) // 2
