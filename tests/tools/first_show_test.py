#!/usr/bin/env python3
"""orlent.exe's first show on the screens of traders' laptops and old desktops:
800 x 600 at 96 and 144 dpi, 1280 x 1024 at 144 dpi (the test session itself
is 1280 x 1024 at 96 dpi). Each screen size gets a Wine session of its own on
a copy of the test session's prefix, so the density set here (the prefix's
LogPixels) never reaches another test; each density runs the process test
OrlentProcessTest.OpensWholeOnTheWorkArea once.

usage: first_show_test.py BUILD_DIR APP_TESTS_EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile

build, app_tests = (os.path.abspath(arg) for arg in sys.argv[1:3])
tools = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
session_script = os.path.join(tools, "wine-session.sh")
wine_exec = os.path.join(tools, "wine-exec.sh")
screens = {"800x600": (96, 144), "1280x1024": (144,)}
failures = 0


def run(args, env, timeout=120):
    return subprocess.run(args, env=env, capture_output=True, text=True, errors="replace", timeout=timeout)


with tempfile.TemporaryDirectory(dir=build) as session:
    shutil.copytree(os.path.join(build, "wineprefix"), os.path.join(session, "wineprefix"), symlinks=True)
    # The process test finds orlent.exe and its skin in <build>/app.
    os.symlink(os.path.join(build, "app"), os.path.join(session, "app"))
    env = dict(os.environ, ORLENT_BINARY_DIR=session)
    for screen, densities in screens.items():
        started = run([session_script, "start", session], dict(env, ORLENT_SCREEN=screen), timeout=300)
        try:
            if started.returncode != 0:
                failures += 1
                print(f"FAIL {screen}: no Wine session\n{started.stdout}{started.stderr}")
                continue
            for dpi in densities:
                # Read by every Windows program when it starts.
                run([wine_exec, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                     "/d", str(dpi), "/f"], env)
                shown = run([wine_exec, app_tests, "--gtest_filter=OrlentProcessTest.OpensWholeOnTheWorkArea",
                             "--gtest_brief=1"], dict(env, ORLENT_EXPECT_SCREEN=f"{screen}@{dpi}"))
                ok = shown.returncode == 0 and "1 test" in shown.stdout and "SKIPPED" not in shown.stdout
                print(f"{'ok' if ok else 'FAIL'} {screen} at {dpi} dpi")
                if not ok:
                    failures += 1
                    print(shown.stdout[-3000:], shown.stderr[-2000:])
        finally:
            run([session_script, "stop", session], env)

print("first show:", "all checks passed" if not failures else f"{failures} failed")
sys.exit(1 if failures else 0)
