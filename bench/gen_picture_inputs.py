#!/usr/bin/env python3
"""Writes the inputs of bench/picture_bounds.sh:
  library N OUT   a library of N materials, each with its own name and
                  colours and a texture map whose file is missing (so
                  that every material warns)
  fan N OUT       a scene file of one mesh of N triangles that all share
                  point 0 and smoothing group 1, around a rim of 20,000
                  points (faces name points 0 to 32,767)
usage: gen_picture_inputs.py library|fan N OUT"""
import struct
import sys


def chunk(tag, data=b"", kids=()):
    body = data + b"".join(kids)
    return struct.pack("<HI", tag, 6 + len(body)) + body


def colour(tag, rgb):
    return chunk(tag, kids=[chunk(0x0011, bytes(rgb))])


def percent(tag, value):
    return chunk(tag, kids=[chunk(0x0030, struct.pack("<H", value))])


def library(count):
    entries = []
    for i in range(count):
        name = b"MAT%05d\0" % i
        texture = chunk(0xA200, kids=[chunk(0x0030, struct.pack("<H", 60)),
                                      chunk(0xA300, b"M%06d.GIF\0" % i)])
        entries.append(chunk(0xAFFF, kids=[
            chunk(0xA000, name),
            colour(0xA010, (i % 256, 40, 40)),
            colour(0xA020, (200, i * 7 % 256, 90)),
            colour(0xA030, (250, 250, 250)),
            percent(0xA040, 30 + i % 50), percent(0xA041, 60),
            chunk(0xA100, struct.pack("<H", 3)), texture]))
    return chunk(0x3DAA, kids=entries)


def fan(triangles, rim=20000):
    if triangles > 0xFFFF:
        raise SystemExit("fan: at most 65,535 triangles")
    count = rim + 1
    points = [struct.pack("<3f", 0.0, 0.0, 0.0)]
    for i in range(rim):
        # Not on one plane, so that the faces' normals differ.
        points.append(struct.pack("<3f", float(i % 360), float(i // 360), float(i % 7) * 0.1))
    faces = b"".join(struct.pack("<4H", 0, i % rim + 1, (i + 1) % rim + 1, 7)
                     for i in range(triangles))
    mesh = chunk(0x4100, kids=[
        chunk(0x4110, struct.pack("<H", count) + b"".join(points)),
        chunk(0x4120, struct.pack("<H", triangles) + faces,
              [chunk(0x4150, struct.pack("<%dI" % triangles, *([1] * triangles)))])])
    scene = chunk(0x3D3D, kids=[chunk(0x3D3E, struct.pack("<I", 3)),
                                chunk(0x4000, b"FAN\0", [mesh])])
    return chunk(0x4D4D, kids=[chunk(0x0002, struct.pack("<I", 3)), scene])


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("library", "fan"):
        raise SystemExit(__doc__)
    make = library if sys.argv[1] == "library" else fan
    with open(sys.argv[3], "wb") as out:
        out.write(make(int(sys.argv[2])))


main()
