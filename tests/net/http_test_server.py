#!/usr/bin/env python3
"""A local HTTP(S) server for the network tests.

Prints "listening on 127.0.0.1:PORT" first, then serves:
  GET  /text           200 "hello from the test server"
  GET  /empty          200 with an empty body
  GET  /bytes?n=N      N bytes, byte i = (7 i + 3) mod 256; honours "Range: bytes=S-"
  GET  /status/CODE    CODE with the body "status CODE"
  POST /echo           200 with the request body
With --tls CERT KEY it speaks HTTPS with that certificate.
"""
import argparse
import http.server
import ssl
import sys
import urllib.parse


def pattern(n):
    return bytes((7 * i + 3) % 256 for i in range(n))


class Handler(http.server.BaseHTTPRequestHandler):
    def reply(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        if url.path == "/text":
            self.reply(200, b"hello from the test server")
        elif url.path == "/empty":
            self.reply(200, b"")
        elif url.path == "/bytes":
            n = int(urllib.parse.parse_qs(url.query)["n"][0])
            body = pattern(n)
            wanted = self.headers.get("Range", "")
            if wanted.startswith("bytes=") and wanted.endswith("-"):
                start = int(wanted[len("bytes="):-1])
                self.reply(206, body[start:],
                           [("Content-Range", "bytes %d-%d/%d" % (start, n - 1, n))])
            else:
                self.reply(200, body)
        elif url.path.startswith("/status/"):
            code = int(url.path[len("/status/"):])
            self.reply(code, b"status %d" % code)
        else:
            self.reply(404, b"no such path")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.reply(200, self.rfile.read(length))

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
