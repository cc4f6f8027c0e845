#!/usr/bin/env python3
"""Writes a scene file of about T triangles for measuring speed: grid meshes of
up to 64,082 triangles each (a mesh counts its points and faces in 16 bits),
with texture coordinates, under one scene block.
usage: genscene.py TRIANGLES OUT"""
import struct, sys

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
        chunk(0x4120, struct.pack('<H', len(faces)) + b''.join(faces))])
    return chunk(0x4000, name.encode('latin-1') + b'\0', [mesh]), len(faces)

def main():
    triangles, out = int(sys.argv[1]), sys.argv[2]
    side = 180  # 32,400 points and 64,082 triangles a mesh
    objects, made = [], 0
    while made < triangles:
        mesh, count = grid_mesh('GRID%03d' % len(objects), side)
        objects.append(mesh)
        made += count
    scene = chunk(0x3D3D, kids=[chunk(0x3D3E, struct.pack('<I', 3)),
                                chunk(0x0100, struct.pack('<f', 1.0))] + objects)
    with open(out, 'wb') as f:
        f.write(chunk(0x4D4D, kids=[chunk(0x0002, struct.pack('<I', 3)), scene]))

main()
