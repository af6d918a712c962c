#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the page's tests and timings, printing "port N" once it
listens; with --isolated, with the headers that make the page cross-origin isolated (so that it
may share memory between threads); with --untyped, its .wasm files as bytes of no known type
(application/octet-stream), as servers that do not know WebAssembly send them.

Usage: page_server.py DIR [--isolated] [--untyped]"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = False
    untyped = False

    def guess_type(self, path):
        if self.untyped and str(path).endswith(".wasm"):
            return "application/octet-stream"
        return super().guess_type(path)

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, *args):
        pass


def main(arguments):
    Handler.isolated = "--isolated" in arguments[1:]
    Handler.untyped = "--untyped" in arguments[1:]
    handler = functools.partial(Handler, directory=arguments[0])
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        print(f"port {server.server_address[1]}", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
