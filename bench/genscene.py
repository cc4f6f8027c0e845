#!/usr/bin/env python3
"""Writes a scene file of about T triangles for measuring speed: grid meshes of
up to 64,082 triangles each (a mesh counts its points and faces in 16 bits),
with texture coordinates and one material, under one scene block, and a
keyframe node for each mesh so that an import places it in the scene.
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
        chunk(0x4120, struct.pack('<H', len(faces)) + b''.join(faces),
              [chunk(0x4130, b'GRID\0' + struct.pack('<H', len(faces)) +
                     struct.pack('<%dH' % len(faces), *range(len(faces))))])])
    return chunk(0x4000, name.encode('latin-1') + b'\0', [mesh]), len(faces)

def main():
    triangles, out = int(sys.argv[1]), sys.argv[2]
    side = 180  # 32,400 points and 64,082 triangles a mesh
    objects, made = [], 0
    while made < triangles:
        mesh, count = grid_mesh('GRID%03d' % len(objects), side)
        objects.append(mesh)
        made += count
    nodes = [chunk(0xB002, kids=[chunk(0xB030, struct.pack('<H', i)),
                                 chunk(0xB010, b'GRID%03d\0' % i + struct.pack('<3H', 0, 0, 0xFFFF))])
             for i in range(len(objects))]
    keyframes = chunk(0xB000, kids=[chunk(0xB00A, struct.pack('<H', 5) + b'SCENE\0' + struct.pack('<I', 100)),
                                    chunk(0xB008, struct.pack('<2i', 0, 100)),
                                    chunk(0xB009, struct.pack('<i', 0))] + nodes)
    material = chunk(0xAFFF, kids=[chunk(0xA000, b'GRID\0'),
                                   chunk(0xA020, kids=[chunk(0x0011, bytes([200, 200, 200]))])])
    scene = chunk(0x3D3D, kids=[chunk(0x3D3E, struct.pack('<I', 3)), material,
                                chunk(0x0100, struct.pack('<f', 1.0))] + objects)
    with open(out, 'wb') as f:
        f.write(chunk(0x4D4D, kids=[chunk(0x0002, struct.pack('<I', 3)), scene, keyframes]))

main()
