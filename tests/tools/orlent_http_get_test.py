#!/usr/bin/env python3
"""End-to-end checks of orlent-http-get against Python's http.server on loopback.

usage: orlent_http_get_test.py [RUNNER ...] ORLENT_HTTP_GET
RUNNER is prepended to every call (the Wine wrapper for the Windows build).
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time

from checks import expect, finish

command = sys.argv[1:]
BINARY = bytes(range(256)) * 300 + b"\r\n\n\r end"


def run(args):
    proc = subprocess.run(command + args, capture_output=True, timeout=120)
    return proc.returncode, proc.stdout, proc.stderr.replace(b"\r\n", b"\n")




ENDLESS_LIMIT = 64 << 20
body_bytes_sent = {}  # path -> body bytes the handler got out before the client dropped it


def sent_for(path):
    deadline = time.monotonic() + 10
    while path not in body_bytes_sent and time.monotonic() < deadline:
        time.sleep(0.05)
    return body_bytes_sent.get(path)


paths_asked = []
# Answers that break the rules, sent byte for byte.
RAW_REPLIES = {
    "/twolengths": b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nokabc",
    "/negative": b"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n",
    "/huge": b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nsome",
    "/escapes": b"HTTP/1.1 500 \x1b[2J\x1b]0;owned\x07\xc2\x9b31m \\ Bad\r\nContent-Length: 0\r\n\r\n",
    "/nostatus": b"hello there\r\n\r\n",
}


class Handler(http.server.BaseHTTPRequestHandler):
    """A few answers the plain file server does not give: chunked, slow, endless."""
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body_until_dropped(self, status, pieces):
        """A head without length, then pieces until the client drops the connection."""
        self.send_response(status)
        self.end_headers()
        self.close_connection = True
        sent = 0
        try:
            for piece, pause in pieces:
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)
                time.sleep(pause)
        except OSError:
            pass
        body_bytes_sent[self.path] = sent

    def send_raw(self, data):
        """Bytes as they stand, then the connection closes."""
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        paths_asked.append(self.path)
        raw = RAW_REPLIES.get(self.path)
        if raw is not None:
            self.send_raw(raw)
        elif self.path == "/loop":
            self.redirect("/loop")
        elif self.path.startswith("/slowloop"):
            time.sleep(0.3)
            self.redirect("/slowloop" + str(len(paths_asked)))
        elif self.path == "/drip503":
            self.send_response(503)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            try:
                for _ in range(100):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass
            self.close_connection = True
        elif self.path == "/gopher":
            self.redirect(f"gopher://127.0.0.1:{self.server.server_address[1]}/x")
        elif self.path == "/spaces":
            self.redirect("/a b/ok?x=1 2")
        elif self.path == "/a%20b/ok?x=1%202":
            self.send_raw(b"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nencoded")
        elif self.path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for piece in (b"first,", b"second,", BINARY):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif self.path == "/slow":
            time.sleep(2)
            self.send_response(200)
            self.send_header("Content-Length", "4")
            self.end_headers()
            self.wfile.write(b"late")
        elif self.path == "/endless404":
            self.send_body_until_dropped(404, [(b"x" * 65536, 0)] * (ENDLESS_LIMIT // 65536))
        elif self.path == "/endless":
            self.send_body_until_dropped(200, [(b"x" * 65536, 0)] * (ENDLESS_LIMIT // 65536))
        elif self.path == "/trickle":
            self.send_body_until_dropped(200, [(b"x", 0.1)] * 100)
        elif self.path == "/query?a=-2&m=00000000&p=pxq":
            body = self.headers.get("User-Agent", "").encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            self.send_error(404)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a client that gave up (the time-out case) is expected here


def serve(handler):
    server = Server(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


with tempfile.TemporaryDirectory() as root:
    os.mkdir(os.path.join(root, "dir"))
    with open(os.path.join(root, "dir", "data.bin"), "wb") as f:
        f.write(BINARY)
    with open(os.path.join(root, "hello.txt"), "wb") as f:
        f.write(b"hello\r\nworld\n")

    class Files(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def log_message(self, *args):
            pass

    files, files_url = serve(Files)
    custom, custom_url = serve(Handler)

    cases = [
        ("file", [files_url + "/hello.txt"], (0, b"hello\r\nworld\n", b"")),
        ("binary file", [files_url + "/dir/data.bin"], (0, BINARY, b"")),
        ("404", [files_url + "/missing"],
         (1, b"", b"EIdHTTPProtocolException: HTTP/1.0 404 File not found\n")),
        ("redirect not followed", [files_url + "/dir"],
         (1, b"", b"EIdHTTPProtocolException: HTTP/1.0 301 Moved Permanently\n")),
        ("chunked", [custom_url + "/chunked"], (0, b"first,second," + BINARY, b"")),
        ("query and agent", [custom_url + "/query?a=-2&m=00000000&p=pxq"],
         (0, b"Mozilla/3.0 (compatible; Orlent)", b"")),
        ("read timeout", ["--timeout", "500", custom_url + "/slow"], (1, b"", b"EIdReadTimeout: Read Timeout\n")),
        ("slow within timeout", ["--timeout", "5000", custom_url + "/slow"], (0, b"late", b"")),
        ("endless error body", [custom_url + "/endless404"],
         (1, b"", b"EIdHTTPProtocolException: HTTP/1.1 404 Not Found\n")),
        ("endless body beyond --max-size", ["--max-size", "100000", custom_url + "/endless"],
         (1, b"x" * 100000, b"EIdHTTPBodyTooLarge: Response body too large\n")),
        ("redirect loop", ["--follow", custom_url + "/loop"],
         (1, b"", b"EIdHTTPTooManyRedirects: Too many redirects (15)\n")),
        ("redirect chain beyond --max-time", ["--follow", "--max-time", "1500", custom_url + "/slowloop"],
         (1, b"", b"EIdRequestTimeout: Request time limit reached\n")),
        ("dripping error body", ["--body-timeout", "1000", custom_url + "/drip503"],
         (1, b"", b"EIdHTTPProtocolException: HTTP/1.1 503 Service Unavailable\n")),
        ("redirect to another protocol", ["--follow", custom_url + "/gopher"],
         (1, b"", b"EIdUnknownProtocol: Redirect to an unsupported protocol: gopher\n")),
        ("redirect with blanks", ["--follow", custom_url + "/spaces"], (0, b"encoded", b"")),
        ("differing lengths", [custom_url + "/twolengths"],
         (1, b"", b"EIdHTTPResponseError: Conflicting Content-Length values\n")),
        ("negative length", [custom_url + "/negative"], (1, b"", b"EIdHTTPResponseError: Invalid Content-Length\n")),
        ("length beyond 63 bits", [custom_url + "/huge"],
         (1, b"", b"EIdHTTPResponseError: Invalid Content-Length\n")),
        ("server bytes escaped", [custom_url + "/escapes"],
         (1, b"", b"EIdHTTPProtocolException: HTTP/1.1 500 \\x1B[2J\\x1B]0;owned\\x07\\xC2\\x9B31m \\\\ Bad\n")),
        ("no status line", [custom_url + "/nostatus"],
         (1, b"", b"EIdHTTPProtocolException: Not an HTTP response (no status line)\n")),
        ("IPv6 literal", [f"http://[::1]:{custom.server_address[1]}/"],
         (1, b"", b"EIdURIException: IPv6 literals are not supported\n")),
        ("port 0", ["http://127.0.0.1:0/"], (1, b"", b"EIdURIException: Invalid port number\n")),
    ]
    for label, args, want in cases:
        expect(label, run(args), want)
    expect("loop asked 15 times", paths_asked.count("/loop"), 15)
    expect("nothing asked of the other protocol's server", "/x" in paths_asked, False)
    for path in ("/endless404", "/endless"):
        sent = sent_for(path)
        expect(f"{path} not read to its end", sent is not None and sent < ENDLESS_LIMIT, True)

    rc, out, _ = run(["--follow", files_url + "/dir"])
    expect("redirect followed", (rc, b"data.bin" in out), (0, True))

    rc, out, err = run(["--timeout", "5000", "--body-timeout", "500", custom_url + "/trickle"])
    expect("trickling body beyond --body-timeout", (rc, len(out) < 20, err), (1, True, b"EIdReadTimeout: Read Timeout\n"))

    # A failed write is a failure, told as the other tools tell it: a full
    # disk, a closed pipe (native only: how Wine hands them to a Windows
    # program is Wine's, not the tool's).
    if not command[-1].endswith(".exe"):
        with open("/dev/full", "wb") as full:
            proc = subprocess.run(command + [files_url + "/dir/data.bin"], stdout=full, stderr=subprocess.PIPE,
                                  timeout=120)
        expect("full disk", (proc.returncode, proc.stderr),
               (1, b"orlent-http-get: cannot write standard output: No space left on device\n"))
        read_end, write_end = os.pipe()
        os.close(read_end)
        proc = subprocess.run(command + [files_url + "/dir/data.bin"], stdout=write_end, stderr=subprocess.PIPE,
                              timeout=120)
        os.close(write_end)
        expect("closed pipe", (proc.returncode, proc.stderr),
               (1, b"orlent-http-get: cannot write standard output: Broken pipe\n"))

    port = files.server_address[1]
    files.shutdown()
    files.server_close()
    rc, out, err = run([f"http://127.0.0.1:{port}/"])
    expect("refused", (rc, out, err.startswith(b"EIdConnectException: ") and b"10061" in err), (1, b"", True))
    custom.shutdown()

for args in ([], ["--max-size", "-1", "http://127.0.0.1/"], ["--body-timeout", "x", "http://127.0.0.1/"]):
    rc, _, err = run(args)
    expect(f"usage {args}", (rc, err.startswith(b"usage: ")), (2, True))

finish("orlent-http-get")
