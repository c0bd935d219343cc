#!/usr/bin/python3
"""Writes every character of the given text files that the Latin font does
not carry (CJK ideographs, kana, full-width punctuation), so the Chinese font
is cut to exactly what the game's texts use. Usage: OUTPUT INPUT..."""
import sys


def main():
    out, inputs = sys.argv[1], sys.argv[2:]
    chars = set()
    for path in inputs:
        with open(path, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) >= 0x2E80)
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
