#!/usr/bin/env python3
"""Fails when a file under src/ includes a folder that its folder may not use.

The layers, top to bottom (a folder may use itself and the folders listed for it):
  session  -> contour, grid, files, display, base
  contour  -> display, grid, base
  grid     -> files, base
  files    -> base
  display  -> base
  base     -> nothing
  platform -> display, files, base (the host layer; nothing but main.cpp includes it)
Inside platform the rooms use each other's headers, except the window module, which is loaded
on its own and so takes of the rest of platform only what it links: the key source, the code
page table and the picture's scaling.
A program's entry point, at the top of src/ above every room, may include everything: main.cpp
and web_main.cpp (the web page's program). A file in a room has no such exception, whatever
its name.

Usage: check-layers.py [ROOT]      ROOT holds src/ (default: the repository)
       check-layers.py --self-test  checks that the rules catch what they should
"""

import os
import re
import sys
import tempfile

ALLOWED = {
    "session": {"contour", "grid", "files", "display", "base"},
    "contour": {"display", "grid", "base"},
    "grid": {"files", "base"},
    "files": {"base"},
    "display": {"base"},
    "base": set(),
    "platform": {"display", "files", "base"},
}
WINDOW_ROOM = "platform/window/"
WINDOW_MAY_USE = {
    "platform/key_source.h",
    "platform/host/cp437.h",
    "platform/present/picture_scale.h",
}
WINDOW_FOLDERS = {"display", "base"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inc")


def problems_of(path, included):
    """What is wrong with `path` (relative to src/) including `included`, or None."""
    if "/" not in path:
        return None  # an entry point, above every room
    folder = path.split("/", 1)[0]
    target = included.split("/", 1)[0] if "/" in included else None
    if target is None or target not in ALLOWED:
        return None  # a file beside it or outside src/: no folder of ours
    if folder not in ALLOWED:
        return f"lies in {folder}/, a folder the layers do not know"
    if path.startswith(WINDOW_ROOM):
        if included.startswith(WINDOW_ROOM) or included in WINDOW_MAY_USE:
            return None
        if target in WINDOW_FOLDERS:
            return None
        return ("the window module may use of platform only "
                + ", ".join(sorted(WINDOW_MAY_USE)) + ", and " + ", ".join(sorted(WINDOW_FOLDERS)))
    if target == folder:
        return None
    if target in ALLOWED[folder]:
        return None
    if target == "platform":
        return "nothing but the entry points and platform/ itself includes platform/"
    uses = ", ".join(sorted(ALLOWED[folder])) or "nothing"
    return f"{folder}/ may use only {uses}"


def check(root):
    """The findings for the tree under root/src, one line each."""
    source = os.path.join(root, "src")
    findings = []
    for directory, _, names in sorted(os.walk(source)):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(directory, name)
            path = os.path.relpath(full, source).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    problem = problems_of(path, match.group(1))
                    if problem:
                        findings.append(
                            f"src/{path}:{number}: includes {match.group(1)}: {problem}")
    return findings


def self_test():
    cases = {
        "grid/loader.h": ('#include "files/host_file.h"\n#include "base/run_time_error.h"\n', 0),
        "grid/bad.h": ('#include "contour/contour_tracer.h"\n', 1),
        "base/bad.cpp": ('#include "display/key.h"\n', 1),
        "display/bad.h": ('  #  include "platform/host/cp437.h"\n', 1),
        "session/top.cpp": ('#include "contour/plot_layout.h"\n#include "session/frame.h"\n', 0),
        "platform/present/choice.h": ('#include "platform/terminal/terminal.h"\n', 0),
        "platform/window/keys.cpp": (
            '#include "platform/key_source.h"\n#include "platform/host/cp437.h"\n'
            '#include "display/key.h"\n#include "platform/window/window_keys.h"\n', 0),
        "platform/window/bad.cpp": ('#include "platform/terminal/csi.h"\n', 1),
        "platform/host/bad.cpp": ('#include "session/frame.h"\n', 1),
        "main.cpp": ('#include "platform/present/console_devices.h"\n', 0),
        "web_main.cpp": ('#include "session/frame.h"\n#include "platform/web/web_page.h"\n', 0),
        "platform/web/web_main.cpp": ('#include "session/frame.h"\n', 1),
        "platform/host/other_main.cpp": ('#include "session/plot_cycle.h"\n', 1),
        "platform/web/web_page.cpp": ('#include "session/frame.h"\n', 1),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, (text, _) in cases.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        findings = check(root)
    failed = False
    for path, (_, expected) in cases.items():
        got = sum(1 for f in findings if f.startswith(f"src/{path}:"))
        if got != expected:
            print(f"self-test: src/{path}: {got} findings, expected {expected}")
            failed = True
    return 1 if failed else 0


def main(arguments):
    if arguments[:1] == ["--self-test"]:
        return self_test()
    root = arguments[0] if arguments else os.path.join(os.path.dirname(__file__), "..")
    findings = check(root)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
