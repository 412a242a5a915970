#!/usr/bin/env python3
"""Serves build/web/ for scripts/web serve: the right types for WebAssembly and the web app
manifest, gzip for browsers that take it (the program and the content shrink by half), and
"no-cache" so a rebuilt game is fetched again (the service worker keeps it for offline play)."""

import argparse
import gzip
import http.server
import os
import subprocess
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    compressed = {}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        body = Handler.compressed.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
            Handler.compressed[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that stops reading (a reload, a closed tab) is no error of the server's.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    a = ap.parse_args()
    os.chdir(a.dir)
    server = Server((a.bind, a.port), Handler)
    if a.bind == "0.0.0.0":
        try:
            addresses = subprocess.run(["hostname", "-I"], capture_output=True, text=True).stdout.split()
        except OSError:
            addresses = []
        where = " or ".join("http://%s:%d/" % (ip, a.port) for ip in addresses if ":" not in ip) or "this machine's address"
        print("scripts/web: serving build/web/ on every interface, port %d: on a phone on the same network open %s"
              % (a.port, where), flush=True)
    else:
        # Port 0 takes a free one; the line names it (the browser tests read it).
        print("scripts/web: serving build/web/ at http://localhost:%d/ (Ctrl-C stops)" % server.server_address[1],
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
