#!/usr/bin/python3
"""Serves the web build: serve.py [--host] [--port N] [--dir build/web].

Right MIME types for wasm and the manifest, the precompressed .gz beside a
file when the browser accepts gzip, and no caching of the page and worker
(the versioned files carry their own version). Every answer says
nosniff; a folder without index.html is not listed (404), and a path with
a NUL or another control character is a bad request (400)."""
import argparse
import functools
import http.server
import os
import socket
import urllib.parse

TYPES = {
    ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
    ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
    ".png": "image/png", ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        wanted = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
        if any(ord(c) < 32 or ord(c) == 127 for c in wanted):
            self.send_error(400, "Bad path")
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and os.path.isfile(path):
            f = open(gz, "rb")
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def end_headers(self):
        self.send_header("X-Content-Type-Options", "nosniff")
        name = os.path.basename(self.path.split("?")[0]) or "index.html"
        if name in ("index.html", "sw.js", "manifest.webmanifest") or "?v=" not in self.path:
            self.send_header("Cache-Control", "no-cache")
        else:
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve build/web")
    parser.add_argument("--host", action="store_true", help="listen on every interface, so a phone on the network can open it")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "web"))
    args = parser.parse_args()
    site = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(site, "index.html")):
        raise SystemExit(f"serve: {site} has no index.html; run tools/web/build.sh")
    address = "0.0.0.0" if args.host else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((address, args.port), functools.partial(Handler, directory=site))
    print(f"Turnroll on http://127.0.0.1:{args.port}/", flush=True)
    if args.host:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            try:
                s.connect(("10.255.255.255", 1))
                print(f"On your phone (same network): http://{s.getsockname()[0]}:{args.port}/", flush=True)
            except OSError:
                pass
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
