#!/usr/bin/env python3
"""Writes a scene file of about T triangles for measuring speed: grid meshes of
up to 64,082 triangles each (a mesh counts its points and faces in 16 bits),
with texture coordinates and one material, under one scene block, and a
keyframe node for each mesh so that an import places it in the scene.

With --keyframes the file also holds an animated scene: a chain of parents
(BASE, a dummy, ARM, HAND) with pivots, two instances of one mesh, keys of
every kind (position, rotation past half a turn, scale, with tension,
continuity, bias and ease; segments with and without ease in one track,
short straight turns), a hidden node with a hide track, a camera with its
target, roll and field of view tracks, an omni light and a spot light with its
target, colour, hotspot and falloff tracks, and a mesh that morphs into
another of as many points. Every mesh lies where the keys of
frame 0 place it. TRIANGLES may then be 0.
usage: genscene.py TRIANGLES OUT [--keyframes]"""
import math, struct, sys

FIRST, LAST = 0, 90

def chunk(tag, data=b'', kids=()):
    body = data + b''.join(kids)
    return struct.pack('<HI', tag, 6 + len(body)) + body

def grid_mesh(name, side):
    points = b''.join(struct.pack('<3f', x, y, (x * y) % 7) for y in range(side) for x in range(side))
    uvs = b''.join(struct.pack('<2f', x / side, y / side) for y in range(side) for x in range(side))
    faces = []
    for y in range(side - 1):
        for x in range(side - 1):
            a = y * side + x
            faces.append(struct.pack('<4H', a, a + 1, a + side, 7))
            faces.append(struct.pack('<4H', a + 1, a + side + 1, a + side, 7))
    count = side * side
    mesh = chunk(0x4100, kids=[
        chunk(0x4110, struct.pack('<H', count) + points),
        chunk(0x4140, struct.pack('<H', count) + uvs),
        chunk(0x4120, struct.pack('<H', len(faces)) + b''.join(faces),
              [chunk(0x4130, b'GRID\0' + struct.pack('<H', len(faces)) +
                     struct.pack('<%dH' % len(faces), *range(len(faces))))])])
    return chunk(0x4000, name.encode('latin-1') + b'\0', [mesh]), len(faces)

# --- the animated part -------------------------------------------------------

def turn(axis, angle):
    """The file's turn (clockwise about the axis seen from its tip) as a quaternion x, y, z, w."""
    n = math.sqrt(sum(a * a for a in axis))
    s = math.sin(-angle / 2) / n
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(-angle / 2))

def rotate(q, v):
    x, y, z, w = q
    t = (2 * (y * v[2] - z * v[1]), 2 * (z * v[0] - x * v[2]), 2 * (x * v[1] - y * v[0]))
    c = (y * t[2] - z * t[1], z * t[0] - x * t[2], x * t[1] - y * t[0])
    return tuple(v[i] + w * t[i] + c[i] for i in range(3))

def add(a, b):
    return tuple(a[i] + b[i] for i in range(3))

def track(tag, keys, bits=0):
    """keys: (frame, {'t','c','b','to','from'}, values)"""
    out = struct.pack('<hIII', bits, 0, 0, len(keys))
    for frame, params, values in keys:
        flags, floats = 0, b''
        for bit, name in ((1, 't'), (2, 'c'), (4, 'b'), (8, 'to'), (16, 'from')):
            if name in params:
                flags |= bit
                floats += struct.pack('<f', params[name])
        out += struct.pack('<Ih', frame, flags) + floats + struct.pack('<%df' % len(values), *values)
    return chunk(tag, out)

def morph_track(keys):
    """keys: (frame, object name): from each frame the node takes that object's shape."""
    out = struct.pack('<hIII', 0, 0, 0, len(keys))
    for frame, name in keys:
        out += struct.pack('<Ih', frame, 0) + name.encode() + b'\0'
    return chunk(0xB026, out)

def box(name, size, material):
    """A box of the given half-sizes about its own origin, and its faces."""
    sx, sy, sz = size
    corners = [(x, y, z) for z in (-sz, sz) for y in (-sy, sy) for x in (-sx, sx)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    faces = [f for a, b, c, d in quads for f in ((a, b, c), (a, c, d))]
    return corners, faces

def mesh_object(name, local_points, faces, material, place):
    """place: (rotation quaternion, origin) of the object's own space at frame 0."""
    q, origin = place
    points = [add(rotate(q, p), origin) for p in local_points]
    axes = [rotate(q, a) for a in ((1, 0, 0), (0, 1, 0), (0, 0, 1))]
    face_bytes = b''.join(struct.pack('<4H', *f, 7) for f in faces)
    mesh = chunk(0x4100, kids=[
        chunk(0x4110, struct.pack('<H', len(points)) + b''.join(struct.pack('<3f', *p) for p in points)),
        chunk(0x4160, struct.pack('<12f', *[c for a in axes for c in a], *origin)),
        chunk(0x4120, struct.pack('<H', len(faces)) + face_bytes,
              [chunk(0x4130, material + b'\0' + struct.pack('<H', len(faces)) +
                     struct.pack('<%dH' % len(faces), *range(len(faces))))])])
    return chunk(0x4000, name.encode() + b'\0', [mesh])

def node(tag, number, name, parent, kids, instance=None, flags=0):
    parts = [chunk(0xB030, struct.pack('<H', number)),
             chunk(0xB010, name.encode() + b'\0' + struct.pack('<hhH', flags, 0, parent))]
    if instance:
        parts.append(chunk(0xB011, instance.encode() + b'\0'))
    return chunk(tag, kids=parts + kids)

NONE = 0xFFFF

def animated_scene():
    """Objects and keyframe nodes of the animated scene: (objects, nodes)."""
    base_turn = 0.5  # BASE stands turned at frame 0
    q_base = turn((0, 0, 1), base_turn)
    base_pos, base_pivot = (0.0, 0.0, 0.0), (0.0, 0.0, -5.0)
    dummy_pos = (0.0, 0.0, 10.0)
    arm_pos, arm_pivot = (0.0, 0.0, 2.0), (-8.0, 0.0, 0.0)
    hand_pos, hand_pivot = (16.0, 0.0, 0.0), (0.0, 0.0, 0.0)
    # Where each object's own space lies at frame 0: its chain of keys of frame
    # 0 (rotations only at BASE), less its pivot.
    def placed(chain_pos, pivot):
        local = add(chain_pos, tuple(-p for p in pivot))
        return q_base, add(base_pos, rotate(q_base, local))
    base_place = (q_base, add(base_pos, rotate(q_base, tuple(-p for p in base_pivot))))
    arm_chain = add(dummy_pos, arm_pos)
    arm_place = placed(arm_chain, arm_pivot)
    hand_place = placed(add(arm_chain, hand_pos), hand_pivot)
    objects = [
        mesh_object('BASE', *box('BASE', (6, 6, 5), b''), b'STONE', base_place),
        mesh_object('ARM', *box('ARM', (8, 1.5, 1.5), b''), b'PAINT', arm_place),
        mesh_object('HAND', *box('HAND', (2, 2, 2), b''), b'PAINT', hand_place),
        # BLOB morphs into the shape of BLOB2 (as many points) and back.
        mesh_object('BLOB', *box('BLOB', (2, 2, 2), b''), b'STONE', ((0, 0, 0, 1), (-20.0, 0.0, 2.0))),
        mesh_object('BLOB2', *box('BLOB2', (4, 1, 3), b''), b'STONE', ((0, 0, 0, 1), (-20.0, 30.0, 3.0))),
        chunk(0x4000, b'CAM\0', [chunk(0x4700, struct.pack('<8f', 60, -80, 40, 0, 0, 10, 0, 80))]),
        chunk(0x4000, b'SUN\0', [chunk(0x4600, struct.pack('<3f', -40, -40, 60),
                                       [chunk(0x0010, struct.pack('<3f', 1, 0.9, 0.8)),
                                        chunk(0x465B, struct.pack('<f', 0.8))])]),
        chunk(0x4000, b'SPOT\0', [chunk(0x4600, struct.pack('<3f', 30, 30, 50),
                                        [chunk(0x0010, struct.pack('<3f', 0.2, 0.7, 1)),
                                         chunk(0x4610, struct.pack('<5f', 0, 0, 0, 30, 45))])]),
    ]
    one = lambda frame, *v: (frame, {}, v)
    nodes = [
        node(0xB002, 0, 'BASE', NONE, [
            chunk(0xB013, struct.pack('<3f', *base_pivot)),
            track(0xB020, [one(0, *base_pos), (45, {'t': 0.5, 'c': 0.2}, (10, 5, 0)), one(90, 0, 0, 0)]),
            track(0xB021, [one(0, base_turn, 0, 0, 1), (60, {'b': 0.3}, (4.0, 0, 0, 1)),
                           (90, {'to': 0.5}, (0.5, 1, 0, 0))]),
            track(0xB022, [one(0, 1, 1, 1), (90, {'from': 0.3, 'to': 0.4}, (1.5, 1.5, 1))])]),
        node(0xB002, 1, '$$$DUMMY', 0, [
            # Straight short turns up to frame 45 (played by their keys), eased after it.
            track(0xB020, [one(0, *dummy_pos)]),
            track(0xB021, [one(0, 0, 0, 0, 1), (45, {'c': -1}, (1.0, 0, 0, 1)),
                           (90, {'to': 0.4}, (0.5, 1, 0, 0))]),
            track(0xB022, [one(0, 1, 1, 1)])], instance='JOINT'),
        node(0xB002, 2, 'ARM', 1, [
            chunk(0xB013, struct.pack('<3f', *arm_pivot)),
            track(0xB020, [one(0, *arm_pos)]),
            track(0xB021, [one(0, 0, 0, 1, 0), (30, {'c': -0.5}, (0.8, 0, 1, 0)),
                           (90, {'from': 0.5}, (-1.6, 0, 1, 0))]),
            track(0xB022, [one(0, 1, 1, 1)])]),
        node(0xB002, 3, 'HAND', 2, [
            chunk(0xB013, struct.pack('<3f', *hand_pivot)),
            track(0xB020, [one(0, *hand_pos), (50, {'t': -0.3, 'b': -0.4, 'from': 0.3}, (18, 0, 3)),
                           one(90, 16, 0, 0)]),
            track(0xB021, [one(0, 0, 1, 0, 0), (90, {}, (7.0, 1, 0, 0))]),
            track(0xB022, [one(0, 1, 1, 1), (45, {}, (0.5, 0.5, 0.5)), one(90, 1, 1, 1)]),
            track(0xB029, [one(20), one(40)])], flags=0x0800),
        node(0xB002, 4, 'HAND', 0, [
            chunk(0xB013, struct.pack('<3f', 1, 0, 0)),
            track(0xB020, [one(0, 0, 0, 14), one(90, 0, 0, 20)]),
            track(0xB021, [one(0, 0, 0, 0, 1)]), track(0xB022, [one(0, 1, 1, 1)])], instance='SPARE'),
        node(0xB003, 5, 'CAM', NONE, [
            track(0xB020, [one(0, 60, -80, 40), (90, {'to': 0.3}, (-60, -80, 30))]),
            track(0xB023, [one(0, 30), one(90, 24)]),
            track(0xB024, [one(0, 0), one(90, 10)])]),
        node(0xB004, 6, 'CAM', NONE, [track(0xB020, [one(0, 0, 0, 10), one(90, 5, 0, 15)])]),
        node(0xB005, 7, 'SUN', NONE, [
            track(0xB020, [one(0, -40, -40, 60)]), track(0xB025, [one(0, 1, 0.9, 0.8), one(90, 1, 0.5, 0.3)])]),
        node(0xB007, 8, 'SPOT', NONE, [
            track(0xB020, [one(0, 30, 30, 50), one(90, -30, 30, 50)]),
            # A colour that overshoots 1 between its keys: sampled and limited.
            track(0xB025, [one(0, 0.2, 0.7, 1), one(45, 0.9, 0.7, 0.9), one(90, 1, 0.7, 1)]),
            track(0xB027, [one(0, 30), one(90, 20)]), track(0xB028, [one(0, 45), one(90, 35)])]),
        node(0xB006, 9, 'SPOT', NONE, [track(0xB020, [one(0, 0, 0, 0)])]),
        node(0xB002, 10, 'BLOB', NONE, [
            track(0xB020, [one(0, -20, 0, 2)]), track(0xB021, [one(0, 0, 0, 0, 1)]),
            track(0xB022, [one(0, 1, 1, 1)]),
            morph_track([(0, 'BLOB'), (45, 'BLOB2'), (90, 'BLOB')])]),
    ]
    return objects, nodes

def main():
    args = [a for a in sys.argv[1:] if a != '--keyframes']
    keyframed = '--keyframes' in sys.argv[1:]
    if len(args) != 2:
        sys.exit(__doc__.split('usage: ')[1])
    triangles, out = int(args[0]), args[1]
    side = 180  # 32,400 points and 64,082 triangles a mesh
    objects, made = [], 0
    while made < triangles:
        mesh, count = grid_mesh('GRID%03d' % len(objects), side)
        objects.append(mesh)
        made += count
    nodes = [chunk(0xB002, kids=[chunk(0xB030, struct.pack('<H', i)),
                                 chunk(0xB010, b'GRID%03d\0' % i + struct.pack('<3H', 0, 0, 0xFFFF))])
             for i in range(len(objects))]
    if keyframed:
        more_objects, more_nodes = animated_scene()
        # The animated nodes are numbered after the grids'; their parents too.
        shift = len(objects)
        nodes += [renumbered(n, shift) for n in more_nodes]
        objects += more_objects
    keyframes = chunk(0xB000, kids=[chunk(0xB00A, struct.pack('<H', 5) + b'SCENE\0' + struct.pack('<I', 100)),
                                    chunk(0xB008, struct.pack('<2i', FIRST, LAST if keyframed else 100)),
                                    chunk(0xB009, struct.pack('<i', 0))] + nodes)
    def material(name, rgb):
        return chunk(0xAFFF, kids=[chunk(0xA000, name + b'\0'),
                                   chunk(0xA020, kids=[chunk(0x0011, bytes(rgb))])])
    materials = [material(b'GRID', (200, 200, 200))]
    if keyframed:
        materials += [material(b'STONE', (90, 110, 160)), material(b'PAINT', (230, 120, 30))]
    scene = chunk(0x3D3D, kids=[chunk(0x3D3E, struct.pack('<I', 3))] + materials + [
                                chunk(0x0100, struct.pack('<f', 1.0))] + objects)
    with open(out, 'wb') as f:
        f.write(chunk(0x4D4D, kids=[chunk(0x0002, struct.pack('<I', 3)), scene, keyframes]))

def renumbered(node_chunk, shift):
    """A node chunk with its number and parent number moved up by `shift`."""
    data = bytearray(node_chunk)
    at = 6
    while at < len(data):
        tag, length = struct.unpack_from('<HI', data, at)
        if tag == 0xB030:
            struct.pack_into('<H', data, at + 6, struct.unpack_from('<H', data, at + 6)[0] + shift)
        elif tag == 0xB010:
            end = data.index(0, at + 6)
            parent = struct.unpack_from('<H', data, end + 5)[0]
            if parent != NONE:
                struct.pack_into('<H', data, end + 5, parent + shift)
        at += length
    return bytes(data)

main()
