#!/usr/bin/env python3
"""End-to-end checks of orlent-calc: arguments, output bytes and exit codes.

usage: orlent_calc_test.py [RUNNER ...] ORLENT_CALC
RUNNER is prepended to every call (the Wine wrapper for the Windows build).
"""
import datetime
import os
import shutil
import shlex
import subprocess
import sys
import tempfile

import checks
from checks import expect, finish

command = sys.argv[1:]
windows = command[-1].endswith(".exe")
# Command lines are Unix text (UTF-8) on both sides; Wine hands them to the
# Windows tool in the ANSI code page (GBK). Files and pipes carry raw bytes, so
# the Windows tool reads and writes GBK there.
encoding = "gbk" if windows else "utf-8"


def run(args, stdin=b""):
    proc = subprocess.run(command + args, input=stdin, capture_output=True, timeout=120)
    return proc.returncode, proc.stdout.replace(b"\r\n", b"\n"), proc.stderr.replace(b"\r\n", b"\n")


def run_raw(args, stdin=b""):
    """Standard output byte for byte (CSV output keeps each line's ending)."""
    proc = subprocess.run(command + args, input=stdin, capture_output=True, timeout=120)
    return proc.returncode, proc.stdout, proc.stderr.replace(b"\r\n", b"\n")


def tool_path(path):
    return checks.native_path(path, windows)


def temp_file(data, suffix):
    with tempfile.NamedTemporaryFile("wb", suffix=suffix, dir=os.environ.get("ORLENT_BINARY_DIR"), delete=False) as f:
        f.write(data)
        return f.name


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

csv_in = "code,name,price\r\n000001,平安银行,12.34\r\n000002,*ST东方,abc\r\n\r\n002752,昇兴股份,10\r\n600000,\"N南,方\",8.88\r\nbroken\r\n"
csv_out = ("code,name,price,limit_up,limit_down\n000001,平安银行,12.34,13.57,11.11\n"
           "002752,昇兴股份,10,11.00,9.00\n600000,\"N南,方\",8.88,12.79,4.97\n")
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
        rc, stdout, stderr = run(["--csv", tool_path(name)])
    expect("csv file", (rc, stdout, stderr), (0, b"1,a,10,11.00,9.00\n2,b,0.01,0.01,0.01\n", b""))
finally:
    os.unlink(name)


# --- The exchanges' rules -------------------------------------------------

X = ["--rules", "exchange"]
ACCEPTED = ("A shares, CDRs, ETFs, LOFs, closed-end funds, REITs, convertible and public exchangeable bonds and "
            "B shares of SSE, SZSE and BSE, written 600000, 600000.SH or SH600000 (also SZ and BJ, any case, "
            "full-width; 1 for 000001)")
exchange_single = [
    (["--code", "600000", "--date", "2024-06-03", "10"], "11.00\t9.00\n"),
    (["--code", "600001", "--name", "*ST东方", "--date", "2026-07-03", "10"], "10.50\t9.50\n"),
    (["--code", "600001", "--name", "*ST东方", "--date", "2026-07-06", "10"], "11.00\t9.00\n"),
    # 0.0945 and 0.0855 round back to 0.09: the limits move one tick.
    (["--code", "000001", "--kind", "st", "--date", "2026-07-03", "0.09"], "0.10\t0.08\n"),
    (["--code", "300750", "--date", "2020-08-21", "10"], "11.00\t9.00\n"),
    (["--code", "300750", "--date", "2020-08-24", "10"], "12.00\t8.00\n"),
    (["--code", "688981", "--date", "2019-07-22", "1.15"], "1.38\t0.92\n"),
    (["--code", "688981", "--name", "N中芯", "--date", "2024-06-03", "10"], "none\tnone\n"),
    # A market written before the name is the code's, never a mark.
    (["--code", "600000", "--name", "SH 浦发银行", "--date", "2024-06-03", "10"], "11.00\t9.00\n"),
    (["--code", "600001", "--name", ".SH*ST东方", "--date", "2026-07-03", "10"], "10.50\t9.50\n"),
    (["--code", "688981", "--name", "C中芯", "--date", "2024-06-04", "10"], "none\tnone\n"),
    (["--code", "688981", "--listing-day", "6", "--date", "2024-06-03", "10"], "12.00\t8.00\n"),
    (["--code", "830799", "--date", "2021-11-15", "2.45"], "3.18\t1.72\n"),
    (["--code", "600002", "--name", "N新股", "--date", "2015-06-01", "10"], "14.40\t6.40\n"),
    (["--code", "600002", "--listing-day", "3", "--listed", "2023-04-10", "--date", "2023-04-12", "10"],
     "none\tnone\n"),
    (["--code", "600000", "--date", "2024-06-03", "--days", "10", "10"], "25.93\t3.48\n"),
    (["--code", "600000", "--date", "2024-06-03", "1.15"], "1.27\t1.04\n"),
    # Every other type a trader types, priced to its tick.
    (["--code", "510300", "--name", "沪深300ETF", "--date", "2026-12-14", "4.709"], "5.180\t4.238\n"),
    (["--code", "159915", "--name", "创业板ETF", "--date", "2026-12-14", "2.000"], "2.400\t1.600\n"),
    (["--code", "159915", "--band", "20", "--date", "2026-12-14", "2"], "2.400\t1.600\n"),
    (["--code", "588000", "--date", "2026-12-14", "1.000"], "1.200\t0.800\n"),
    (["--code", "113050", "--listing-day", "1", "--date", "2026-12-14", "100"], "157.300\t56.700\n"),
    (["--code", "113050", "--date", "2022-07-29", "100"], "none\tnone\n"),
    (["--code", "113050", "--date", "2022-08-01", "100"], "120.000\t80.000\n"),
    (["--code", "900901", "--date", "2026-12-14", "0.665"], "0.732\t0.599\n"),
    (["--code", "200002", "--date", "2026-12-14", "1.5"], "1.65\t1.35\n"),
    (["--code", "508060", "--listing-day", "1", "--date", "2026-12-14", "3.5"], "4.550\t2.450\n"),
    (["--code", "500001", "--listing-day", "1", "--date", "2026-12-14", "1"], "none\tnone\n"),
    (["--code", "920819", "--date", "2026-12-14", "10.05"], "13.06\t7.04\n"),
    # Listing days that reach before 1996-12-16, the first listing rule: the regular rule.
    (["--code", "600601", "--listing-day", "7000", "--date", "2024-06-03", "10"], "11.00\t9.00\n"),
    (["--code", "600601", "--listed", "1990-12-19", "--date", "2024-06-03", "10"], "11.00\t9.00\n"),
]
for args, out in exchange_single:
    rc, stdout, stderr = run(X + args)
    expect("exchange " + " ".join(args), (rc, stdout, stderr), (0, out.encode(), b""))

exchange_errors = [
    (["--code", "250001", "1.5"],
     "orlent-calc: unsupported code '250001': " + ACCEPTED + "\n"),
    (["--code", "000001.SH", "10"],
     "orlent-calc: 000001.SH is the Shanghai Composite index: an index has no price limit\n"),
    (["--code", "204001", "1"], "orlent-calc: 204001 is a repo: repos are quoted as rates, with no price limit\n"),
    (["--code", "830799.BJ", "--date", "2025-10-10", "10"],
     "orlent-calc: 830799 trades as 920799 since 2025-05-06: BSE stocks trade under 920 codes\n"),
    (["--code", "833000.BJ", "--date", "2025-10-10", "10"],
     "orlent-calc: BSE stocks trade under 920 codes since 2025-10-09: 833000 is no BSE stock on 2025-10-10\n"),
    (["--code", "510300", "--date", "2026-12-14", "4.7091"],
     "orlent-calc: '4.7091' has more than 3 decimals: no tick is finer than 0.001\n"),
    (["--code", "600000", "--date", "2026-12-14", "4.709"],
     "orlent-calc: the price 4.709 is finer than the tick of main, 0.01\n"),
    (["--code", "600000", "--band", "20", "--date", "2026-12-14", "10"],
     "orlent-calc: a stated band is for ETFs and LOFs; main trades by its own rules\n"),
    (["--code", "113050", "--date", "2022-07-29", "--days", "2", "100"],
     "orlent-calc: convertible has no daily band on 2022-07-29: no chain of limit days\n"),
    (["--code", "688981", "--date", "2019-07-19", "10"],
     "orlent-calc: 2019-07-19 lies before the star board's first day in the rules, 2019-07-22\n"),
    (["--code", "830799", "--date", "2021-11-12", "10"],
     "orlent-calc: 2021-11-12 lies before the bse board's first day in the rules, 2021-11-15\n"),
    (["--code", "600000", "--date", "2024-06-03", "2.675"],
     "orlent-calc: the price 2.675 is finer than the tick of main, 0.01\n"),
    (["--code", "600000", "--date", "2024-06-03", "0"], "orlent-calc: '0' is zero: a price lies above zero\n"),
    (["--code", "600000", "--date", "2024-06-03", "100000"], "orlent-calc: '100000' lies above 99999.99\n"),
    (["--code", "688981", "--name", "N中芯", "--date", "2024-06-03", "--days", "2", "10"],
     "orlent-calc: listing day 1 has no price limit: a chain of limit days starts after the no-limit days\n"),
    (["--code", "600002", "--listing-day", "3", "--listed", "2023-04-06", "--date", "2023-04-12", "10"],
     "orlent-calc: listing day 3 does not match the listing date 2023-04-06: 2023-04-12 is its trading day 5\n"),
    # Closed days: a holiday, a weekend, an extended and an exchange-only closure.
    (["--code", "600000", "--date", "2026-10-01", "10"],
     "orlent-calc: 2026-10-01 is not a trading day (National Day); the next is 2026-10-08\n"),
    (["--code", "600000", "--date", "2026-10-03", "10"],
     "orlent-calc: 2026-10-03 is not a trading day (weekend); the next is 2026-10-08\n"),
    (["--code", "600000", "--date", "2020-01-31", "10"],
     "orlent-calc: 2020-01-31 is not a trading day (Spring Festival (COVID-19 extension)); the next is 2020-02-03\n"),
    (["--code", "600000", "--date", "2024-02-09", "10"],
     "orlent-calc: 2024-02-09 is not a trading day (Spring Festival Eve (exchange-only)); the next is 2024-02-19\n"),
    (["--code", "600000", "--listed", "2026-10-05", "--date", "2026-10-09", "10"],
     "orlent-calc: the listing date 2026-10-05 is not a trading day (National Day); the next is 2026-10-08\n"),
    (["--code", "60000\x1b[2J", "--date", "2024-06-03", "10"],
     "orlent-calc: unsupported code '60000\\x1B[2J': " + ACCEPTED + "\n"),
]
for args, err in exchange_errors:
    rc, stdout, stderr = run(X + args)
    expect("exchange error " + " ".join(args), (rc, stdout, stderr), (1, b"", err.encode()))

for args in (X + ["10"], X + ["--code", "600000"], X + ["--code", "600000", "--date", "2024-6-3", "10"],
             X + ["--code", "600000", "--date", "2023-02-29", "10"], X + ["--code", "600000", "--kind", "new", "10"],
             X + ["--code", "600000", "--listing-day", "0", "10"], X + ["--code", "600000", "--days", "0", "10"],
             X + ["--code", "600000", "--listed", "soon", "10"], ["--rules", "bogus", "10"],
             ["--code", "600000", "10"], ["--date", "2024-06-03", "10"], X + ["--csv", "--code", "600000"],
             X + ["--csv", "a", "b"], X + ["--code", "600000", "--days", "10001", "--each-day", "10"],
             ["--each-day", "10"], ["--calendar", "x.csv", "10"], X + ["--csv", "--each-day"],
             X + ["--code", "159915", "--band", "x", "10"], X + ["--code", "159915", "--band", "0", "10"],
             X + ["--csv", "--band", "20"], ["--band", "20", "10"]):
    rc, stdout, stderr = run(args)
    expect("exchange usage " + " ".join(args), (rc, stdout, b"usage:" in stderr), (2, b"", True))

# An ETF without a name: the broad-index band, and the tool says so.
rc, stdout, stderr = run(X + ["--code", "510300", "--date", "2026-12-14", "4.709"])
expect("ETF without a name", (rc, stdout, stderr),
       (0, b"5.180\t4.238\n", b"orlent-calc: took the etf band 10% (no name): give --name or --band to state the "
                               b"band of the fund's index\n"))

# --date defaults to today in China (UTC+8), or the next trading day while
# the exchanges are closed.
closures_csv = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "calc", "calendar", "closures.csv")
with open(closures_csv, encoding="utf-8") as f:
    closed = {line.split(",")[0] for line in f}
day = (datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=8)).date()
while day.weekday() >= 5 or day.isoformat() in closed:
    day += datetime.timedelta(days=1)
today = day.isoformat()
for code in ("600000", "300750", "920799"):
    expect("default date " + code, run(X + ["--code", code, "--name", "*ST", "12.34"]),
           run(X + ["--code", code, "--name", "*ST", "--date", today, "12.34"]))

# The README's examples run as shown.
readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
with open(readme, encoding="utf-8") as f:
    readme_lines = f.read().splitlines()
examples = 0
for i, line in enumerate(readme_lines):
    if line.startswith("    $ orlent-calc "):
        want = []
        for follow in readme_lines[i + 1:]:
            if not follow.startswith("    ") or follow.startswith("    $ "):
                break
            want.append(follow[4:] + "\n")
        args = shlex.split(line[len("    $ orlent-calc "):])
        rc, stdout, stderr = run(args)
        expect("README " + line.strip(), (rc, stdout.decode(encoding), stderr), (0, "".join(want), b""))
        examples += 1
expect("README examples found", examples >= 5, True)

# The Windows README.txt's examples run as shown: "> type FILE" shows a file
# (written here, in the code page a Chinese Windows saves it in), every
# "> orlent-calc.exe" line runs in the folder that holds it.
readme_txt = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "README-windows.txt.in")
with open(readme_txt, encoding="utf-8-sig") as f:
    txt_lines = f.read().splitlines()
txt_examples = 0
with tempfile.TemporaryDirectory(dir=os.environ.get("ORLENT_BINARY_DIR")) as folder:
    for i, line in enumerate(txt_lines):
        if not line.startswith("  > "):
            continue
        shown = []
        for follow in txt_lines[i + 1:]:
            if not follow.startswith("  ") or follow.startswith("  > "):
                break
            shown.append(follow[2:] + "\n")
        words = shlex.split(line[len("  > "):])
        if words[0] == "type":
            with open(os.path.join(folder, words[1]), "wb") as f:
                f.write(enc("".join(shown)))
            continue
        expect("README.txt runs only orlent-calc.exe: " + line.strip(), words[0], "orlent-calc.exe")
        proc = subprocess.run(command + words[1:], cwd=folder, capture_output=True, timeout=120)
        got = (proc.returncode, proc.stdout.replace(b"\r\n", b"\n").decode(encoding), proc.stderr)
        expect("README.txt " + line.strip(), got, (0, "".join(shown), b""))
        txt_examples += 1
expect("README.txt examples found", txt_examples >= 5, True)

# CSV as traders have it, both rule sets: header, marks, encodings, endings.
gbk_header = "代码,名称,昨收".encode("gbk")
gbk_name = "平安银行".encode("gbk")
program_csv = gbk_header + b"\r\n000001," + gbk_name + b",12.34\r\n002752,ST" + gbk_name + b",10\r\n"
rc, stdout, stderr = run_raw(["--csv"], program_csv)
expect("program csv GBK header CRLF", (rc, stdout, stderr),
       (0, gbk_header + b",limit_up,limit_down\r\n000001," + gbk_name + b",12.34,13.57,11.11\r\n002752,ST" + gbk_name +
        b",10,10.50,9.50\r\n", b""))

utf8_csv = "\ufeff代码,名称,昨收,上市天数\n600000,浦发银行,10\n688981,C中芯,10,\n688981,中芯国际,10,6\n830799,艾融,2.45\n"
rc, stdout, stderr = run_raw(X + ["--date", "2024-06-03", "--csv"], utf8_csv.encode("utf-8"))
expect("exchange csv UTF-8 mark", (rc, stdout.decode("utf-8"), stderr),
       (0, "\ufeff代码,名称,昨收,上市天数,limit_up,limit_down,board,rate\n600000,浦发银行,10,11.00,9.00,main,10%\n"
           "688981,C中芯,10,,none,none,star,none\n688981,中芯国际,10,6,12.00,8.00,star,20%\n"
           "830799,艾融,2.45,3.18,1.72,bse,30%\n", b""))

gbk_csv = (gbk_header + b"\r\n600000," + gbk_name + b",10\r\n250001," + gbk_name + b",1.5\r\n600000," + gbk_name +
           b"," + "昨收".encode("gbk") + b"\r\n300750," + gbk_name + b",10\r\n")
rc, stdout, stderr = run_raw(X + ["--date", "2024-06-03", "--csv"], gbk_csv)
expect("exchange csv GBK CRLF", (rc, stdout, stderr),
       (1, gbk_header + b",limit_up,limit_down,board,rate\r\n600000," + gbk_name + b",10,11.00,9.00,main,10%\r\n300750," +
        gbk_name + b",10,12.00,8.00,chinext,20%\r\n",
        b"line 3: unsupported code '250001': " + ACCEPTED.encode() + b"\n"
        b"line 4: '\\xD7\\xF2\\xCA\\xD5' is not a price (digits with at most 3 decimals)\n"))

# Funds, bonds and B shares in CSV: the type in the board column, the
# currency where it is not CNY, prices with the tick's decimals; a name
# states an ETF's band.
rc, stdout, stderr = run_raw(X + ["--date", "2026-12-14", "--csv"],
                             enc("510300,沪深300ETF,4.709\n159915,创业板ETF,2\n159915,ETF 20%,2\n"
                                 "900901,B股,0.665\n200002,B股,10\n113050,,100\n"))
expect("exchange csv types", (rc, stdout.decode(encoding), stderr),
       (0, "510300,沪深300ETF,4.709,5.180,4.238,etf,10%\n159915,创业板ETF,2,2.400,1.600,etf-star-chinext,20%\n"
           "159915,ETF 20%,2,2.400,1.600,etf-star-chinext,20%\n900901,B股,0.665,0.732,0.599,b-sh (USD),10%\n"
           "200002,B股,10,11.00,9.00,b-sz (HKD),10%\n113050,,100,120.000,80.000,convertible,20%\n", b""))

# Program-rules errors quote the price escaped too.
rc, stdout, stderr = run(["--csv"], b"1,a,10\n2,b," + "昨收".encode("gbk") + b"\n3,c,\x1b[31m\n")
expect("program csv escaped errors", (rc, stdout, stderr),
       (1, b"1,a,10,11.00,9.00\n", b"line 2: '\\xD7\\xF2\\xCA\\xD5' is not a valid floating point value\n"
                                   b"line 3: '\\x1B[31m' is not a valid floating point value\n"))

# A rules file in the built-in format replaces the table: one row changed.
rc, builtin, _ = run(X + ["--print-rules"])
expect("print rules", (rc, b"main,st,2026-07-06,,1000,0," in builtin), (0, True))
# Every type has its rows, each with its tick, currency and source.
for row in (b"\netf,regular,", b"\netf-star-chinext,regular,2020-08-24,,2000,0,half-up,0.001,CNY,",
            b"\nlof,regular,", b"\nlof-star-chinext,regular,", b"\nclosed-fund,new,1996-12-16,,none,1,",
            b"\nreit,new,2021-06-21,,3000,0,half-up,0.001,CNY,", b"\nconvertible,regular,1996-12-16,2022-07-31,none,0,",
            b"\nconvertible,new,2022-08-01,,5730/4330,0,half-up,0.001,CNY,SSE and SZSE",
            b"\nexchangeable,regular,2022-08-01,,2000,", b"\nb-sh,regular,1996-12-16,,1000,0,half-up,0.001,USD,SSE",
            b"\nb-sz,regular,1996-12-16,,1000,0,half-up,0.01,HKD,SZSE", b"\nb-sh,st,"):
    expect("print rules row " + row.decode().strip(), row in builtin, True)
changed = builtin.replace(b"main,st,1998-04-22,2026-07-05,500,", b"main,st,1998-04-22,2026-08-02,500,")
changed = changed.replace(b"main,st,2026-07-06,,1000,", b"main,st,2026-08-03,,1000,")
rules = temp_file(changed.replace(b"\n", b"\r\n"), ".csv")
broken = temp_file(b"main,regular,2000-01-01,,1000,0,a\nmain,regular,2001-01-01,,1000,0,b\n", ".csv")
try:
    for date, want in (("2026-07-06", "10.50\t9.50\n"), ("2026-08-03", "11.00\t9.00\n")):
        rc, stdout, stderr = run(X + ["--rules-file", tool_path(rules), "--code", "600001", "--name", "*ST",
                                      "--date", date, "10"])
        expect("rules file " + date, (rc, stdout, stderr), (0, want.encode(), b""))
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(rules), "--date", "2026-07-06", "--csv"],
                             b"600001,*ST,10\n600000,a,10\n")
    expect("rules file csv", (rc, stdout, stderr), (0, b"600001,*ST,10,10.50,9.50,main,5%\n"
                                                       b"600000,a,10,11.00,9.00,main,10%\n", b""))
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(broken), "--code", "600000", "10"])
    expect("broken rules file", (rc, stdout, stderr.endswith(
        b"rules line 2: overlaps an earlier main,regular row from 2000-01-01\n")), (1, b"", True))
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(rules + ".missing"), "--code", "600000", "10"])
    expect("missing rules file", (rc, stdout, b"cannot read rules file" in stderr), (1, b"", True))
finally:
    os.unlink(rules)
    os.unlink(broken)

# Rules files: line ends of every kind, and no rule at all.
cr_rules = temp_file(b"# own\rmain,regular,2000-01-01,,1000,0,x\rmain,st,2000-01-01,,500,0,y\r", ".csv")
empty_rules = temp_file(b"# only a comment\r\n\r\n", ".csv")
try:
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(cr_rules), "--code", "600001", "--name", "ST",
                                  "--date", "2024/06/03", "10"])
    expect("rules file with CR ends", (rc, stdout, stderr), (0, b"10.50\t9.50\n", b""))
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(cr_rules), "--code", "300750", "--date", "20240603", "10"])
    expect("rules file without the board", (rc, stdout, stderr),
           (1, b"", b"orlent-calc: no rule for board chinext in the rules file\n"))
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(empty_rules), "--code", "600000", "10"])
    expect("rules file without rules", (rc, stdout, stderr.endswith(
        b": the rules hold no rule (only blank lines and comments)\n")), (1, b"", True))
    rc, stdout, stderr = run(["--print-rules", "--rules-file", tool_path(cr_rules)])
    expect("print rules of a file", (rc, stdout), (0, b"main,regular,2000-01-01,,1000,0,half-up,0.01,CNY,x\n"
                                                     b"main,st,2000-01-01,,500,0,half-up,0.01,CNY,y\n"))
finally:
    os.unlink(cr_rules)
    os.unlink(empty_rules)

# --print-rules alone prints the built-in table; outside text is escaped.
rc, stdout, _ = run(["--print-rules"])
expect("print rules alone", (rc, stdout), (0, builtin))
bad_note = temp_file(b"main,regular,2000-01-01,,1000,0,note \x1b[2J\n", ".csv")
try:
    rc, stdout, _ = run(X + ["--print-rules", "--rules-file", tool_path(bad_note)])
    expect("print rules escapes notes", (rc, stdout),
           (0, b"main,regular,2000-01-01,,1000,0,half-up,0.01,CNY,note \\x1B[2J\n"))
finally:
    os.unlink(bad_note)
for args, err in ((["--kind", "\x1b[2J", "10"], b"orlent-calc: unknown kind '\\x1B[2J'\n"),
                  (["--days", "\x1b[2J", "10"], b"orlent-calc: --days needs a whole number, not '\\x1B[2J'\n"),
                  (X + ["--kind", "\x1b]0;x\x07", "--code", "600000", "10"], b"not '\\x1B]0;x\\x07'\n")):
    rc, _, stderr = run(args)
    expect("escaped " + repr(args), (rc, err in stderr), (2, True))

# BSE limits round inward; unreformed shares stay at 5 %; chains stop at a rule change.
for args, out in ((["--code", "830799", "--date", "2024-06-03", "10.05"], "13.06\t7.04\n"),
                  (["--code", "BJ830799", "--date", "2024-06-03", "10.03"], "13.03\t7.03\n"),
                  (["--code", "600001", "--name", "S佳通", "--date", "2026-09-01", "10"], "10.50\t9.50\n"),
                  (["--code", "600001", "--kind", "unreformed", "--date", "2026-09-01", "10"], "10.50\t9.50\n"),
                  (["--code", "600001.SH", "--kind", "delisting", "--date", "2024-06-03", "10"], "none\tnone\n"),
                  (["--code", "1", "--name", "*st", "--date", "2024/06/03", "10"], "10.50\t9.50\n")):
    rc, stdout, stderr = run(X + args)
    expect("exchange " + " ".join(args), (rc, stdout, stderr), (0, out.encode(), b""))
# Chains take each trading day's rule: 5 %, 5 %, then 10 % from 2026-07-06.
rc, stdout, stderr = run(X + ["--code", "600001", "--name", "*ST", "--date", "2026-07-02", "--days", "3", "10"])
expect("chain across a rule change", (rc, stdout, stderr), (0, b"12.13\t8.13\n", b""))
rc, stdout, stderr = run(X + ["--code", "600001", "--name", "*ST", "--date", "2026-07-02", "--days", "3", "--each-day",
                              "10"])
expect("chain each day", (rc, stdout, stderr),
       (0, b"2026-07-02\t10.50\t9.50\n2026-07-03\t11.03\t9.03\n2026-07-06\t12.13\t8.13\n", b""))
# Listing days counted in trading days across National Day 2026.
for date, out in (("2026-10-09", b"none\tnone\n"), ("2026-10-12", b"60.00\t40.00\n")):
    rc, stdout, stderr = run(X + ["--code", "301001", "--listed", "2026-09-28", "--date", date, "50"])
    expect("listed across National Day " + date, (rc, stdout, stderr), (0, out, b""))

# Beyond the known closures every weekday trades, said once on stderr; a
# closures file adds a year (given, or beside the program), a bad one names
# its line, a missing --calendar file is an error.
NOTE = (b"orlent-calc: note: the exchanges' closures are known up to 2026-12-31; after it every weekday counts as a "
        b"trading day (add later closures in closures.csv beside the program or with --calendar FILE)\n")
rc, stdout, stderr = run(X + ["--code", "600000", "--date", "2027-10-01", "10"])
expect("date beyond the calendar", (rc, stdout, stderr), (0, b"11.00\t9.00\n", NOTE))
rc, stdout, stderr = run(X + ["--code", "600000", "--date", "2026-12-31", "--days", "2", "10"])
expect("chain beyond the calendar", (rc, stdout, stderr), (0, b"12.10\t8.10\n", NOTE))
rc, stdout, stderr = run(X + ["--date", "2027-10-01", "--csv"], b"600000,a,10\n600000,b,10\n")
expect("csv beyond the calendar", (rc, stderr), (0, NOTE))
year_2027 = b"\xef\xbb\xbfdate,reason,source\r\n2027-10-01,National Day,own\r\n2027-10-04,National Day,own\r\n"
extra = temp_file(year_2027, ".csv")
bad_extra = temp_file(b"date,reason,source\n2027-10-01,National Day,own\n2027-10-02,National Day,own\n", ".csv")
try:
    rc, stdout, stderr = run(X + ["--calendar", tool_path(extra), "--code", "600000", "--date", "2027-10-01", "10"])
    expect("calendar file adds a holiday", (rc, stdout, stderr),
           (1, b"", b"orlent-calc: 2027-10-01 is not a trading day (National Day); the next is 2027-10-05\n"))
    rc, stdout, stderr = run(X + ["--calendar", tool_path(extra), "--code", "600000", "--date", "2027-10-05", "10"])
    expect("calendar file covers its year", (rc, stdout, stderr), (0, b"11.00\t9.00\n", b""))
    rc, stdout, stderr = run(X + ["--calendar", tool_path(bad_extra), "--code", "600000", "--date", "2027-10-05", "10"])
    expect("bad calendar file", (rc, stdout, stderr),
           (1, b"", b"orlent-calc: " + tool_path(bad_extra).replace("\\", "\\\\").encode() +
                    b": closures line 3: 2027-10-02 is a Saturday: "
                    b"the file lists weekdays only, a weekend never trades\n"))
    rc, stdout, stderr = run(X + ["--calendar", tool_path(extra + ".missing"), "--code", "600000", "10"])
    expect("missing calendar file", (rc, stdout, b"cannot read closures file" in stderr), (1, b"", True))
    # closures.csv beside a copy of the program: read without a word, and a
    # bad one is an error naming it.
    with tempfile.TemporaryDirectory(dir=os.environ.get("ORLENT_BINARY_DIR")) as folder:
        tool_copy = os.path.join(folder, os.path.basename(command[-1]))
        shutil.copy2(command[-1], tool_copy)
        copy_command = command[:-1] + [tool_copy]
        args = X + ["--code", "600000", "--date", "2027-10-04", "10"]
        proc = subprocess.run(copy_command + args, capture_output=True, timeout=120)
        expect("no closures.csv beside the program", (proc.returncode, proc.stdout, proc.stderr.replace(b"\r\n", b"\n")),
               (0, b"11.00\t9.00" + (b"\r\n" if windows else b"\n"), NOTE))
        with open(os.path.join(folder, "closures.csv"), "wb") as f:
            f.write(year_2027)
        proc = subprocess.run(copy_command + args, capture_output=True, timeout=120)
        expect("closures.csv beside the program", (proc.returncode, proc.stderr.replace(b"\r\n", b"\n")),
               (1, b"orlent-calc: 2027-10-04 is not a trading day (National Day); the next is 2027-10-05\n"))
        with open(os.path.join(folder, "closures.csv"), "wb") as f:
            f.write(b"2027-10-01,National Day\n2027-10-01,again\n")
        proc = subprocess.run(copy_command + args, capture_output=True, timeout=120)
        expect("bad closures.csv beside the program", (proc.returncode, proc.stdout,
               proc.stderr.rstrip().endswith(b"closures.csv: closures line 2: 2027-10-01 is listed twice (also line 1)")),
               (1, b"", True))
finally:
    os.unlink(extra)
    os.unlink(bad_extra)

# Lone CR line ends in CSV input.
rc, stdout, stderr = run_raw(X + ["--date", "2024-06-03", "--csv"], b"600000,a,10\r600000,b,10\r600000,c,10\r")
expect("csv lone CR", (rc, stdout, stderr), (0, b"600000,a,10,11.00,9.00,main,10%\r600000,b,10,11.00,9.00,main,10%\r"
                                                b"600000,c,10,11.00,9.00,main,10%\r", b""))

# Files as traders have them, read by their header's names: each case a small
# file, the options, and the exact bytes out (same delimiter, encoding, mark
# and line ends), the reasons on stderr and the exit code.
def gbk_lines(*lines):
    return "".join(line + "\r\n" for line in lines).encode("gbk")


NO_PRICE = "no price ('--')"
exports = [
    ("terminal list: title, padded names, data-source line, rows without a result",
     ["--date", "2026-07-03"],
     gbk_lines("K线数据.指标排序 全部Ａ股 周期:日线 日期:2026-07-03 五",
               "代码   \t名称\t涨幅%\t现价\t 昨收\t换手%",
               "000725\t京东方Ａ　\t-0.85\t4.67\t4.71\t3.56",
               "601066\t中信建投\t-1.66\t26.61\t27.06\t0.36",
               "600001\t*ST东方\t--\t--\t  --  \t--",
               "HK0001\t长和\t0.10\t40.00\t39.96\t0.01",
               "#数据来源:终端"),
     gbk_lines("代码   \t名称\t涨幅%\t现价\t 昨收\t换手%\t涨停价\t跌停价\t板块\t涨跌幅限制",
               "000725\t京东方Ａ　\t-0.85\t4.67\t4.71\t3.56\t5.18\t4.24\tmain\t10%",
               "601066\t中信建投\t-1.66\t26.61\t27.06\t0.36\t29.77\t24.35\tmain\t10%",
               "600001\t*ST东方\t--\t--\t  --  \t--\t\t\t\t",
               "HK0001\t长和\t0.10\t40.00\t39.96\t0.01\t\t\t\t"),
     f"line 5: {NO_PRICE}\nline 6: unsupported code 'HK0001': {ACCEPTED}\n"
     "skipped 1 line before the header and 1 after the data\n", 1),
    ("terminal list after the close: the close of Friday prices Monday",
     ["--date", "2026-07-03", "--next-day"],
     gbk_lines("代码\t名称\t现价\t昨收", "000725\t京东方Ａ\t4.67\t4.71", "600001\t*ST东方\t3.50\t3.40",
               "数据来源:终端"),
     gbk_lines("代码\t名称\t现价\t昨收\t涨停价\t跌停价\t板块\t涨跌幅限制", "000725\t京东方Ａ\t4.67\t4.71\t5.14\t4.20\tmain\t10%",
               "600001\t*ST东方\t3.50\t3.40\t3.85\t3.15\tmain\t10%"),
     "skipped 1 line after the data\n", 0),
    ("after the close before a holiday: the list of 2026-09-30 prices 2026-10-08, listing days counted to it",
     ["--date", "2026-09-30", "--next-day"],
     gbk_lines("代码\t名称\t收盘\t上市日期", "301001\t新股\t50.00\t2026-09-24", "301002\t次新\t50.00\t2026-09-23"),
     gbk_lines("代码\t名称\t收盘\t上市日期\t涨停价\t跌停价\t板块\t涨跌幅限制",
               "301001\t新股\t50.00\t2026-09-24\tnone\tnone\tchinext\tnone",
               "301002\t次新\t50.00\t2026-09-23\t60.00\t40.00\tchinext\t20%"),
     "", 0),
    ("broker positions: formula cells, trailing tabs, the current price after the close",
     ["--date", "2026-07-03", "--next-day"],
     gbk_lines('="证券代码"\t="证券名称"\t="股票余额"\t="市价"\t', '="600000"\t="浦发银行"\t="1000"\t="9.26"\t',
               '="600001"\t="*ST东方"\t="200"\t="3.50"\t'),
     gbk_lines('="证券代码"\t="证券名称"\t="股票余额"\t="市价"\t涨停价\t跌停价\t板块\t涨跌幅限制\t',
               '="600000"\t="浦发银行"\t="1000"\t="9.26"\t10.19\t8.33\tmain\t10%\t',
               '="600001"\t="*ST东方"\t="200"\t="3.50"\t3.85\t3.15\tmain\t10%\t'),
     "", 0),
    ("spreadsheet CSV in GBK, codes stripped of their zeros",
     ["--date", "2024-06-03"],
     gbk_lines("代码,名称,涨幅%,昨收", "1,平安银行,1.2,12.34", "2752,ST昇兴,0.5,10"),
     gbk_lines("代码,名称,涨幅%,昨收,涨停价,跌停价,板块,涨跌幅限制", "1,平安银行,1.2,12.34,13.57,11.11,main,10%",
               "2752,ST昇兴,0.5,10,10.50,9.50,main,5%"),
     "", 0),
    ("a holdings column is kept, not read as a listing day",
     ["--date", "2016-06-03"],
     b"\xef\xbb\xbf" + "代码,名称,昨收,持仓\n600000,浦发银行,10,3\n600002,新股,10,1\n".encode("utf-8"),
     b"\xef\xbb\xbf" + ("代码,名称,昨收,持仓,涨停价,跌停价,板块,涨跌幅限制\n600000,浦发银行,10,3,11.00,9.00,main,10%\n"
                        "600002,新股,10,1,11.00,9.00,main,10%\n").encode("utf-8"),
     "", 0),
]
for label, args, data, want_out, want_err, want_rc in exports:
    path = temp_file(data, ".xls")
    try:
        rc, stdout, stderr = run_raw(X + args + ["--csv", tool_path(path)])
        expect("export: " + label, (rc, stdout, stderr.decode("utf-8")), (want_rc, want_out, want_err))
    finally:
        os.unlink(path)

# The program's rules read the same files; an English header gets English columns.
program_exports = [
    ("UTF-8 with mark, LF", "\ufeff代码,名称,现价,昨收\n600000,浦发银行,9.30,9.26\n300750,宁德时代,--,--\n".encode("utf-8"),
     "\ufeff代码,名称,现价,昨收,涨停价,跌停价\n600000,浦发银行,9.30,9.26,10.19,8.33\n300750,宁德时代,--,--,,\n".encode(
         "utf-8"), f"line 3: {NO_PRICE}\n", 1),
    ("tab, English header", b"code\tname\tprice\r\n600000\tST a\t10\r\n",
     b"code\tname\tprice\tlimit_up\tlimit_down\r\n600000\tST a\t10\t10.50\t9.50\r\n", "", 0),
]
for label, data, want_out, want_err, want_rc in program_exports:
    rc, stdout, stderr = run_raw(["--csv"], data)
    expect("program export: " + label, (rc, stdout, stderr.decode("utf-8")), (want_rc, want_out, want_err))

# The example of a terminal's list on standard input.
rc, stdout, stderr = run_raw(X + ["--csv"], enc("代码\t名称\t昨收\n000725\t京东方Ａ\t4.71\n"))
expect("terminal list on standard input", (rc, stdout, stderr),
       (0, enc("代码\t名称\t昨收\t涨停价\t跌停价\t板块\t涨跌幅限制\n000725\t京东方Ａ\t4.71\t5.18\t4.24\tmain\t10%\n"), b""))

# Files refused whole: a workbook, a header without the needed columns.
for label, data, args, want in (
        ("xlsx", b"PK\x03\x04\x14\x00\x06\x00", [], "{} is an Excel workbook: save or export it as text (tab-separated) "
                                                  "or CSV"),
        ("binary xls", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\x00\x00", [], "{} is an Excel workbook: save or export it "
                                                                        "as text (tab-separated) or CSV"),
        ("no previous close", gbk_lines("证券代码\t证券名称\t市价", "600000\t浦发银行\t9.26"), [],
         "{}: the header on line 1 has no previous close column (昨收, 昨收盘, 前收盘, 前收, price); after the close, "
         "--next-day reads the close"),
        ("no code, no close", gbk_lines("名称\t昨收", "浦发银行\t9.26"), ["--next-day"],
         "{}: the header on line 1 has no code column (代码, 证券代码, 股票代码, code) and no close column (收盘, 现价, 最新价, "
         "最新, 市价, close)"),
        ("no header for the close", b"600000,a,10\n", ["--next-day"],
         "{}: line 1 comes before any header, and the close is read by its column's name (收盘, 现价, 最新价, 最新, 市价, "
         "close)")):
    path = temp_file(data, ".xls")
    try:
        rc, stdout, stderr = run_raw(X + ["--date", "2026-07-03"] + args + ["--csv", tool_path(path)])
        expect("refused: " + label, (rc, stdout, stderr.decode("utf-8")),
               (1, b"", "orlent-calc: " + want.format(tool_path(path).replace("\\", "\\\\")) + "\n"))
    finally:
        os.unlink(path)

# -o OUT: the result in a file, the input itself refused (by name or by a
# second link to it), a file refused whole leaving OUT as it was.
with tempfile.TemporaryDirectory(dir=os.environ.get("ORLENT_BINARY_DIR")) as folder:
    source = os.path.join(folder, "list.xls")
    result = os.path.join(folder, "limits.xls")
    workbook = os.path.join(folder, "book.xlsx")
    data = gbk_lines("代码\t名称\t昨收", "000725\t京东方Ａ\t4.71")
    with open(source, "wb") as f:
        f.write(data)
    with open(workbook, "wb") as f:
        f.write(b"PK\x03\x04")
    rc, stdout, stderr = run_raw(X + ["--date", "2026-07-03", "--csv", tool_path(source), "-o", tool_path(result)])
    with open(result, "rb") as f:
        expect("-o writes the result", (rc, stdout, stderr, f.read()),
               (0, b"", b"", gbk_lines("代码\t名称\t昨收\t涨停价\t跌停价\t板块\t涨跌幅限制",
                                      "000725\t京东方Ａ\t4.71\t5.18\t4.24\tmain\t10%")))
    os.link(source, os.path.join(folder, "link.xls"))
    for out in (source, os.path.join(folder, "link.xls")):
        rc, stdout, stderr = run_raw(X + ["--csv", tool_path(source), "-o", tool_path(out)])
        with open(source, "rb") as f:
            expect("-o refuses the input " + os.path.basename(out), (rc, b"is the input file" in stderr, f.read()),
                   (1, True, data))
    rc, stdout, stderr = run_raw(X + ["--csv", tool_path(workbook), "-o", tool_path(source)])
    with open(source, "rb") as f:
        expect("-o left as it was", (rc, f.read()), (1, data))
    if not windows:
        rc, stdout, stderr = run_raw(X + ["--csv", source, "-o", "/dev/full"])
        expect("-o full disk", (rc, stderr), (1, b"orlent-calc: cannot write /dev/full: No space left on device\n"))
for args in (["-o", "x.csv", "10"], X + ["--next-day", "--csv", "-o"], ["--next-day", "--csv"]):
    rc, stdout, stderr = run(args)
    expect("usage " + " ".join(args), (rc, stdout, b"usage:" in stderr), (2, b"", True))

# Read and write errors: a directory, a missing file, a full disk, a closed pipe.
if not windows:
    for path, reason in (("/", "Is a directory"), ("/nonexistent/x.csv", "No such file or directory")):
        rc, stdout, stderr = run(["--csv", path])
        expect("csv " + path, (rc, stderr), (1, f"orlent-calc: cannot read {path}: {reason}\n".encode()))
# (Native only: how Wine hands a full disk or a broken pipe to a Windows
# program is Wine's, not the tool's.)
write_cases = [] if windows else [(["10"], b""), (X + ["--code", "600000", "--date", "2024-06-03", "10"], b""),
                                  (["--print-rules"], b""), (["--csv"], b"1,a,10\n" * 50000)]
for args, stdin in write_cases:
    with open("/dev/full", "wb") as full:
        proc = subprocess.run(command + args, input=stdin, stdout=full, stderr=subprocess.PIPE, timeout=120)
    expect("full disk " + " ".join(args), (proc.returncode, b"cannot write standard output" in proc.stderr), (1, True))
    read_end, write_end = os.pipe()
    os.close(read_end)
    proc = subprocess.run(command + args, input=stdin, stdout=write_end, stderr=subprocess.PIPE, timeout=120)
    os.close(write_end)
    expect("closed pipe " + " ".join(args), (proc.returncode, b"cannot write standard output" in proc.stderr), (1, True))

# A large listing day and a large rules file cost no more than small ones
# (binary searches over the closures and the rules): 20,000 lines
# with listing day 5,000 against a table of 10,000 rows.
big_rules = temp_file(b"".join(b"main,regular,%s,%s,1000,0,r%d\n" % (
    datetime.date.fromordinal(730000 + 3 * i).isoformat().encode(),
    datetime.date.fromordinal(730002 + 3 * i).isoformat().encode(), i) for i in range(10000)) +
    b"main,new,1990-01-01,,none,1,n\n", ".csv")
try:
    rc, stdout, stderr = run(X + ["--rules-file", tool_path(big_rules), "--date", "2020-01-02", "--csv"],
                             b"code,name,price,listing_day\n" + b"600000,a,10,5000\n" * 20000)
    expect("large listing day and rules file", (rc, stdout.count(b"\n"), stderr), (0, 20001, b""))
finally:
    os.unlink(big_rules)

finish("orlent-calc")
