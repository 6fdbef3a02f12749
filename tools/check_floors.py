#!/usr/bin/env python3
"""Include direction of the whole source tree.

usage: check_floors.py [ROOT]   (ROOT: the source tree, default this script's)

The tree is read bottom up in floors (FLOORS, lowest first). A file may
include headers of its own folder and of the folders on floors below it,
never of a folder beside it on the same floor or above it. Every source file
sits in a folder of the table. Prints each offending include and exits 1;
exits 0 when there is none.
"""
import os
import re
import sys

# Lowest first; the folders of one floor know nothing of each other.
FLOORS = [
    ["base"],
    ["calc", "net", "forms"],
    # The skin engine's wings, each above the one before it. The manager's
    # and the painters' portable rules stand side by side; their Windows
    # edge, where the manager creates painters and painters ask the manager,
    # is one folder above both.
    ["skin/file"],
    ["skin/geometry"],
    ["skin/model"],
    ["skin/manage", "skin/paint"],
    ["skin/win"],
    ["app"],
    ["tools"],
    ["tests"],
    ["bench"],
]

FLOOR_OF = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp|rc)$")
# Build output and version control, never sources of the tree.
SKIPPED = re.compile(r"^(\.|build)")


def folder_of(path):
    """The table's folder a path lies in (the longest that matches), or None."""
    parts = path.split("/")
    for length in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:length])
        if folder in FLOOR_OF:
            return folder
    return None


def project_folders(root):
    return {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name)) and not SKIPPED.match(name)}


def sources(root):
    for top in sorted(project_folders(root)):
        for dirpath, dirnames, files in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def include_problems(rel, folder, text, tops):
    found = []
    for m in INCLUDE.finditer(text):
        target = m.group(1)
        # Only includes named from the top of the tree are the project's own.
        if target.split("/")[0] not in tops:
            continue
        line = text.count("\n", 0, m.start()) + 1
        to = folder_of(target)
        if to is None:
            found.append(f"{rel}:{line}: includes {target}, which is in no floor")
        elif to != folder and FLOOR_OF[to] >= FLOOR_OF[folder]:
            where = "beside it" if FLOOR_OF[to] == FLOOR_OF[folder] else "above it"
            found.append(f"{rel}:{line}: {folder} includes {target} of {to}, {where}")
    return found


def problems(root):
    found = []
    tops = project_folders(root)
    for rel in sources(root):
        folder = folder_of(rel)
        if folder is None:
            found.append(f"{rel}: in no floor's folder")
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as fh:
            found += include_problems(rel, folder, fh.read(), tops)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "base")):
        print(f"check_floors: no base/ folder in {root}", file=sys.stderr)
        return 2
    found = problems(root)
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
