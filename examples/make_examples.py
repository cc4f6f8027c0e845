#!/usr/bin/env python3
"""Turns the chunk-file descriptions examples/*.json into the binary files
they describe, computing every chunk length.

Description format (one JSON object per file):

    {"output": "sample.mli",          file written next to the description
     "note": "...",                   free text, ignored (allowed on any object)
     "chunks": [CHUNK, ...]}          top-level chunks, one after another

    CHUNK  = {"tag": "0x3DAA",        16-bit tag, hexadecimal text or number
              "data": [FIELD, ...],   data bytes in front of the sub-chunks (optional)
              "children": [CHUNK, ...]}   sub-chunks (optional)

    FIELD  = {"u8": N} {"i8": N} {"u16": N} {"i16": N} {"u32": N} {"i32": N} {"f32": X}
                                      little-endian numbers; a list writes several
             {"str": "TEXT"}          the text and its zero byte
             {"fixstr": "TEXT", "width": W}   the text, zero-padded to W bytes
             {"hex": "00 1f a0"}      raw bytes
             {"fill": N, "count": C}  C bytes of value N

A chunk's length is its 6 header bytes plus its data and sub-chunks.

Besides the chunk files, the script makes the small texture images that the
sample library's maps name (TEXTURES below): GIF images with a two-colour
pattern, and one baseline JPEG whose 8 x 8 blocks are each of one grey.

Usage: make_examples.py [--check] [--out DIR] [DESCRIPTION.json ...]
  default   writes every examples/*.json output next to its description
  --out     writes into DIR instead
  --check   writes nothing; exits 1 when a file differs from its description
"""

import argparse
import json
import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent

NUMBER_FORMATS = {
    "u8": ("<B", 0, 0xFF),
    "i8": ("<b", -0x80, 0x7F),
    "u16": ("<H", 0, 0xFFFF),
    "i16": ("<h", -0x8000, 0x7FFF),
    "u32": ("<I", 0, 0xFFFFFFFF),
    "i32": ("<i", -0x80000000, 0x7FFFFFFF),
}


class DescriptionError(Exception):
    pass


def check_keys(obj, allowed, where):
    if not isinstance(obj, dict):
        raise DescriptionError(f"{where}: expected an object")
    unknown = set(obj) - set(allowed) - {"note"}
    if unknown:
        raise DescriptionError(f"{where}: unknown keys {sorted(unknown)}")


def as_list(value):
    return value if isinstance(value, list) else [value]


def encode_number(kind, value, where):
    if kind == "f32":
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise DescriptionError(f"{where}: f32 needs a number")
        return struct.pack("<f", value)
    fmt, low, high = NUMBER_FORMATS[kind]
    if isinstance(value, bool) or not isinstance(value, int) or not low <= value <= high:
        raise DescriptionError(f"{where}: {kind} out of range: {value!r}")
    return struct.pack(fmt, value)


def encode_text(text, where):
    if not isinstance(text, str):
        raise DescriptionError(f"{where}: text expected")
    raw = text.encode("latin-1")
    if b"\0" in raw:
        raise DescriptionError(f"{where}: text holds a zero byte")
    return raw


def encode_field(field, where):
    if not isinstance(field, dict):
        raise DescriptionError(f"{where}: expected an object")
    kinds = [k for k in field if k != "note"]
    kind = kinds[0] if kinds else None
    if kind in NUMBER_FORMATS or kind == "f32":
        check_keys(field, [kind], where)
        return b"".join(encode_number(kind, v, where) for v in as_list(field[kind]))
    if kind == "str":
        check_keys(field, ["str"], where)
        return encode_text(field["str"], where) + b"\0"
    if kind in ("fixstr", "width"):
        check_keys(field, ["fixstr", "width"], where)
        raw = encode_text(field.get("fixstr"), where) + b"\0"
        width = field.get("width")
        if not isinstance(width, int) or width < len(raw):
            raise DescriptionError(f"{where}: width must hold the text and its zero byte")
        return raw.ljust(width, b"\0")
    if kind == "hex":
        check_keys(field, ["hex"], where)
        try:
            return bytes.fromhex(field["hex"])
        except (TypeError, ValueError) as error:
            raise DescriptionError(f"{where}: bad hex: {error}") from None
    if kind in ("fill", "count"):
        check_keys(field, ["fill", "count"], where)
        value, count = field.get("fill"), field.get("count")
        if not isinstance(count, int) or count < 0:
            raise DescriptionError(f"{where}: count must be a whole number")
        return encode_number("u8", value, where) * count
    raise DescriptionError(f"{where}: unknown field {kind!r}")


def parse_tag(value, where):
    try:
        tag = int(value, 16) if isinstance(value, str) else int(value)
    except (TypeError, ValueError):
        raise DescriptionError(f"{where}: bad tag {value!r}") from None
    if not 0 <= tag <= 0xFFFF:
        raise DescriptionError(f"{where}: tag out of range")
    return tag


def encode_chunk(chunk, where):
    check_keys(chunk, ["tag", "data", "children"], where)
    tag = parse_tag(chunk.get("tag"), where)
    where = f"{where}[0x{tag:04X}]"
    body = b"".join(
        encode_field(f, f"{where}.data[{i}]") for i, f in enumerate(chunk.get("data", []))
    )
    body += b"".join(
        encode_chunk(c, f"{where}/{i}") for i, c in enumerate(chunk.get("children", []))
    )
    length = 6 + len(body)
    if length > 0xFFFFFFFF:
        raise DescriptionError(f"{where}: chunk too long")
    return struct.pack("<HI", tag, length) + body


def build(description_path):
    with open(description_path, encoding="utf-8") as handle:
        description = json.load(handle)
    where = description_path.name
    check_keys(description, ["output", "chunks"], where)
    output = description.get("output")
    if not isinstance(output, str) or pathlib.PurePath(output).name != output:
        raise DescriptionError(f"{where}: output must be a plain file name")
    data = b"".join(
        encode_chunk(c, f"{where}:{i}") for i, c in enumerate(description.get("chunks", []))
    )
    return output, data


# name: (width, height, colour A, colour B, pattern)
TEXTURES = {
    "OAK_FLR.GIF": (16, 16, (180, 120, 60), (120, 75, 35), "stripes"),
    "OAK_BMP.GIF": (16, 16, (200, 200, 200), (60, 60, 60), "stripes"),
    "LEADING.GIF": (16, 16, (40, 40, 45), (220, 230, 255), "grid"),
    "LEADMASK.GIF": (16, 16, (255, 255, 255), (0, 0, 0), "grid"),
    "BRICK.GIF": (16, 16, (170, 60, 40), (210, 200, 190), "bricks"),
    "BRKMASK.GIF": (16, 16, (255, 255, 255), (0, 0, 0), "bricks"),
    "GRIME.GIF": (16, 16, (90, 80, 60), (150, 140, 120), "checker"),
    "GRIMEMSK.GIF": (16, 16, (255, 255, 255), (0, 0, 0), "checker"),
    "POLISH.GIF": (16, 16, (230, 230, 230), (100, 100, 100), "checker"),
    "SPECKLE.GIF": (16, 16, (255, 255, 255), (30, 30, 30), "dots"),
    "SPECMASK.GIF": (16, 16, (255, 255, 255), (0, 0, 0), "dots"),
    "GLOWLINE.GIF": (16, 16, (0, 0, 0), (80, 255, 120), "grid"),
}
JPEG_TEXTURES = {"CHROMIC.JPG": (16, 16, [[40, 200], [160, 90]])}


def pattern_index(pattern, x, y):
    if pattern == "stripes":
        return (x // 2) % 2
    if pattern == "grid":
        return 1 if x % 8 == 0 or y % 8 == 0 else 0
    if pattern == "bricks":
        shift = 4 if (y // 4) % 2 else 0
        return 1 if y % 4 == 0 or (x + shift) % 8 == 0 else 0
    if pattern == "dots":
        return 1 if x % 4 == 1 and y % 4 == 1 else 0
    return ((x // 4) + (y // 4)) % 2  # checker


def encode_gif(width, height, colour_a, colour_b, pattern):
    """A GIF with a 4-colour palette and LZW codes that never outgrow 3 bits:
    a clear code every few pixels keeps the decoder's table small."""
    palette = bytes(colour_a) + bytes(colour_b) + bytes(6)
    head = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + palette
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    clear, end, min_size = 4, 5, 2
    codes = []
    pixels = [pattern_index(pattern, x, y) for y in range(height) for x in range(width)]
    for i, pixel in enumerate(pixels):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(pixel)
    codes.append(end)
    bits, count, packed = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            packed.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        packed.append(bits & 0xFF)
    blocks = b"".join(
        bytes([len(packed[i:i + 255])]) + bytes(packed[i:i + 255]) for i in range(0, len(packed), 255)
    )
    return head + image + bytes([min_size]) + blocks + b"\0;"


# Standard luminance DC table; the AC table holds only end-of-block.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))


def huffman_codes(bits, values):
    codes, code, k = {}, 0, 0
    for length, n in enumerate(bits, start=1):
        for _ in range(n):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def encode_jpeg(width, height, greys):
    """A baseline greyscale JPEG whose 8 x 8 blocks each hold one grey, so
    that every block is its DC coefficient and an end-of-block."""
    def segment(marker, payload):
        return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload
    out = b"\xff\xd8"
    out += segment(0xDB, b"\x00" + bytes([1] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    out += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALUES))
    out += segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    out += segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    dc = huffman_codes(DC_BITS, DC_VALUES)
    bits = []
    previous = 0
    for by in range(height // 8):
        for bx in range(width // 8):
            value = 8 * (greys[by][bx] - 128)
            diff, previous = value - previous, value
            size = abs(diff).bit_length()
            code, length = dc[size]
            bits += [(code >> (length - 1 - i)) & 1 for i in range(length)]
            extra = diff if diff >= 0 else diff - 1
            bits += [(extra >> (size - 1 - i)) & 1 for i in range(size)]
            bits.append(0)  # end of block: the AC table's one code
    bits += [1] * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return out + bytes(data) + b"\xff\xd9"


def textures():
    for name, (width, height, a, b, pattern) in TEXTURES.items():
        yield name, encode_gif(width, height, a, b, pattern)
    for name, (width, height, greys) in JPEG_TEXTURES.items():
        yield name, encode_jpeg(width, height, greys)


def write_or_check(target, data, source, check):
    if check:
        current = target.read_bytes() if target.exists() else None
        if current != data:
            print(f"make_examples: {target} differs from {source}", file=sys.stderr)
            return 1
        return 0
    target.write_bytes(data)
    print(f"{target}: {len(data)} bytes")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--out", type=pathlib.Path)
    parser.add_argument("descriptions", nargs="*", type=pathlib.Path)
    args = parser.parse_args(argv)
    paths = args.descriptions or sorted(HERE.glob("*.json"))
    status = 0
    for path in paths:
        try:
            output, data = build(path)
        except (OSError, ValueError, DescriptionError) as error:
            print(f"make_examples: {error}", file=sys.stderr)
            return 2
        target = (args.out or path.parent) / output
        status |= write_or_check(target, data, path.name, args.check)
    if not args.descriptions:
        for name, data in textures():
            status |= write_or_check((args.out or HERE) / name, data, "its texture", args.check)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
