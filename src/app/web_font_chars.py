#!/usr/bin/env python3
"""Writes every non-ASCII character that the game's sources may show, so the browser's fonts can be cut
down to them: literal characters and \\u / \\U escapes anywhere in the sources (a few come from comments;
they cost little)."""
import pathlib
import re
import sys

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters(root):
    found = set()
    for path in sorted(root.rglob("*.[ch]*")):
        text = path.read_text(encoding="utf-8")
        found.update(c for c in text if ord(c) > 126)
        for short, long in ESCAPE.findall(text):
            found.add(chr(int(short or long, 16)))
    return found


def main():
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.write_text("".join(sorted(characters(root))), encoding="utf-8")


if __name__ == "__main__":
    main()
