#!/usr/bin/env python3
"""Runs the Windows mli.exe (through Wine) and the Linux mli on the same
files and requires the same results: exit status, JSON report and error
text, with the file path aside. Exits 77 (skipped) when there is no Linux
build to compare with."""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

COMMANDS = [
    ["import", "{file}", "--json", "--into", "scene"],
    ["import", "{file}", "--json", "--into", "editor"],
    ["materials", "{file}", "--json"],
    ["dump", "{file}", "--json", "--data"],
]
SKIPPED = 77


def inputs(folders):
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                yield os.path.join(root, name)


def run(command, path):
    args = [arg.replace("{file}", path) for arg in command]
    done = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def without_path(value, path):
    """The report with every text equal to the file path replaced."""
    if isinstance(value, dict):
        return {key: without_path(item, path) for key, item in value.items()}
    if isinstance(value, list):
        return [without_path(item, path) for item in value]
    return "<file>" if value == path else value


def comparable(result, path):
    status, out, err = result
    try:
        report = without_path(json.loads(out), path) if out.strip() else None
    except ValueError:
        report = out.decode("utf-8", "replace")
    return status, report, err.decode("utf-8", "replace").replace(path, "<file>")


def compare(linux, windows, path, command):
    expected = comparable(run([linux] + command, path), path)
    actual = comparable(run(windows + command, path), path)
    if expected == actual:
        return None
    names = ("exit status", "report", "error text")
    what = [name for name, a, b in zip(names, expected, actual) if a != b]
    return "mli %s: %s differ\n  linux:   %.400r\n  windows: %.400r" % (
        " ".join(command).replace("{file}", path), ", ".join(what), expected, actual)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True, help="the Linux build's mli")
    parser.add_argument("--windows", required=True, nargs="+",
                        help="the command that runs mli.exe (the emulator and the program)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--inputs", required=True, nargs="+", help="folders of input files")
    options = parser.parse_args()
    if not os.access(options.linux, os.X_OK):
        print("no Linux mli at %s: build the debug preset to compare the builds"
              % options.linux)
        return SKIPPED
    work = [(path, command) for path in inputs(options.inputs) for command in COMMANDS]
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        failures = [f for f in pool.map(
            lambda item: compare(options.linux, options.windows, *item), work) if f]
    for failure in failures:
        print(failure)
    print("%d runs compared, %d differ" % (len(work), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
