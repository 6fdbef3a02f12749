#!/usr/bin/env python3
"""Lines per second of `orlent-calc --csv` end to end, under both rule sets.

usage: calc_csv_rates.py ORLENT_CALC [LINES]

Writes LINES (default 1,000,000) lines as a spreadsheet exports them (codes of
every board; regular, risk-warning and new names; prices with 0 to 2
decimals) to a temporary file, runs the tool on it three times per rule set
with the output going to /dev/null, and prints the best rate of each. Then
the same for a quote terminal's export read by its header's names (GBK,
tab-separated, eighteen columns, a title and a data-source line; LINES / 5
rows, a whole market many times over), with its rate as a share of the
exchange rules' CSV rate.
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
terminal_rows = lines // 5
with tempfile.NamedTemporaryFile("wb", suffix=".xls", delete=False) as f:
    f.write("K线数据.指标排序 全部Ａ股 周期:日线\r\n代码   \t名称\t涨幅%\t现价\t涨跌\t买价\t卖价\t总量\t现量\t涨速%\t"
            "换手%\t今开\t最高\t最低\t昨收\t市盈率\t总金额\t量比\r\n".encode("gbk"))
    terminal_names = ["京东方Ａ", "浦发银行", "*ST东方", "宁德时代"]
    for i in range(terminal_rows):
        price = f"{1 + i % 900}.{10 + i % 90}"
        close = "--" if i % 97 == 0 else price
        f.write(f"{codes[i % 6]}\t{terminal_names[i % 4]}\t-0.85\t{close}\t-0.04\t{price}\t{price}\t1234567\t5678\t"
                f"0.01\t3.56\t{price}\t{price}\t{price}\t{price}\t15.32\t2054.83亿\t0.95\r\n".encode("gbk"))
    f.write("#数据来源:terminal\r\n".encode("gbk"))
    terminal_path = f.name


def best_rate(label, args, file, count, failing_ok=False):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        with open(os.devnull, "wb") as sink:
            proc = subprocess.run([tool] + args + ["--csv", file], stdout=sink, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
        if proc.returncode != 0 and not failing_ok:
            sys.exit(f"{label}: exit {proc.returncode}: {proc.stderr[:200]!r}")
        best = elapsed if best is None else min(best, elapsed)
    rate = count / best
    print(f"{label}: {rate / 1e6:.2f} M lines/s ({count:,} lines in {best * 1000:.0f} ms)")
    return rate


try:
    exchange = ["--rules", "exchange", "--date", "2024-06-03"]
    best_rate("program rules ", [], path, lines)
    csv_rate = best_rate("exchange rules", exchange, path, lines)
    # Every 97th row has no close ("--"): reported, so the exit code is 1.
    terminal_rate = best_rate("terminal export, exchange rules", exchange, terminal_path, terminal_rows, True)
    print(f"terminal export / exchange CSV: {terminal_rate / csv_rate:.2f}")
finally:
    os.unlink(path)
    os.unlink(terminal_path)
