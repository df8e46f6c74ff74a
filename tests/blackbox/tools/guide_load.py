#!/usr/bin/env python3
"""Busy and hostile clients of the guide server on 127.0.0.1, for a bounded time.

- Page clients behave as open guide pages: each loads the page, then asks for the state every 900 ms (and
  loads the page again every tenth time); a request the server refuses (closed without an answer, its limit
  of live connections) is asked again at the next tick, as the page's timer does.
- Silent connections open all at once at a set moment and send nothing.
- Slow clients send a request one byte every 500 ms until the server answers or closes, and connect again
  500 ms later.

Every request carries the Host header a browser sends. A page client's wait is the time from the first
try of a request to its answer, refused tries included. Prints the figures as NAME=VALUE lines and exits
with 1 when a page client met anything but answers and refusals, or waited longer than the limit.
"""
import argparse
import json
import random
import socket
import threading
import time

STATE_KEYS = 20


class Refused(Exception):
    """The server closed the connection without answering."""


class Figures:
    def __init__(self):
        self.lock = threading.Lock()
        self.values = {}
        self.problems = []

    def add(self, name, n=1):
        with self.lock:
            self.values[name] = self.values.get(name, 0) + n

    def most(self, name, value):
        with self.lock:
            self.values[name] = max(self.values.get(name, 0), value)

    def problem(self, text):
        with self.lock:
            self.problems.append(text)


def request_bytes(port, path):
    return (f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUser-Agent: velta-load\r\n"
            "Accept: */*\r\n\r\n").encode()


def read_answer(sock):
    data = bytearray()
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except ConnectionResetError:
        if not data:
            raise Refused()
        raise
    if not data:
        raise Refused()
    return bytes(data)


def parse_answer(data):
    """(status code, body); raises ValueError for an answer that is cut or malformed."""
    head, sep, body = data.partition(b"\r\n\r\n")
    if not sep:
        raise ValueError("no end of the headers")
    lines = head.decode("latin-1").split("\r\n")
    parts = lines[0].split(" ", 2)
    if len(parts) < 2 or parts[0] != "HTTP/1.1":
        raise ValueError(f"status line {lines[0]!r}")
    length = None
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name.lower() == "content-length":
            length = int(value.strip())
    if length is None or length != len(body):
        raise ValueError(f"body of {len(body)} bytes, Content-Length {length}")
    return int(parts[1]), body


def fetch(port, path, timeout):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as sock:
        try:
            sock.sendall(request_bytes(port, path))
        except (ConnectionResetError, BrokenPipeError):
            raise Refused()
        return parse_answer(read_answer(sock))


def page_client(port, figures, start, end, limit):
    path_kind = 0
    tick = start
    first_try = None
    while True:
        now = time.monotonic()
        if now < tick:
            time.sleep(tick - now)
        if time.monotonic() >= end:
            break
        page = path_kind % 10 == 0
        path = "/" if page else f"/api/estado?t={int(time.time() * 1000)}"
        tried = time.monotonic()
        first_try = first_try or tried
        try:
            status, body = fetch(port, path, timeout=5)
            took = time.monotonic() - tried
            if status != 200:
                raise ValueError(f"status {status}")
            if page:
                if b"window.__VELTA_INIT__" not in body:
                    raise ValueError("the page lacks its state")
            elif len(json.loads(body)) != STATE_KEYS:
                raise ValueError("the state lacks keys")
            figures.add("answered")
            figures.add("pages" if page else "states")
            figures.most("longest_answer_ms", round(took * 1000))
            waited = time.monotonic() - first_try
            figures.most("longest_wait_ms", round(waited * 1000))
            if waited > limit:
                figures.problem(f"{path} answered after {waited:.2f} s")
            first_try = None
            path_kind += 1
        except Refused:
            figures.add("refused")
        except (OSError, ValueError) as e:
            figures.add("failed")
            figures.problem(f"{path}: {type(e).__name__}: {e}")
        tick = max(tick + 0.9, time.monotonic())
    # Still waiting at the end counts as well.
    if first_try is not None and end - first_try > limit:
        figures.problem(f"a request still unanswered after {end - first_try:.2f} s")


def slow_client(port, figures, end):
    while time.monotonic() < end:
        figures.add("slow_connections")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=5) as sock:
                pending = request_bytes(port, "/api/estado")
                answer = b""
                for byte in pending:
                    try:
                        sock.sendall(bytes([byte]))
                    except OSError:
                        break
                    sock.settimeout(0.5)
                    try:
                        chunk = sock.recv(65536)
                    except socket.timeout:
                        continue
                    except ConnectionResetError:
                        break
                    answer = chunk
                    break
                figures.add("slow_answered" if answer else "slow_unanswered")
        except OSError:
            figures.add("slow_unanswered")
        time.sleep(0.5)


def silent_connections(port, figures, at, count):
    time.sleep(max(0.0, at - time.monotonic()))
    socks = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        socks.append((s, time.monotonic()))
    for s, opened in socks:
        try:
            data = s.recv(1)
        except (ConnectionResetError, socket.timeout):
            data = b""
        held = time.monotonic() - opened
        figures.most("silent_longest_ms", round(held * 1000))
        if held >= 0.5:
            figures.add("silent_held")
        if data:
            figures.problem("a silent connection got an answer")
        s.close()
    figures.add("silent", count)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--silent", type=int, default=12)
    parser.add_argument("--silent-at", type=float, default=5, help="seconds after the start")
    parser.add_argument("--slow", type=int, default=4)
    parser.add_argument("--limit", type=float, default=2, help="longest wait of a page client, seconds")
    args = parser.parse_args()

    figures = Figures()
    begin = time.monotonic()
    end = begin + args.seconds
    rng = random.Random(7)
    threads = [threading.Thread(target=page_client, args=(args.port, figures, begin + rng.uniform(0, 0.9), end,
                                                          args.limit)) for _ in range(args.clients)]
    threads += [threading.Thread(target=slow_client, args=(args.port, figures, end)) for _ in range(args.slow)]
    threads.append(threading.Thread(target=silent_connections,
                                    args=(args.port, figures, begin + args.silent_at, args.silent)))
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for name in ("answered", "pages", "states", "refused", "failed", "longest_answer_ms", "longest_wait_ms",
                 "silent", "silent_held", "silent_longest_ms", "slow_connections", "slow_answered", "slow_unanswered"):
        print(f"{name}={figures.values.get(name, 0)}")
    for text in figures.problems[:20]:
        print(f"problem: {text}")
    return 1 if figures.problems else 0


if __name__ == "__main__":
    raise SystemExit(main())
