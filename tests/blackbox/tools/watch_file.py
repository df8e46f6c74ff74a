#!/usr/bin/env python3
"""Reads a file over and over, as another program would, until a stop file appears, and checks every read
against the texts its writers can finish: a template whose {NAME} fields each stand for one of the values
given for NAME, every other byte as the template has it. A read that matches no such text (a mixture, a cut
text, an empty or missing file) is counted as bad and the first few are kept in the folder given.

Prints one line at the end: reads=N distinct=N bad=N.
"""
import argparse
import os
import re
import sys
import time


def pattern_of(template: bytes, values: dict) -> re.Pattern:
    parts = re.split(rb"\{([a-z_]+)\}", template)
    regex = b""
    for i, part in enumerate(parts):
        if i % 2 == 0:
            regex += re.escape(part)
        else:
            name = part.decode()
            if name not in values:
                sys.exit(f"no values for the field {name}")
            regex += b"(?:" + b"|".join(re.escape(v.encode()) for v in values[name]) + b")"
    return re.compile(regex, re.DOTALL)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("template")
    parser.add_argument("stop")
    parser.add_argument("--value", action="append", default=[], help="NAME=TEXT, once per value")
    parser.add_argument("--keep", help="folder for the first bad reads")
    args = parser.parse_args()

    values = {}
    for item in args.value:
        name, _, text = item.partition("=")
        values.setdefault(name, []).append(text)
    with open(args.template, "rb") as f:
        pattern = pattern_of(f.read(), values)

    reads = bad = 0
    seen = set()
    while True:
        stopping = os.path.exists(args.stop)
        try:
            with open(args.file, "rb") as f:
                text = f.read()
        except FileNotFoundError:
            text = None
        reads += 1
        if text is not None and pattern.fullmatch(text):
            seen.add(text)
        else:
            bad += 1
            if args.keep and bad <= 5:
                with open(os.path.join(args.keep, f"bad-read-{bad}.txt"), "wb") as out:
                    out.write(b"<missing>" if text is None else text)
        if stopping:
            break
        time.sleep(0.001)
    print(f"reads={reads} distinct={len(seen)} bad={bad}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
