#!/usr/bin/env python3
"""End-to-end checks of orlent-calc: arguments, output bytes and exit codes.

usage: orlent_calc_test.py [RUNNER ...] ORLENT_CALC
RUNNER is prepended to every call (the Wine wrapper for the Windows build).
"""
import subprocess
import sys
import tempfile
import os

command = sys.argv[1:]
windows = command[-1].endswith(".exe")
# Command lines are Unix text (UTF-8) on both sides; Wine hands them to the
# Windows tool in the ANSI code page (GBK). Files and pipes carry raw bytes, so
# the Windows tool reads and writes GBK there.
encoding = "gbk" if windows else "utf-8"
failures = 0
checks = 0


def run(args, stdin=b""):
    proc = subprocess.run(command + args, input=stdin, capture_output=True, timeout=120)
    return proc.returncode, proc.stdout.replace(b"\r\n", b"\n"), proc.stderr.replace(b"\r\n", b"\n")


def expect(label, got, want):
    global failures, checks
    checks += 1
    if got != want:
        failures += 1
        print(f"FAIL {label}: got {got!r}, want {want!r}")


def enc(text):
    return text.encode(encoding)


single = [
    (["--kind", "st", "10.1"], 0, "10.61\t9.60\n"),
    (["10"], 0, "11.00\t9.00\n"),
    (["--kind", "regular", "12.34"], 0, "13.57\t11.11\n"),
    (["--kind", "new", "10.17"], 0, "14.65\t5.70\n"),
    (["--kind", "7", "10"], 0, "14.40\t5.60\n"),
    (["--name", "*ST东方", "10"], 0, "10.50\t9.50\n"),
    (["--name", "N南方", "10"], 0, "14.40\t5.60\n"),
    (["--name", "昇兴股份", "10"], 0, "11.00\t9.00\n"),
    (["--name", "st", "10"], 0, "11.00\t9.00\n"),
    (["--kind", "new", "--days", "3", "10"], 0, "17.42\t4.54\n"),
    (["--kind", "0", "--days", "2", "10"], 0, "20.74\t3.14\n"),
    (["--kind", "st", "--days", "3", "0.09"], 0, "0.12\t0.09\n"),
]
for args, code, out in single:
    rc, stdout, _ = run(args)
    expect(" ".join(args), (rc, stdout), (code, out.encode()))

conversion = [
    (["abc"], "orlent-calc: 'abc' is not a valid floating point value\n"),
    (["1e500"], "orlent-calc: Floating point overflow\n"),
    (["--kind", "regular", "--days", "129", "10"],
     "orlent-calc: Price out of range: limit prices beyond 2147483.64 cannot be calculated\n"),
    (["99999999999"],
     "orlent-calc: Price out of range: limit prices beyond 2147483.64 cannot be calculated\n"),
    (["1e30"], "orlent-calc: Invalid floating point operation\n"),
]
for args, err in conversion:
    rc, stdout, stderr = run(args)
    expect(" ".join(args), (rc, stdout, stderr), (1, b"", err.encode()))

for args in ([], ["--kind"], ["--kind", "bogus", "10"], ["--days", "0", "10"], ["--days", "x", "10"],
             ["10", "11"], ["--frob", "10"], ["--csv", "a", "b"]):
    rc, stdout, stderr = run(args)
    expect("usage " + " ".join(args), (rc, stdout, b"usage:" in stderr), (2, b"", True))

csv_in = "code,name,price\r\n000001,平安银行,12.34\r\n000002,*ST东方,abc\r\n\r\n002752,昇兴股份,10\r\n600000,N南,方,8.88\r\nbroken\r\n"
csv_out = ("code,name,price,limit_up,limit_down\n000001,平安银行,12.34,13.57,11.11\n"
           "002752,昇兴股份,10,11.00,9.00\n600000,N南,方,8.88,12.79,4.97\n")
csv_err = "line 3: 'abc' is not a valid floating point value\nline 7: expected code,name,price\n"
rc, stdout, stderr = run(["--csv"], enc(csv_in))
expect("csv stdin", (rc, stdout, stderr), (1, enc(csv_out), csv_err.encode()))

with tempfile.NamedTemporaryFile("wb", suffix=".csv", dir=os.environ.get("ORLENT_BINARY_DIR"), delete=False) as f:
    f.write(enc("1,a,10\n2,b,0.01\n"))
    name = f.name
try:
    rc, stdout, stderr = run(["--csv", os.path.basename(name) if windows else name])
    if windows:
        # Wine maps the build folder; pass the file through its Unix path instead.
        rc, stdout, stderr = run(["--csv", "Z:" + name.replace("/", "\\")])
    expect("csv file", (rc, stdout, stderr), (0, b"1,a,10,11.00,9.00\n2,b,0.01,0.01,0.01\n", b""))
finally:
    os.unlink(name)

print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
