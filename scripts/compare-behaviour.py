#!/usr/bin/env python3
"""Runs two builds of mli on the same inputs and lists every command form
whose standard output, standard error or exit status differ between them.

A change that must not alter behaviour (a refactoring, a speed step) is
checked with it: build the commit before and the commit after, then

    scripts/compare-behaviour.py BEFORE AFTER

where each of BEFORE and AFTER is an mli executable or a build folder (its
bin/mli is used; the plug-in module must sit beside it, as a build leaves
it). The inputs are a generated library of 10,000 materials (genlib.py from
the folder given with --perf), a generated scene of 1,000,000 triangles
(bench/genscene.py), every file of examples/, of the fuzz corpus and of the
folders given with --inputs. Both builds read the same copies, so that file
paths in the output agree.

Exit status: 0 when nothing differs, 1 when a form differs, 2 on bad usage.
"""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Every form is run on every input; "{}" stands for the input.
FORMS = [
    ["check", "{}"],
    ["check", "--json", "{}"],
    ["materials", "{}"],
    ["materials", "--json", "{}"],
    ["materials", "--all-fields", "{}"],
    ["materials", "--json", "--all-fields", "{}"],
    ["dump", "{}"],
    ["dump", "--data", "{}"],
    ["dump", "--json", "--data", "{}"],
    ["import", "{}", "--into", "scene"],
    ["import", "{}", "--into", "editor"],
    ["import", "{}", "--json", "--into", "scene"],
    ["import", "{}", "--json", "--into", "editor"],
]

# Longer than any honest run of the largest input; a run past it counts as
# its own result, so a hang shows up as a difference instead of stalling.
TIMEOUT_SECONDS = 900


def mli_of(path):
    if os.path.isdir(path):
        path = os.path.join(path, "bin", "mli")
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        sys.exit("compare-behaviour: no mli executable at %s" % path)
    return os.path.abspath(path)


def make_inputs(work, perf, materials, triangles, extra):
    """Copies or generates every input into work/ once; returns their paths."""
    inputs = []
    if materials > 0:
        library = os.path.join(work, "lib%d.mli" % materials)
        if not os.path.exists(library):
            genlib = os.path.join(perf, "genlib.py")
            if not os.path.isfile(genlib):
                sys.exit("compare-behaviour: no genlib.py in %s (give --perf)" % perf)
            subprocess.run([sys.executable, genlib, str(materials), library], check=True)
        inputs.append(library)
    if triangles > 0:
        scene = os.path.join(work, "scene%d.scn" % triangles)
        if not os.path.exists(scene):
            subprocess.run([sys.executable, os.path.join(REPO, "bench", "genscene.py"),
                            str(triangles), scene], check=True)
        inputs.append(scene)
    folders = [os.path.join(REPO, "examples"), os.path.join(REPO, "fuzz", "corpus")]
    for number, top in enumerate(folders + [os.path.abspath(folder) for folder in extra]):
        for root, _, names in sorted(os.walk(top)):
            for name in sorted(names):
                source = os.path.join(root, name)
                copy = os.path.join(work, "inputs", str(number), os.path.relpath(source, top))
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                shutil.copyfile(source, copy)
                inputs.append(copy)
    return inputs


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            sha.update(block)
    return sha.hexdigest()


def run(mli, form, path, scratch):
    """The form's (exit status, stdout hash, stderr hash) for one build."""
    argv = [mli] + [path if arg == "{}" else arg for arg in form]
    with tempfile.TemporaryDirectory(dir=scratch) as here:
        out, err = os.path.join(here, "out"), os.path.join(here, "err")
        with open(out, "wb") as stdout, open(err, "wb") as stderr:
            try:
                status = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=stdout,
                                        stderr=stderr, cwd=here,
                                        timeout=TIMEOUT_SECONDS).returncode
            except subprocess.TimeoutExpired:
                status = "timeout"
        return status, digest(out), digest(err)


def compare(before, after, form, path, scratch):
    a = run(before, form, path, scratch)
    b = run(after, form, path, scratch)
    if a == b:
        return None
    what = [name for name, x, y in zip(("exit status", "stdout", "stderr"), a, b) if x != y]
    shown = " ".join(path if arg == "{}" else arg for arg in form)
    return "mli %s: %s differ (exit %s against %s)" % (shown, ", ".join(what), a[0], b[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("before", help="mli executable or build folder")
    parser.add_argument("after", help="mli executable or build folder")
    parser.add_argument("--perf", default=os.environ.get("MLI_PERF",
                                                         os.path.join(REPO, "..", "shared", "perf")),
                        help="folder with genlib.py (default $MLI_PERF or ../shared/perf)")
    parser.add_argument("--materials", type=int, default=10000,
                        help="materials of the generated library (0: none)")
    parser.add_argument("--triangles", type=int, default=1000000,
                        help="triangles of the generated scene (0: none)")
    parser.add_argument("--work", help="folder for inputs and scratch (kept, so reruns reuse it)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--inputs", nargs="*", default=[], metavar="DIR",
                        help="more folders whose every file is an input")
    options = parser.parse_args()
    before, after = mli_of(options.before), mli_of(options.after)
    work = options.work or tempfile.mkdtemp(prefix="mli-behaviour.")
    os.makedirs(work, exist_ok=True)
    inputs = make_inputs(work, options.perf, options.materials, options.triangles,
                         options.inputs)
    scratch = os.path.join(work, "scratch")
    os.makedirs(scratch, exist_ok=True)
    work_items = [(form, path) for path in inputs for form in FORMS]
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda item: compare(before, after, *item, scratch), work_items))
    differences = [result for result in results if result]
    for line in differences:
        print(line)
    print("%d command forms over %d inputs: %d differ" %
          (len(work_items), len(inputs), len(differences)))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
