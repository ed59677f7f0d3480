#!/usr/bin/env python3
"""Writes licenses.html: every third-party part the browser build ships, what it does in the game,
and its licence as its own sources or Debian's copyright file give it.

    web/make-licences.py OUT.html NAME=ROLE=FILE [NAME=ROLE=FILE ...]
"""

import html
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    parts = []
    for arg in sys.argv[2:]:
        name, role, path = arg.split("=", 2)
        with open(path, encoding="utf-8", errors="replace") as f:
            parts.append((name, role, f.read().strip()))
    out = [
        "<!doctype html>",
        '<html lang="en"><head><meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        '<meta name="description" content="The licences of the third-party software and fonts in Barnfling.">',
        "<title>Barnfling: licences</title>",
        "<style>body{font:16px/1.45 sans-serif;margin:0 auto;max-width:52em;padding:16px;color:#333;background:#f5f5f5}"
        "pre{white-space:pre-wrap;font-size:13px;background:#fff;padding:10px;border-radius:6px;overflow-wrap:anywhere}"
        "h2{margin-top:2em}</style></head><body>",
        "<h1>Licences</h1>",
        "<p>Barnfling's own code, pictures and sounds are under the MIT licence. "
        "The game in this page is built with these parts of other people's work:</p><ul>",
    ]
    for i, (name, role, _) in enumerate(parts):
        out.append(f'<li><a href="#part-{i}">{html.escape(name)}</a>: {html.escape(role)}</li>')
    out.append('</ul><p><a href="./">Back to the game</a></p>')
    for i, (name, role, text) in enumerate(parts):
        out.append(f'<h2 id="part-{i}">{html.escape(name)}</h2><p>{html.escape(role)}</p><pre>{html.escape(text)}</pre>')
    out.append('<p><a href="./">Back to the game</a></p></body></html>')
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
