#!/usr/bin/env python3
"""The library page in headless Chromium: the DOM shows every swatch of the
sample in order with its name, image, focus stop and values; a screenshot
is taken, and one with a swatch targeted shows its values; html-validate
finds no error. Missing tools fail the test (scripts/lib/setup.sh installs
them).

Usage: html_page_test.py MLI SAMPLE WORKDIR
"""

import html.parser
import json
import os
import pathlib
import shutil
import subprocess
import sys

CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync"]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_tool(name, extra_dirs):
    for directory in extra_dirs:
        candidate = pathlib.Path(directory) / name
        if candidate.is_file():
            return str(candidate)
    found = shutil.which(name)
    if found is None:
        fail(f"{name} is not installed (scripts/lib/setup.sh installs it)")
    return found


class Swatches(html.parser.HTMLParser):
    """Collects each li.swatch: id, tabindex, image, name and value rows."""

    def __init__(self):
        super().__init__()
        self.swatches = []
        self.in_name = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag == "li" and "swatch" in classes:
            self.swatches.append({"id": a.get("id"), "tabindex": a.get("tabindex"),
                                  "img": None, "name": "", "rows": 0})
        elif self.swatches and tag == "img":
            self.swatches[-1]["img"] = a.get("src")
        elif self.swatches and tag == "span" and "name" in classes:
            self.in_name = True
        elif self.swatches and tag == "tr":
            self.swatches[-1]["rows"] += 1

    def handle_endtag(self, tag):
        if tag == "span":
            self.in_name = False

    def handle_data(self, data):
        if self.in_name:
            self.swatches[-1]["name"] += data


def chromium(binary, profile, *args):
    flags = CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    result = subprocess.run([binary, *flags, *args], capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        fail(f"chromium {' '.join(args)} exited {result.returncode}: {result.stderr[-2000:]}")
    return result.stdout


def main():
    mli, sample, work = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    page = work / "page"
    subprocess.run([mli, "preview", sample, "--html", str(page)], check=True,
                   capture_output=True)
    report = json.loads(subprocess.run([mli, "import", "--into", "editor", "--json", sample],
                                       check=True, capture_output=True, text=True).stdout)
    expected = [m["name"] for m in report["materials"]]

    browser = find_tool("chromium", [])
    url = (page / "index.html").resolve().as_uri()
    parser = Swatches()
    parser.feed(chromium(browser, work / "profile", "--dump-dom", url))
    names = [s["name"] for s in parser.swatches]
    if names != expected:
        fail(f"swatches {names}, expected {expected}")
    for i, s in enumerate(parser.swatches):
        if s["tabindex"] != "0" or s["img"] != f"swatch-{i:04d}.png" or s["rows"] < 10:
            fail(f"swatch {i} incomplete: {s}")
        if not (page / s["img"]).is_file():
            fail(f"missing image {s['img']}")

    shots = []
    for name, target in (("plain.png", url), ("targeted.png", url + "#material-3")):
        shot = work / name
        chromium(browser, work / "profile", f"--screenshot={shot}", "--window-size=1100,900",
                 "--hide-scrollbars", target)
        data = shot.read_bytes() if shot.is_file() else b""
        if not data.startswith(b"\x89PNG"):
            fail(f"no screenshot {shot}")
        shots.append(data)
    if shots[0] == shots[1]:
        fail("a targeted swatch does not show its values")

    validator = find_tool("html-validate", [os.environ.get("MLI_NPM_BIN", "")])
    result = subprocess.run([validator, str(page / "index.html")], capture_output=True, text=True)
    if result.returncode != 0:
        fail("html-validate: " + result.stdout + result.stderr)
    print(f"ok: {len(names)} swatches; screenshots in {work}")


if __name__ == "__main__":
    main()
