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
Inside platform the rooms use each other's headers and the key source (platform/key_source.h),
except the rooms that other targets link alone: shared/ (taken by the program, the window
module and the page) uses no other room; window/ (the module) and web/ (the page) use only
shared/. The window module takes of the core only display and base.
A program's entry point, at the top of src/ above every room, may include everything: main.cpp
and web_main.cpp (the web page's program). A file in a room has no such exception, whatever
its name.
The libraries follow the same arrows: each gridlevs_library() and gridlevs_room() of the
CMakeLists.txt files links only the libraries of the folders and rooms its folder may use, and
no room links window/ (the module links it, and the tests).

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
# The rooms of platform/ that use only some others (the rest use every room).
ROOMS_MAY_USE = {
    "shared": set(),
    "window": {"shared"},
    "web": {"shared"},
}
# The core folders the window module may use, of those platform/ may.
WINDOW_FOLDERS = {"display", "base"}
KEY_SOURCE = "platform/key_source.h"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inc")


def room_of(path):
    """The room of a path under platform/ (its first folder there), or None."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "platform" else None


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
    room = room_of(path)
    if room == "window" and target not in WINDOW_FOLDERS | {"platform"}:
        return "the window module may use of the core only " + ", ".join(sorted(WINDOW_FOLDERS))
    if target == "platform" and room in ROOMS_MAY_USE and included != KEY_SOURCE:
        used = room_of(included)
        if used != room and used not in ROOMS_MAY_USE[room]:
            rooms = ", ".join(f"platform/{r}/" for r in sorted(ROOMS_MAY_USE[room])) or "none"
            return f"platform/{room}/ may use of the other rooms only {rooms} (and {KEY_SOURCE})"
    if target == folder:
        return None
    if target in ALLOWED[folder]:
        return None
    if target == "platform":
        return "nothing but the entry points and platform/ itself includes platform/"
    uses = ", ".join(sorted(ALLOWED[folder])) or "nothing"
    return f"{folder}/ may use only {uses}"


# The libraries of CMakeLists.txt: gridlevs_FOLDER for a folder of the core (gridlevs_core is
# the session's), gridlevs_platform_ROOM for a room, gridlevs_platform for the program's rooms.
PROGRAM_ROOMS = ("present", "terminal", "host", "gdal", "shared")
LIBRARY_CALL = re.compile(r"\b(gridlevs_library|gridlevs_room|target_link_libraries)\(([^)]*)\)")
KEYWORDS = {"SOURCES", "DEPS", "PUBLIC", "PRIVATE", "INTERFACE"}


def place_of(library):
    """The folder ("grid") or room ("platform/host") a library holds, or None for another."""
    if library == "gridlevs_core":
        return "session"
    if library.startswith("gridlevs_platform_"):
        return "platform/" + library[len("gridlevs_platform_"):]
    name = library[len("gridlevs_"):] if library.startswith("gridlevs_") else None
    return name if name in ALLOWED and name != "platform" else None


def link_problem(place, used):
    """What is wrong with the library of `place` linking that of `used`, or None."""
    folder, room = place.split("/")[0], place.split("/")[1] if "/" in place else None
    used_folder = used.split("/")[0]
    used_room = used.split("/")[1] if "/" in used else None
    if used_folder != "platform":
        if used_folder == folder or used_folder in ALLOWED[folder]:
            if room != "window" or used_folder in WINDOW_FOLDERS:
                return None
        return f"{folder}/ may not use {used_folder}/"
    if folder != "platform":
        return "nothing but the programs link platform/"
    if used_room == room:
        return None
    if used_room == "window":
        return "no room links platform/window/: the module links it"
    if room in ROOMS_MAY_USE and used_room not in ROOMS_MAY_USE[room]:
        return f"platform/{room}/ may not use platform/{used_room}/"
    return None


def cmake_findings(root):
    """The findings for the libraries of every CMakeLists.txt under root (but build trees)."""
    findings = []
    for directory, folders, names in sorted(os.walk(root)):
        folders[:] = sorted(f for f in folders if not f.startswith(("build", ".")))
        if "CMakeLists.txt" not in names:
            continue
        full = os.path.join(directory, "CMakeLists.txt")
        shown = os.path.relpath(full, root).replace(os.sep, "/")
        with open(full, encoding="utf-8", errors="replace") as text:
            content = text.read()
        for call in LIBRARY_CALL.finditer(content):
            words = [w for w in re.sub(r"#[^\n]*", "", call.group(2)).split()]
            if not words or "${" in words[0]:
                continue
            name = words[0] if call.group(1) != "gridlevs_room" else "gridlevs_platform_" + words[0]
            place = place_of(name)
            if place is None:
                continue
            if call.group(1) == "target_link_libraries":
                used = words[1:]
            else:
                used = words[words.index("DEPS") + 1:] if "DEPS" in words else []
                used = [w for w in used[:next((i for i, w in enumerate(used) if w in KEYWORDS),
                                              len(used))]]
            line = content.count("\n", 0, call.start()) + 1
            for library in used:
                if library in KEYWORDS:
                    continue
                libraries = ([f"gridlevs_platform_{r}" for r in PROGRAM_ROOMS]
                             if library == "gridlevs_platform" else [library])
                for each in libraries:
                    used_place = place_of(each)
                    problem = used_place and link_problem(place, used_place)
                    if problem:
                        findings.append(f"{shown}:{line}: {name} links {library}: {problem}")
    return findings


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
    return findings + cmake_findings(root)


def self_test():
    cases = {
        "grid/loader.h": ('#include "files/host_file.h"\n#include "base/run_time_error.h"\n', 0),
        "grid/bad.h": ('#include "contour/contour_tracer.h"\n', 1),
        "base/bad.cpp": ('#include "display/key.h"\n', 1),
        "display/bad.h": ('  #  include "platform/shared/cp437.h"\n', 1),
        "session/top.cpp": ('#include "contour/plot_layout.h"\n#include "session/frame.h"\n', 0),
        "platform/present/choice.h": ('#include "platform/terminal/terminal.h"\n', 0),
        "platform/window/keys.cpp": (
            '#include "platform/key_source.h"\n#include "platform/shared/cp437.h"\n'
            '#include "display/key.h"\n#include "platform/window/window_keys.h"\n', 0),
        "platform/window/bad.cpp": ('#include "platform/terminal/csi.h"\n', 1),
        "platform/host/bad.cpp": ('#include "session/frame.h"\n', 1),
        "main.cpp": ('#include "platform/present/console_devices.h"\n', 0),
        "web_main.cpp": ('#include "session/frame.h"\n#include "platform/web/web_page.h"\n', 0),
        "platform/web/web_main.cpp": ('#include "session/frame.h"\n', 1),
        "platform/host/other_main.cpp": ('#include "session/plot_cycle.h"\n', 1),
        "platform/web/web_page.cpp": ('#include "session/frame.h"\n', 1),
        "platform/web/bridge/page.cpp": (
            '#include "platform/web/web_page.h"\n#include "platform/shared/cp437.h"\n', 0),
        "platform/web/bad.cpp": ('#include "platform/terminal/csi.h"\n', 1),
        "platform/shared/bad.cpp": ('#include "platform/host/write_all.h"\n', 1),
        "platform/window/module/entry.cpp": ('#include "platform/window/window_presenter.h"\n', 0),
        "platform/window/files.cpp": ('#include "files/host_file.h"\n', 1),
        "platform/present/loaded.h": ('#include "platform/window/window_module.h"\n', 0),
    }
    # Each line of a CMakeLists.txt, with the findings it should give.
    libraries = [
        ("gridlevs_library(gridlevs_grid SOURCES ${GRID} DEPS gridlevs_files gridlevs_base)", 0),
        ("gridlevs_library(gridlevs_files SOURCES ${FILES} DEPS gridlevs_grid)", 1),
        ("gridlevs_room(window DEPS SDL2::SDL2 gridlevs_platform_shared gridlevs_display)", 0),
        ("gridlevs_room(web DEPS gridlevs_platform_host)", 1),
        ("gridlevs_room(present DEPS gridlevs_platform_window gridlevs_core ${CMAKE_DL_LIBS})", 2),
        ("target_link_libraries(gridlevs_platform_shared PUBLIC gridlevs_platform_terminal)", 1),
        ("gridlevs_room(host DEPS gridlevs_platform_shared gridlevs_files PNG::PNG)", 0),
        ("gridlevs_room(window DEPS gridlevs_platform)", 4),
    ]
    with tempfile.TemporaryDirectory() as root:
        for path, (text, _) in cases.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as out:
            out.write("".join(line + "\n" for line, _ in libraries))
        findings = check(root)
    failed = False
    for path, (_, expected) in cases.items():
        got = sum(1 for f in findings if f.startswith(f"src/{path}:"))
        if got != expected:
            print(f"self-test: src/{path}: {got} findings, expected {expected}")
            failed = True
    for number, (line, expected) in enumerate(libraries, 1):
        got = sum(1 for f in findings if f.startswith(f"CMakeLists.txt:{number}:"))
        if got != expected:
            print(f"self-test: {line}: {got} findings, expected {expected}")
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
