#!/usr/bin/env python3
"""What the README's two commands print of their own before any result, on a
fresh machine: nothing. Checked on the parts that run before the result line:
the installer once everything is in place, and the Wine environment (with its
Chinese locale) on a machine where that locale has not been generated.

usage: first_run_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

from checks import expect_true, finish

source = os.path.abspath(sys.argv[1])


def bash(script, env=None):
    proc = subprocess.run(["bash", "-c", script], cwd=source, env=env, capture_output=True, text=True, timeout=120)
    return proc.returncode, proc.stdout + proc.stderr


# Once everything is installed the installer says nothing.
rc, out = bash("tools/setup.sh")
expect_true("setup.sh is silent once everything is installed", rc == 0 and out == "", out)

with tempfile.TemporaryDirectory() as scratch:
    # glibc looks for locales only in LOCPATH when it is set: an empty folder
    # is a machine that has not generated zh_CN.UTF-8.
    no_locales = os.path.join(scratch, "locales")
    build = os.path.join(scratch, "build-win")
    os.mkdir(no_locales)
    os.mkdir(build)
    env = dict(os.environ, LOCPATH=no_locales)
    for name in ("LANG", "LC_ALL", "LANGUAGE"):
        env.pop(name, None)

    # The machine really lacks the locale: a shell that sets it warns.
    rc, out = bash("export LC_ALL=zh_CN.UTF-8; true", env)
    expect_true("the simulated machine lacks zh_CN.UTF-8", "setlocale" in out, out)

    # The Wine environment gives the locale to Wine's processes only; the
    # shell and the scripts it starts (the run command's closing session
    # stop among them) stay quiet.
    rc, out = bash(f'. tools/wine-env.sh; orlent_wine_env "{build}"; bash -c true; '
                   f'tools/wine-session.sh stop "{build}"; '
                   'printf "%s\\n" "${ORLENT_WINE[@]}"', env)
    lines = out.splitlines()
    expect_true("no setlocale warning from the Wine environment", "setlocale" not in out, out)
    expect_true("Wine's processes get LANG and LC_ALL zh_CN.UTF-8",
           lines[:1] == ["env"] and "LANG=zh_CN.UTF-8" in lines and "LC_ALL=zh_CN.UTF-8" in lines, out)
    expect_true("nothing else is printed", len(lines) == 4 and os.path.basename(lines[-1]) in ("wine", "wine64"), out)

finish("first run")
