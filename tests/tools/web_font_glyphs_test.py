#!/usr/bin/env python3
"""The browser build carries its fonts cut to a list of characters (web/CMakeLists.txt,
font_unicodes): every character the game's own texts use must be in it, or the browser draws a
blank where the desktop draws the character. The texts are the string literals of the game's and
the engine's sources; comments are left out."""
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES = ["Scripts", "content", "engine", "_Packages", os.path.join("app", "barnfling")]
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def kept_ranges(cmake_text):
    match = re.search(r'set\(font_unicodes "([^"]+)"\)', cmake_text)
    if not match:
        raise ValueError("web/CMakeLists.txt sets no font_unicodes")
    ranges = []
    for part in match.group(1).split(","):
        first, _, last = part.strip().removeprefix("U+").partition("-")
        ranges.append((int(first, 16), int(last or first, 16)))
    return ranges


def characters_used(text):
    """The characters beyond plain ASCII in the string literals of one C++ source."""
    text = re.sub(r"//[^\n]*", "", text)
    used = set()
    for literal in LITERAL.findall(text):
        literal = ESCAPE.sub(lambda m: chr(int(m.group(1) or m.group(2), 16)), literal)
        used.update(c for c in literal if ord(c) > 0x7E)
    return used


def missing(root):
    ranges = kept_ranges(open(os.path.join(root, "web", "CMakeLists.txt"), encoding="utf-8").read())
    found = {}
    for top in SOURCES:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    for c in characters_used(open(path, encoding="utf-8").read()):
                        if not any(a <= ord(c) <= b for a, b in ranges):
                            found.setdefault(c, os.path.relpath(path, root))
    return found


class WebFontGlyphs(unittest.TestCase):
    def test_the_reading_of_sources_and_ranges(self):
        self.assertEqual(kept_ranges('set(font_unicodes "U+0020-007E,U+2605")'), [(0x20, 0x7E), (0x2605, 0x2605)])
        self.assertEqual(characters_used('a = "5 \\u2605"; // "\u2190" in a comment\nb = "\u2212";'),
                         {"\u2605", "\u2212"})

    def test_every_character_of_the_games_texts_is_kept(self):
        lost = missing(ROOT)
        self.assertEqual(lost, {}, "characters the cut browser fonts lack (first file using each): " +
                         ", ".join(f"U+{ord(c):04X} in {path}" for c, path in sorted(lost.items())))


if __name__ == "__main__":
    sys.exit(unittest.main())
