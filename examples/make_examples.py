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
        if args.check:
            current = target.read_bytes() if target.exists() else None
            if current != data:
                print(f"make_examples: {target} differs from {path.name}", file=sys.stderr)
                status = 1
            continue
        target.write_bytes(data)
        print(f"{target}: {len(data)} bytes")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
