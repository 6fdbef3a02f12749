#!/usr/bin/env python3
"""Include direction of the skin engine's wings.

usage: check_wings.py [ROOT]   (ROOT: the source tree, default this script's)

skin/ holds five wings, lowest first: file, geometry, model, manage, paint.
A file of one wing may include headers of its own wing and of the wings
below it, never of a wing above. Every source file of skin/ sits in a wing
folder. Prints each offending include and exits 1; exits 0 when there is none.
"""
import os
import re
import sys

WINGS = ["file", "geometry", "model", "manage", "paint"]

# The one include allowed to run upward: the skin manager creates the
# painters for the windows it skins (and keeps them in its lists).
UPWARD_ALLOWED = {("skin/manage/SkinManage_win.cpp", "paint")}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"(skin/[^"]+)"', re.M)
SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp)$")


def wing_of(path):
    """The wing of a path below skin/, or None when it sits in none."""
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "skin" and parts[1] in WINGS:
        return parts[1]
    return None


def problems(root):
    found = []
    skin = os.path.join(root, "skin")
    for dirpath, dirnames, files in os.walk(skin):
        dirnames.sort()
        for name in sorted(files):
            if not SOURCE.search(name):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            wing = wing_of(rel)
            if wing is None:
                found.append(f"{rel}: not in a wing folder (skin/{{{','.join(WINGS)}}}/)")
                continue
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            for m in INCLUDE.finditer(text):
                target = m.group(1)
                line = text.count("\n", 0, m.start()) + 1
                to = wing_of(target)
                if to is None:
                    found.append(f"{rel}:{line}: includes {target}, which is in no wing")
                elif WINGS.index(to) > WINGS.index(wing) and (rel, to) not in UPWARD_ALLOWED:
                    found.append(f"{rel}:{line}: {wing} includes {target} of the higher wing {to}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "skin")):
        print(f"check_wings: no skin/ folder in {root}", file=sys.stderr)
        return 2
    found = problems(root)
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
