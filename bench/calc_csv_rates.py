#!/usr/bin/env python3
"""Lines per second of `orlent-calc --csv` end to end, under both rule sets.

usage: calc_csv_rates.py ORLENT_CALC [LINES]

Writes LINES (default 1,000,000) lines as a spreadsheet exports them (codes of
every board; regular, risk-warning and new names; prices with 0 to 2
decimals) to a temporary file, runs the tool on it three times per rule set
with the output going to /dev/null, and prints the best rate of each.
"""
import os
import subprocess
import sys
import tempfile
import time

tool = sys.argv[1]
lines = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
codes = ["600000", "000001", "300750", "688981", "830799", "601318"]
names = ["Alpha", "*ST Beta", "N Gamma", "Delta", "C Epsilon"]

with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as f:
    for i in range(lines):
        f.write(f"{codes[i % 6]},{names[i % 5]},{1 + i % 9000}.{10 + i % 90}\n")
    path = f.name
try:
    modes = [("program rules ", []), ("exchange rules", ["--rules", "exchange", "--date", "2024-06-03"])]
    for label, args in modes:
        best = None
        for _ in range(3):
            start = time.perf_counter()
            with open(os.devnull, "wb") as sink:
                proc = subprocess.run([tool] + args + ["--csv", path], stdout=sink, stderr=subprocess.PIPE)
            elapsed = time.perf_counter() - start
            if proc.returncode != 0:
                sys.exit(f"{label}: exit {proc.returncode}: {proc.stderr[:200]!r}")
            best = elapsed if best is None else min(best, elapsed)
        print(f"{label}: {lines / best / 1e6:.2f} M lines/s ({lines:,} lines in {best * 1000:.0f} ms)")
finally:
    os.unlink(path)
