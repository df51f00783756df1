#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Update-server stand-in for the update-check tests.

Binds 127.0.0.1 on a free port, prints the port on the first line of its output and serves until
it is killed. With --cert/--key it speaks HTTPS, without them plain HTTP. Every request path
(with its query) is appended to --log before it is answered.

  /files/NAME        the file NAME of --root (the query is ignored)
  /endless           200 without a length, then data for ever
  /stall             200 with a length of 100, ten bytes, then nothing
  /drip              200 with a length of 1000, then one byte every 0.2 s (for at most a minute)
  /redirect?ADDRESS  302 to ADDRESS
"""

import argparse
import http.server
import os
import socketserver
import ssl
import sys
import time
import urllib.parse


def make_handler(root, log_path):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
            parts = urllib.parse.urlsplit(self.path)
            if parts.path.startswith("/files/"):
                name = os.path.basename(parts.path[len("/files/"):])
                try:
                    with open(os.path.join(root, name), "rb") as f:
                        body = f.read()
                except OSError:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            elif parts.path == "/endless":
                self.send_response(200)
                self.end_headers()
                block = b"1" * 8192
                while True:
                    self.wfile.write(block)
            elif parts.path == "/stall":
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.write(b"1234,2.6\r\n")
                self.wfile.flush()
                time.sleep(120)
            elif parts.path == "/drip":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                for _ in range(300):
                    self.wfile.write(b"1")
                    self.wfile.flush()
                    time.sleep(0.2)
            elif parts.path == "/redirect":
                self.send_response(302)
                self.send_header("Location", parts.query)
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                self.send_error(404)

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # refused handshakes and dropped clients are what the tests provoke


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), make_handler(args.root, args.log))
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        # The handshake runs in the request's thread, so a refused one never blocks the others.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
