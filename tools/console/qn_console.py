#!/usr/bin/env python3
"""Developer's console for the client's test console: it listens for the client, answers
its keep-alive pings and sends it commands, typed or from a script.

usage: qn_console.py [--host H] [--port N] [--script FILE] [--no-pong] [--exit-when-done]

The client (started with "qnclient --console HOST:PORT") connects twice: first the
command connection, then the keep-alive connection, on which it sends "abc" about every
1.1 s and expects at least one byte back within 200 ms; otherwise it drops both and
connects again. The client reads one command per cycle, so this tool sends at most one
command per ping, right after answering it, and without a line end.

Commands are lines: a name of letters and digits, then words separated by single spaces,
for example "texture add 3", "limit speed 2.5", "memory 4 8", "engine interval 10".
In a script, "wait S" pauses S seconds, "#" starts a comment and blank lines are skipped.
Without --script the commands are read from standard input as they are typed.

--port 0 listens on any free port. The first line printed is "listening on HOST:PORT";
then one line per event ("connected", "ping", "sent <command>", "disconnected").
--no-pong never answers pings (the client then reconnects every cycle).
--exit-when-done ends after the last command of the script went out and one more ping
came (the client has read it).
"""
import argparse
import select
import socket
import sys
import time


def say(text):
    print(text, flush=True)


class Console:
    def __init__(self, args):
        self.args = args
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind((args.host, args.port))
        self.server.listen(8)
        self.command = None  # the pair's command connection
        self.alive = None    # the pair's keep-alive connection
        self.queue = []      # commands (and waits) not sent yet
        self.resume_at = 0.0
        self.sent_all_at_ping = None

    def drop_pair(self):
        for conn in (self.command, self.alive):
            if conn:
                conn.close()
        if self.command or self.alive:
            say("disconnected")
        self.command = self.alive = None

    def accept(self):
        conn, _ = self.server.accept()
        if (self.command and self.alive) or (self.command and self.closed(self.command)):
            # A new command connection: the client has given up the old pair.
            self.drop_pair()
        if self.command is None:
            self.command = conn
        else:
            self.alive = conn
            say("connected")

    @staticmethod
    def closed(conn):
        try:
            return conn.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b""
        except BlockingIOError:
            return False
        except OSError:
            return True

    def next_command(self):
        while self.queue and time.monotonic() >= self.resume_at:
            line = self.queue[0]
            if line.startswith("wait "):
                self.queue.pop(0)
                self.resume_at = time.monotonic() + float(line[5:])
                continue
            return self.queue.pop(0)
        return None

    def on_ping(self, data):
        say("ping")
        if not self.args.no_pong:
            self.alive.sendall(b"k")
        if self.sent_all_at_ping is not None:
            self.sent_all_at_ping += 1
            return
        command = self.next_command()
        if command is not None:
            self.command.sendall(command.encode("utf-8", "surrogateescape"))
            say("sent " + command)
        if self.script_done():
            self.sent_all_at_ping = 0

    def script_done(self):
        return self.args.script is not None and not self.queue

    def read_stdin(self):
        line = sys.stdin.readline()
        if not line:
            return False
        self.add_line(line)
        return True

    def add_line(self, line):
        line = line.rstrip("\r\n")
        if line.strip() and not line.lstrip().startswith("#"):
            self.queue.append(line)

    def run(self):
        host, port = self.server.getsockname()
        say("listening on %s:%d" % (host, port))
        if self.args.script is not None:
            with open(self.args.script, encoding="utf-8", errors="surrogateescape") as f:
                for line in f:
                    self.add_line(line)
            if not self.queue:
                self.sent_all_at_ping = 0
        reading_stdin = self.args.script is None
        while True:
            if self.args.exit_when_done and (self.sent_all_at_ping or 0) >= 1:
                return
            watched = [self.server] + [c for c in (self.command, self.alive) if c]
            if reading_stdin:
                watched.append(sys.stdin)
            ready, _, _ = select.select(watched, [], [], 0.05)
            for source in ready:
                if source is self.server:
                    self.accept()
                elif source is sys.stdin:
                    reading_stdin = self.read_stdin()
                else:
                    try:
                        data = source.recv(4096)
                    except OSError:
                        data = b""
                    if not data:
                        self.drop_pair()
                    elif source is self.alive:
                        self.on_ping(data)
                    # the client sends nothing on the command connection


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=5691)
    parser.add_argument("--script")
    parser.add_argument("--no-pong", action="store_true")
    parser.add_argument("--exit-when-done", action="store_true")
    Console(parser.parse_args()).run()


if __name__ == "__main__":
    main()
