#!/usr/bin/env python3
"""The floor check on small made-up trees: each case writes a few files and
expects the check's exit code and, on failure, the offending file and line.

usage: check_floors_test.py CHECK_FLOORS_PY
"""
import os
import subprocess
import sys
import tempfile

check = sys.argv[1]

# Present in every tree: a header on each floor, each including the one
# below, and one per skin wing likewise.
BASE = {
    "base/SysUtils.h": "#pragma once\n#include <string>\n",
    "base/NumText.h": '#include "base/SysUtils.h"\n',
    "calc/LimitPrice.h": '#include "base/NumText.h"\n',
    "net/IdHTTP.h": '#include "base/SysUtils.h"\n',
    "forms/Forms_win.h": '#include "base/SysUtils.h"\n#include "OrlentVersion.h"\n',
    "skin/file/Bitmap.h": '#include "base/SysUtils.h"\n',
    "skin/file/Bitmap.h": "#pragma once\n",
    "skin/geometry/SkinGeometry.h": '#include "skin/file/Bitmap.h"\n',
    "skin/model/WinSkinData.h": '#include "skin/geometry/SkinGeometry.h"\n',
    "skin/manage/SkinManage.h": '#include "skin/model/WinSkinData.h"\n',
    "skin/paint/frame/WinSkinForm.h": '#include "skin/model/WinSkinData.h"\n#include "skin/file/Bitmap.h"\n',
    "skin/win/SkinManage_win.h": '#include "forms/Forms_win.h"\n#include "skin/manage/SkinManage.h"\n',
    "skin/win/WinSkinForm_win.h": '#include "skin/win/SkinManage_win.h"\n#include "skin/paint/frame/WinSkinForm.h"\n',
    "skin/CMakeLists.txt": "add_subdirectory(file)\n",
    "app/Main.h": '#include "skin/win/WinSkinForm_win.h"\n#include "calc/LimitPrice.h"\n#include "net/IdHTTP.h"\n',
    "app/Orlent.rc": '#include "forms/ProgramIcon.h"\n',
    "tools/OrlentCalc.cpp": '#include "app/Main.h"\n',
    "tests/app/MainTest.cpp": '#include "app/Main.h"\n#include <gtest/gtest.h>\n',
    "bench/CalcBench.cpp": '#include "tests/app/Support.h"\n',
    "build/stale/Old.cpp": '#include "app/Main.h"\n',
    "docs/notes.txt": '#include "app/Main.h"\n',
}

CASES = [
    # (name, extra files, expected exit code, text the report must hold)
    ("downward and same-wing includes pass", {
        "skin/paint/caption/WinSysButton.cpp": '#include "skin/paint/frame/WinSkinForm.h"\n',
        "skin/model/SkinLoad.cpp": '#include "skin/model/WinSkinData.h"\n#include <vector>\n',
    }, 0, ""),
    ("a lower wing including a higher one fails", {
        "skin/file/Bitmap.cpp": '#include "skin/file/Bitmap.h"\n\n#include "skin/model/WinSkinData.h"\n',
    }, 1, "skin/file/Bitmap.cpp:3"),
    ("an upward include in a header fails too", {
        "skin/geometry/FrameCompose.h": '#  include "skin/paint/frame/WinSkinForm.h"\n',
    }, 1, "skin/geometry/FrameCompose.h:1"),
    ("the Windows edge includes the manager, the painters and itself", {
        "skin/win/SkinManage_win.cpp": '#include "skin/win/WinSkinForm_win.h"\n#include "skin/paint/frame/WinSkinForm.h"\n',
    }, 0, ""),
    # No exception is left: the manager's rules and the painters' rules share
    # a floor and know nothing of each other, and neither knows the edge.
    ("the manager's rules including a painter fail", {
        "skin/manage/SkinManage.cpp": '#include "skin/paint/frame/WinSkinForm.h"\n',
    }, 1, "skin/manage/SkinManage.cpp:1: skin/manage includes skin/paint/frame/WinSkinForm.h of skin/paint, beside it"),
    ("a painter's rules including the Windows edge fail", {
        "skin/paint/frame/WinSkinForm.cpp": '#include "skin/win/SkinManage_win.h"\n',
    }, 1, "skin/paint/frame/WinSkinForm.cpp:1: skin/paint includes skin/win/SkinManage_win.h of skin/win, above it"),
    ("a source file left at the top of skin/ fails", {
        "skin/SkinRead.cpp": "int x;\n",
    }, 1, "skin/SkinRead.cpp: in no floor"),
    ("an include of a header in no floor fails", {
        "skin/paint/controls/SkinEdit.cpp": '#include "skin/SkinEdit.h"\n',
    }, 1, "includes skin/SkinEdit.h, which is in no floor"),
    ("the base including anything of the project fails", {
        "base/NumText.cpp": '#include "base/NumText.h"\n#include "calc/LimitPrice.h"\n',
    }, 1, "base/NumText.cpp:2: base includes calc/LimitPrice.h of calc, above it"),
    ("net reaching beside it into the calculator fails", {
        "net/IdCookie.cpp": '#include "calc/LimitPrice.h"\n',
    }, 1, "net/IdCookie.cpp:1: net includes calc/LimitPrice.h of calc, beside it"),
    ("the forms including the calculator fails", {
        "forms/Forms_win.cpp": '#include "forms/Forms_win.h"\n#include "calc/LimitPrice.h"\n',
    }, 1, "forms/Forms_win.cpp:2"),
    ("a skin wing including the program fails", {
        "skin/file/SkinRead.cpp": '#include "app/Main.h"\n',
    }, 1, "skin/file/SkinRead.cpp:1"),
    ("a program resource script including a test header fails", {
        "app/Orlent.rc": '#include "tests/app/Support.h"\n',
    }, 1, "app/Orlent.rc:1"),
    ("the tools including a test fails", {
        "tools/SkinPack.cpp": '#include "tests/app/Support.h"\n',
    }, 1, "tools/SkinPack.cpp:1"),
    ("a source folder missing from the table fails", {
        "extra/Helper.cpp": '#include "base/SysUtils.h"\n',
    }, 1, "extra/Helper.cpp: in no floor"),
]

failures = 0
for name, extra, want_code, want_text in CASES:
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**BASE, **extra}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as fh:
                fh.write(text)
        run = subprocess.run([sys.executable, check, root], capture_output=True, text=True, timeout=60)
        ok = run.returncode == want_code and want_text in run.stdout
        if want_code == 0:
            ok = ok and run.stdout == ""
        if not ok:
            failures += 1
            print(f"FAIL {name}: exit {run.returncode} (want {want_code}); output:\n{run.stdout}{run.stderr}")

sys.exit(1 if failures else 0)
