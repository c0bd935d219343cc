#!/usr/bin/python3
"""tools/web/serve.py answering hostile paths: a NUL is a bad request and
not a traceback, a folder without index.html is not listed, and every
answer says nosniff. Serves a scratch site on the loopback address."""
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
failures = []


def expect(what, ok):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


with tempfile.TemporaryDirectory() as site:
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write("<!doctype html><title>t</title>")
    os.mkdir(os.path.join(site, "listed"))
    with open(os.path.join(site, "listed", "secret.txt"), "w") as f:
        f.write("not for a listing")
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, os.path.join(root, "tools", "web", "serve.py"),
                               "--port", str(port), "--dir", site],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        server.stdout.readline()  # listening
        cases = [("/", 200), ("/index.html", 200), ("/%00", 400), ("/index.html%00.js", 400),
                 ("/listed/", 404), ("/listed/%0a", 400), ("/missing.js", 404)]
        for path, status in cases:
            for _ in range(50):
                try:
                    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                    conn.request("GET", path, headers={"Accept-Encoding": "gzip"})
                    break
                except ConnectionRefusedError:
                    time.sleep(0.1)
            answer = conn.getresponse()
            body = answer.read()
            expect(f"{path}: status {answer.status}, wanted {status}", answer.status == status)
            expect(f"{path}: no nosniff", answer.getheader("X-Content-Type-Options") == "nosniff")
            expect(f"{path}: the folder was listed", b"secret.txt" not in body)
            conn.close()
    finally:
        server.terminate()
        _, errors = server.communicate(timeout=10)
    expect(f"serve.py wrote a traceback: {errors}", "Traceback" not in errors)

sys.exit(1 if failures else 0)
