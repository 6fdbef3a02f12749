#!/usr/bin/env python3
"""Side-by-side timing of the program's HTTP client and curl on one loopback server.

usage: bench/http_vs_curl.py [BUILD_DIR]   (default: build)
Needs BUILD_DIR/tools/orlent-http-get, BUILD_DIR/bench/http_bench_client and curl.
Measures one 64 MiB GET (orlent-http-get vs curl) and 1,000 small GETs on one
kept-alive connection (http_bench_client vs curl with 1,000 URLs), best of 5.

The main figures use --timeout 0: with a time limit the client's connect is
checked in 125 ms steps and so always costs one step, which says nothing about
transfer speed; that figure is printed separately.
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

BIG = 64 * 1024 * 1024
SMALL_COUNT = 1000
RUNS = 5
big_body = os.urandom(1024 * 1024) * 64
small_body = b"x" * 100


def answer(conn):
    """Serves requests on one connection until the client closes it."""
    pending = b""
    with conn:
        while True:
            while b"\r\n\r\n" not in pending:
                data = conn.recv(65536)
                if not data:
                    return
                pending += data
            head, pending = pending.split(b"\r\n\r\n", 1)
            body = big_body if head.split(b" ")[1] == b"/big" else small_body
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body))
            conn.sendall(body)


def serve(listener):
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=answer, args=(conn,), daemon=True).start()


def best_of(argv):
    best = None
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    tool = os.path.join(build, "tools", "orlent-http-get")
    client = os.path.join(build, "bench", "http_bench_client")
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    threading.Thread(target=serve, args=(listener,), daemon=True).start()
    base = f"http://127.0.0.1:{listener.getsockname()[1]}"

    mib = BIG / (1024 * 1024)
    theirs = best_of(["curl", "-s", "-o", "/dev/null", base + "/big"])
    ours = best_of([tool, "--timeout", "0", base + "/big"])
    timed = best_of([tool, base + "/big"])
    print(f"64 MiB GET      orlent-http-get {mib / ours:8.1f} MiB/s   curl {mib / theirs:8.1f} MiB/s   "
          f"ratio {theirs / ours:.2f}")
    print(f"  (with the default --timeout 5000: {mib / timed:.1f} MiB/s, ratio {theirs / timed:.2f})")

    with tempfile.NamedTemporaryFile("w", suffix=".curlrc", delete=False) as config:
        for _ in range(SMALL_COUNT):
            config.write(f'url = "{base}/small"\noutput = "/dev/null"\n')
    try:
        ours = best_of([client, base + "/small", str(SMALL_COUNT)])
        theirs = best_of(["curl", "-s", "--config", config.name])
    finally:
        os.unlink(config.name)
    print(f"{SMALL_COUNT} small GETs  http_bench_client {SMALL_COUNT / ours:8.0f} req/s   curl "
          f"{SMALL_COUNT / theirs:8.0f} req/s   ratio {theirs / ours:.2f}")
    print("ratio: curl's time / ours (1.00 = as fast as curl, above 1 = faster)")
    listener.close()


if __name__ == "__main__":
    main()
