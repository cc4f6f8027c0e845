#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Seeds are the repository's sample files (every file in examples/ that starts
with a root tag), each of their top-level parts alone, and a few small files
built here that reach record kinds and paths the samples leave out. Run it
again after the samples change; it rewrites the seeds it makes and keeps every
other file, such as the regression-* inputs that once crashed a target.

    python3 fuzz/make_corpus.py
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parent / "examples"
CORPUS = HERE / "corpus"
ROOT_TAGS = (0x3DAA, 0x4D4D, 0xC23D)


def chunk(tag, *parts):
    body = b"".join(parts)
    return struct.pack("<HI", tag, len(body) + 6) + body


def text(s):
    return s.encode("ascii") + b"\0"


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def f32(v):
    return struct.pack("<f", v)


def children(data, start, end):
    """The (tag, bytes) of the chunks from start to end, stopping at damage."""
    out = []
    at = start
    while at + 6 <= end:
        tag, length = struct.unpack_from("<HI", data, at)
        if length < 6 or at + length > end:
            break
        out.append((tag, data[at:at + length]))
        at += length
    return out


def sample_files():
    if not EXAMPLES.is_dir():
        return []
    files = []
    for path in sorted(EXAMPLES.iterdir()):
        data = path.read_bytes() if path.is_file() else b""
        if len(data) >= 6 and struct.unpack_from("<H", data)[0] in ROOT_TAGS:
            files.append((path.name, data))
    return files


def parts_of(name, data):
    """Each top-level part of a sample alone under its root; for a scene's
    SCENE_DATA, each of its children alone under SCENE_DATA."""
    root = struct.unpack_from("<H", data)[0]
    seeds = {}
    for i, (tag, part) in enumerate(children(data, 6, len(data))):
        seeds[f"{name}.part{i:02d}"] = chunk(root, part)
        if tag == 0x3D3D:
            for j, (_, inner) in enumerate(children(part, 6, len(part))):
                seeds[f"{name}.part{i:02d}.{j:02d}"] = chunk(root, chunk(0x3D3D, inner))
    return seeds


def built_materials():
    name = chunk(0xA000, text("SEED"))
    colour = chunk(0xA020, chunk(0x0011, bytes([200, 100, 50])), chunk(0x0012, bytes([1, 2, 3])))
    percent = chunk(0xA040, chunk(0x0030, u16(40)), chunk(0x0031, f32(0.5)))
    bitmap = chunk(0xA200, chunk(0x0030, u16(75)), chunk(0xA300, text("WOOD.GIF")),
                   chunk(0xA351, u16(0x0251)), chunk(0xA354, f32(2.0)),
                   chunk(0xA360, bytes([9, 8, 7])))
    bump = chunk(0xA230, chunk(0x0030, u16(50)), chunk(0xA300, text("NOISE.SXP")),
                 chunk(0xA252, u16(30)))
    procedural = chunk(0xA324, bytes(range(16)))
    reflection = chunk(0xA310, bytes([1, 2]), u16(0x19), u32(200), u32(2))
    flags = b"".join(chunk(t) for t in (0xA081, 0xA083, 0xA08A, 0xA08C, 0xA085, 0xA240))
    full = chunk(0xAFFF, name, colour, percent, bitmap, bump, procedural, reflection, flags,
                 chunk(0xA100, u16(2)), chunk(0xA087, f32(1.5)))
    return {
        "built.full-entry": chunk(0x3DAA, full),
        "built.two-entries": chunk(0x3DAA, chunk(0xAFFF, name), chunk(0xAFFF, name, colour)),
        "built.scene-material": chunk(0x4D4D, chunk(0x3D3D, full)),
    }


def built_records():
    mesh = chunk(0x4000, text("BOX"),
                 chunk(0x4100, chunk(0x4110, u16(1), f32(1), f32(2), f32(3)),
                       chunk(0x4120, u16(1), u16(0), u16(0), u16(0), u16(7),
                             chunk(0x4130, text("SEED"), u16(1), u16(0))),
                       chunk(0x4140, u16(1), f32(0.5), f32(0.5)), chunk(0x4150, u32(1)),
                       chunk(0x4160, bytes(48))))
    track = chunk(0xB020, u16(0), u32(0), u32(0), u32(2),
                  u32(0), u16(0x05), f32(1), f32(2), f32(0), f32(0), f32(0),
                  u32(5), u16(0), f32(1), f32(1), f32(1))
    nodes = chunk(0xB000, chunk(0xB00A, u16(5), text("SEED"), u32(100)),
                  chunk(0xB002, chunk(0xB030, u16(0)),
                        chunk(0xB010, text("PARENT"), u16(0), u16(0), u16(0xFFFF)),
                        chunk(0xB011, text("ONE"))),
                  chunk(0xB002, chunk(0xB030, u16(1)),
                        chunk(0xB010, text("CHILD"), u16(0), u16(0), u16(0)), track))
    extended = chunk(0x8000, chunk(0x8001, chunk(0x8002, text("KEY")), chunk(0x8003, text("V"))))
    return {"built.records": chunk(0x4D4D, chunk(0x3D3D, mesh, extended), nodes)}


WINDOW = 64 * 1024


def entries_of(data):
    """The material entries of a library, whole."""
    return [part for tag, part in children(data, 6, len(data)) if tag == 0xAFFF]


def pad_entry(size):
    """A material entry of exactly `size` bytes (at least 30): a name and
    flag chunks, the last of which takes the odd bytes as its data."""
    name = chunk(0xA000, text("PAD"))
    flags = b""
    left = size - 6 - len(name)
    while left >= 12:
        flags += chunk(0xA081)
        left -= 6
    return chunk(0xAFFF, name, flags, chunk(0xA083, bytes(left - 6)))


def across_the_window(samples):
    """Libraries of a few hundred materials (the sample's entries over and
    over), larger than the reading window and each shifted so that another
    part of an entry lies on the window's edge: an entry's header, its
    first byte, the middle of a map's file name. Reading them refills the
    window in the middle of a chunk."""
    library = next((data for name, data in samples if name.endswith(".mli")), None)
    if library is None:
        return {}
    entries = entries_of(library) * 40
    body = b"".join(entries)
    # Where the entry nearest below the edge starts, with no padding.
    starts, at = [], 6 + 30
    for entry in entries:
        starts.append(at)
        at += len(entry)
    below = max(start for start in starts if start <= WINDOW - 60)
    seeds = {}
    for label, place in (("header", WINDOW - 3), ("entry", WINDOW), ("name", WINDOW - 40)):
        shift = place - below
        seeds[f"built.window-edge-{label}"] = chunk(0x3DAA, pad_entry(30 + shift), body)
    return seeds


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for stale in folder.iterdir():
        if not stale.name.startswith("regression-"):
            stale.unlink()
    for name, data in sorted(seeds.items()):
        (folder / name).write_bytes(data)


def main():
    samples = sample_files()
    material_seeds = dict(built_materials())
    record_seeds = dict(built_records())
    for name, data in samples:
        material_seeds[name] = data
        record_seeds[name] = data
        parts = parts_of(name, data)
        if struct.unpack_from("<H", data)[0] == 0x3DAA:
            material_seeds.update(parts)
        else:
            record_seeds.update(parts)
    large = across_the_window(samples)
    material_seeds.update(large)
    record_seeds.update(large)
    write("fuzz_materials", material_seeds)
    write("fuzz_records", record_seeds)
    write("fuzz_check", material_seeds)
    # An import is slow beside the others: a few whole libraries suffice,
    # and one library across the window.
    whole = {k: v for k, v in material_seeds.items() if "part" not in k and "window" not in k}
    whole["built.window-edge-name"] = large["built.window-edge-name"]
    for target in ("fuzz_import", "fuzz_export", "fuzz_page"):
        write(target, whole)


if __name__ == "__main__":
    main()
