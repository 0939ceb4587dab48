#!/usr/bin/env python3
"""The floors of the source tree: a file includes headers of its own floor or lower ones only, and no
two folders lean on each other (no circle of includes between top-level folders).

Usage: check_floors.py [ROOT]   (ROOT defaults to the tree this script lies in)
Exit status 0 when the tree keeps to the floors, 1 with one line per fault otherwise.
"""

import os
import re
import sys

# The floor order, bottom up; written here once. A folder sees the folders of its own floor and of the
# floors below. Folders that don't exist yet have their floor already, so new code lands on the map.
FLOORS = [
    ["platform"],                               # stand-ins for the platform: never framework code
    ["core"],                                   # the framework runtime (core/halm_log, core/math)
    ["hotfix_build", "nlp"],                    # the small modules on the runtime
    ["config", "resource", "net"],
    ["launch", "script_helpers", "remote_package"],
    ["ui", "sdk", "update", "graphics", "story", "media", "battle_system"],
    ["apps", "tools", "tests", "bench", "fuzz", "demo"],
]

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIPPED = {"cmake", "build"}  # no sources of their own; build output
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def floor_of(folder):
    for level, folders in enumerate(FLOORS):
        if folder in folders:
            return level
    return None


def source_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if not os.path.isdir(path) or top.startswith(".") or top in SKIPPED or top.startswith("build-"):
            continue
        for dirpath, dirnames, filenames in os.walk(path):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield top, os.path.relpath(os.path.join(dirpath, name), root)


def includes(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def circles(edges):
    """Strongly connected groups of more than one folder in the folder graph."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def check(root):
    faults = []
    known = {f for folders in FLOORS for f in folders}
    edges = {}      # folder -> folders it includes from
    example = {}    # (folder, folder) -> first include line seen
    unplaced = set()
    for top, rel in source_files(root):
        if top not in known:
            unplaced.add(top)
            continue
        for number, angled, target in includes(root, rel):
            first = target.split("/", 1)[0]
            if "/" not in target or first not in known or first == top:
                continue  # system, library or same-folder header
            if angled and not os.path.isfile(os.path.join(root, target)):
                continue  # a system header that shares a folder name, such as <net/if.h>
            where = f"{rel}:{number}"
            if floor_of(first) > floor_of(top):
                faults.append(f'{where}: includes "{target}", a floor above {top}/ '
                              f"({first}/ is on floor {floor_of(first)}, {top}/ on floor {floor_of(top)})")
            edges.setdefault(top, set()).add(first)
            example.setdefault((top, first), f'{where} includes "{target}"')
    for top in sorted(unplaced):
        faults.append(f"{top}/: a folder with sources that has no floor in tools/check_floors.py")
    for group in circles(edges):
        links = [example[(a, b)] for a in group for b in sorted(edges.get(a, ())) if b in group]
        faults.append("folders leaning on each other: " + ", ".join(f"{g}/" for g in group) + " (" + "; ".join(links) + ")")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_floors: {len(faults)} fault(s) in {root}")
        return 1
    print(f"check_floors: the floors hold in {root}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
