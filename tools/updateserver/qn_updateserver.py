#!/usr/bin/env python3
"""Development update server: answers the resource check's three queries and serves the
update files over HTTP on loopback, with byte ranges and injectable faults.

usage: qn_updateserver.py --root DIR [--port N] [--fault FAULT]...

DIR holds one folder per version and a file "current" naming the folder served (read at
every request, so a run can switch versions between two client starts). A version
folder holds "answers.txt" and the files it offers. answers.txt has one "key = value" a
line:
  apk_res     the body of the APK-resource query ("true" or "false")
  packages    the body of the packages query (";"-separated file names)
  any other   a string of the version response (apk_version, apk_url, apk_name,
              download_urls, download_names, uncompress_names, download_size,
              latest_version, client_res_version, download_md5s)
In values, {base} stands for this server's address ("http://127.0.0.1:PORT/") and
{files} for the version's file folder URL; "download_md5s = auto" gives the digests of
the files of download_names, and "download_size = auto" their total in kilobytes.

Faults (each may be given more than once):
  cut:N          file downloads send N bytes of the body, then drop the connection
  error:K        the first K file requests answer 500
  query-error:K  the first K queries answer 500
  slow:B         file bodies go out at B bytes a second
  wrong-length:D file responses announce D bytes more than they send
  hang:QUERY     the query (apkres, packages, version) never answers
  garbage:QUERY  the query answers 200 with a body that is no property list
Every request is logged on stdout as "GET <path> range=<range or ->".
"""
import argparse
import hashlib
import http.server
import os
import re
import socketserver
import sys
import threading
import time
from urllib.parse import urlsplit, parse_qs

QUERY_PATH = "/NewUpdateServer/CheckUpdate"


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fault", action="append", default=[])
    return parser.parse_args()


class Faults:
    def __init__(self, specs):
        self.cut = None
        self.errors = 0
        self.query_errors = 0
        self.slow = None
        self.extra_length = 0
        self.hang = set()
        self.garbage = set()
        self.lock = threading.Lock()
        for spec in specs:
            kind, _, value = spec.partition(":")
            if kind == "cut":
                self.cut = int(value)
            elif kind == "error":
                self.errors = int(value)
            elif kind == "query-error":
                self.query_errors = int(value)
            elif kind == "slow":
                self.slow = int(value)
            elif kind == "wrong-length":
                self.extra_length = int(value)
            elif kind == "hang":
                self.hang.add(value)
            elif kind == "garbage":
                self.garbage.add(value)
            else:
                raise SystemExit("unknown fault " + spec)

    def take(self, name):
        with self.lock:
            left = getattr(self, name)
            if left > 0:
                setattr(self, name, left - 1)
                return True
            return False


def read_answers(version_dir):
    answers = {}
    with open(os.path.join(version_dir, "answers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            key, _, value = line.partition("=")
            answers[key.strip()] = value.strip()
    return answers


def plist(values):
    def esc(text):
        return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    items = "".join("<key>%s</key><string>%s</string>\n" % (esc(k), esc(v))
                    for k, v in sorted(values.items()))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>\n%s'
            "</dict></plist>\n" % items)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def current_version(self):
        root = self.server.root
        with open(os.path.join(root, "current"), encoding="utf-8") as f:
            name = f.read().strip()
        if not re.fullmatch(r"[A-Za-z0-9_.-]+", name) or name.startswith("."):
            raise ValueError("bad version name")
        return name, os.path.join(root, name)

    def send_body(self, code, body, content_type="text/plain"):
        data = body.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urlsplit(self.path)
        print("GET %s range=%s" % (self.path, self.headers.get("Range", "-")), flush=True)
        try:
            name, version_dir = self.current_version()
        except (OSError, ValueError) as e:
            self.send_body(500, "no current version: %s" % e)
            return
        base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        files = base + "files/" + name + "/"
        if url.path == QUERY_PATH:
            self.answer_query(parse_qs(url.query), version_dir, base, files)
        elif url.path.startswith("/files/" + name + "/"):
            self.send_file(version_dir, url.path[len("/files/" + name + "/"):])
        else:
            self.send_body(404, "not found")

    def answer_query(self, query, version_dir, base, files):
        kind = "apkres" if "apkRes" in query else "packages" if "packages" in query else "version"
        faults = self.server.faults
        if kind in faults.hang:
            # Never answers: the client's own timeout or timer decides.
            while not self.server.stopping.wait(1):
                pass
            return
        if faults.take("query_errors"):
            self.send_body(500, "injected error")
            return
        if kind in faults.garbage:
            self.send_body(200, "<html><body>not a property list</body></html>", "text/html")
            return
        answers = read_answers(version_dir)
        subst = lambda v: v.replace("{base}", base).replace("{files}", files)
        if kind == "apkres":
            self.send_body(200, answers.get("apk_res", "false"))
            return
        if kind == "packages":
            self.send_body(200, answers.get("packages", ""))
            return
        values = {k: subst(v) for k, v in answers.items() if k not in ("apk_res", "packages")}
        names = [n for n in values.get("download_names", "").split(";") if n]
        if values.get("download_md5s") == "auto":
            values["download_md5s"] = ";".join(
                hashlib.md5(open(os.path.join(version_dir, n), "rb").read()).hexdigest()
                for n in names)
        if values.get("download_size") == "auto":
            total = sum(os.path.getsize(os.path.join(version_dir, n)) for n in names)
            values["download_size"] = str((total + 1023) // 1024)
        self.send_body(200, plist(values), "text/xml")

    def send_file(self, version_dir, name):
        faults = self.server.faults
        if "/" in name or name in ("", ".", "..", "answers.txt"):
            self.send_body(404, "not found")
            return
        path = os.path.join(version_dir, name)
        if not os.path.isfile(path):
            self.send_body(404, "not found")
            return
        if faults.take("errors"):
            self.send_body(500, "injected error")
            return
        with open(path, "rb") as f:
            data = f.read()
        start = 0
        match = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
        if match and data:
            start = int(match.group(1))
            if start >= len(data) and data:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % len(data))
                self.send_header("Content-Length", "0")
                self.send_header("Connection", "close")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            self.send_response(200)
        body = data[start:]
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body) + faults.extra_length))
        self.send_header("Connection", "close")
        self.end_headers()
        if faults.cut is not None:
            body = body[:faults.cut]
        step = faults.slow if faults.slow else 64 * 1024
        for at in range(0, len(body), step):
            self.wfile.write(body[at:at + step])
            self.wfile.flush()
            if faults.slow:
                time.sleep(1)
        if faults.cut is not None or faults.extra_length:
            self.close_connection = True
            self.connection.shutdown(2)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    args = parse_args()
    server = Server(("127.0.0.1", args.port), Handler)
    server.root = args.root
    server.faults = Faults(args.fault)
    server.stopping = threading.Event()
    print("qn_updateserver listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.stopping.set()
        server.server_close()


if __name__ == "__main__":
    main()
