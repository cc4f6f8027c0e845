#!/usr/bin/env python3
"""Runs the Windows mli.exe (through Wine) and the Linux mli on the same
files and requires the same results: exit status, standard output and error
text, with the file paths aside, and the same bytes of every file written.
The inputs are generated libraries of 1 to N materials (their wedges show
any float that a build rounds differently), the examples and the fuzz
corpus. Every value is compared exactly but one: the sample sphere of an
export into the material editor has, where its coordinates cross zero,
the residue of the system's sine of pi and cosine of pi/2 (about 1e-16),
which the C libraries give differently (the 32-bit Windows runtime's x87
sine reduces its argument with a shorter pi). Floats of a .glb's binary
chunk below 1e-15 in magnitude on both builds are taken as equal. Exits 77
(skipped) when there is no Linux build to compare with."""

import argparse
import concurrent.futures
import json
import os
import struct
import subprocess
import sys
import tempfile

# Commands of one file each, and commands that take every file in one run
# (one JSON document a line, in the order of the arguments).
PER_FILE = [
    ["import", "{file}", "--json", "--into", "scene"],
    ["import", "{file}", "--json", "--into", "editor"],
]
BATCHED = [
    ["materials", "--json", "-q"],
    ["dump", "--json", "--data", "-q"],
    ["check", "--json", "-q"],
]
# Commands whose output is a file: its bytes are compared.
WRITING = [
    ["export", "{file}", "-o", "{out}.glb"],
    ["export", "{file}", "--into", "editor", "-o", "{out}.glb"],
    ["preview", "{file}", "-o", "{out}.png"],
]
SKIPPED = 77
# The zero crossings' residue of sine and cosine, on either build.
RESIDUE = 1e-15


def float_ranges(document, start):
    """Byte ranges of the binary chunk that hold float accessors."""
    views = document.get("bufferViews", [])
    for accessor in document.get("accessors", []):
        if accessor.get("componentType") == 5126 and "bufferView" in accessor:
            view = views[accessor["bufferView"]]
            begin = start + view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
            yield begin, start + view.get("byteOffset", 0) + view["byteLength"]


def same_glb(a, b):
    """The same document and binary chunk, but for residues of zero in
    float accessors."""
    if len(a) != len(b) or len(a) < 20:
        return a == b
    json_end = 20 + struct.unpack_from("<I", a, 12)[0]
    if a[:json_end + 8] != b[:json_end + 8]:
        return False
    floats = list(float_ranges(json.loads(a[20:json_end]), json_end + 8))
    for at in range(json_end + 8, len(a)):
        if a[at] == b[at]:
            continue
        word = at - (at - json_end) % 4
        if not any(begin <= word < end for begin, end in floats):
            return False
        x, y = struct.unpack_from("<f", a, word)[0], struct.unpack_from("<f", b, word)[0]
        if not (abs(x) < RESIDUE and abs(y) < RESIDUE):
            return False
    return True


def inputs(folders):
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                yield os.path.join(root, name)


def is_chunk_file(path):
    return os.path.splitext(path)[1].lower() in (".mli", ".scn", ".prj")


def generate(generator, count, folder):
    paths = []
    for n in range(1, count + 1):
        path = os.path.join(folder, "lib%d.mli" % n)
        subprocess.run([sys.executable, generator, str(n), path], check=True)
        paths.append(path)
    return paths


def run(program, command, replacements):
    args = list(program)
    for arg in command:
        for name, value in replacements.items():
            arg = arg.replace(name, value)
        args.append(arg)
    done = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


def without_paths(result, paths):
    """Exit status and texts, with every input path replaced."""
    status, out, err = result
    texts = []
    for raw in (out, err):
        text = raw.decode("utf-8", "replace")
        # Longest first: no path is cut by a shorter one it starts with.
        for path in sorted(paths, key=len, reverse=True):
            text = text.replace(path, "<file>")
        texts.append(text)
    return status, texts[0], texts[1]


def first_difference(a, b):
    lines_a, lines_b = a.splitlines(), b.splitlines()
    for number, (x, y) in enumerate(zip(lines_a, lines_b), 1):
        if x != y:
            return "line %d\n    linux:   %.300s\n    windows: %.300s" % (number, x, y)
    return "%d lines against %d" % (len(lines_a), len(lines_b))


def describe(command, expected, actual):
    what = []
    for name, a, b in zip(("exit status", "standard output", "error text"), expected, actual):
        if a == b:
            continue
        what.append("  %s differs: %s" % (name, first_difference(a, b) if isinstance(a, str)
                                          else "%r against %r" % (a, b)))
    return "mli %s\n%s" % (" ".join(command), "\n".join(what))


def compare_texts(linux, windows, command, paths):
    expected = without_paths(run([linux], command, {}), paths)
    actual = without_paths(run(windows, command, {}), paths)
    return None if expected == actual else describe(command, expected, actual)


def compare_files(linux, windows, command, path, work, number):
    outs = {}
    results = {}
    for name, program in (("linux", [linux]), ("windows", windows)):
        out = os.path.join(work, "%d-%s-%s" % (number, os.path.basename(path), name))
        results[name] = without_paths(run(program, command, {"{file}": path, "{out}": out}),
                                      [path, out])
        written = out + os.path.splitext(command[-1])[1]
        outs[name] = open(written, "rb").read() if os.path.exists(written) else None
    shown = [arg.replace("{file}", path) for arg in command]
    if results["linux"] != results["windows"]:
        return describe(shown, results["linux"], results["windows"])
    same = same_glb if command[-1].endswith(".glb") else bytes.__eq__
    if outs["linux"] is None or outs["windows"] is None or not same(outs["linux"], outs["windows"]):
        return "mli %s: the files written differ (%s and %s bytes)" % (
            " ".join(shown), *(len(outs[n]) if outs[n] is not None else "no" for n in outs))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True, help="the Linux build's mli")
    parser.add_argument("--windows", required=True, nargs="+",
                        help="the command that runs mli.exe (the emulator and the program)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--generator", required=True, help="the library generator (genlib.py)")
    parser.add_argument("--libraries", type=int, default=300,
                        help="generated libraries of 1 to this many materials")
    parser.add_argument("--examples", required=True,
                        help="folder of the examples, whose exports and previews are compared")
    parser.add_argument("--inputs", required=True, nargs="+", help="further folders of input files")
    options = parser.parse_args()
    if not os.access(options.linux, os.X_OK):
        print("no Linux mli at %s: build the sanitize preset to compare the builds"
              % options.linux)
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="mli-both-builds-") as work:
        libraries = generate(options.generator, options.libraries, work)
        examples = [p for p in inputs([options.examples]) if is_chunk_file(p)]
        files = libraries + list(inputs([options.examples] + options.inputs))
        checks = [(compare_texts, [cmd.replace("{file}", p) for cmd in command], [p])
                  for p in files for command in PER_FILE]
        # The libraries in one run, the other files in another, so that a
        # difference is easier to place.
        for group in (libraries, files[len(libraries):]):
            checks += [(compare_texts, command + group, group) for command in BATCHED]
        # The largest library's export shows its wedges in the file's bytes.
        written = [(p, command) for p in examples + libraries[12:13] + libraries[-1:]
                   for command in WRITING if command[0] == "export" or p in examples]
        written = [(number, *item) for number, item in enumerate(written)]

        def check(item):
            function, command, paths = item
            return function(options.linux, options.windows, command, paths)

        def check_written(item):
            number, path, command = item
            return compare_files(options.linux, options.windows, command, path, work, number)

        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            failures = [f for f in pool.map(check, checks) if f]
            failures += [f for f in pool.map(check_written, written) if f]
    for failure in failures:
        print(failure)
    print("%d runs compared on %d files, %d differ"
          % (len(checks) + len(written), len(files), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
