#!/usr/bin/env python3
"""Writes the desktop icon (packaging/icons/256x256/io.github.barnfling.Barnfling.png) at another square size, for the web app's
manifest (phones ask for 192 and 512 pixels). Each output pixel takes the input pixel under its
centre (bilinear between the four nearest), as 8-bit RGB. Standard library only.

    web/make-icon.py IN.png SIZE OUT.png [--maskable]

--maskable: the picture at 84 % in the middle of a sky-coloured square, so that a phone's round or
squircle mask (which keeps the middle 80 % circle) cuts only the picture's rounded corners.
"""

import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("shrink_png", os.path.join(here, "..", "scripts", "shrink-png.py"))
png = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(png)


SKY = (0x8C, 0xC8, 0xF0)


def main():
    if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and sys.argv[4] != "--maskable"):
        sys.exit(__doc__)
    maskable = len(sys.argv) == 5
    width, height, bpp, rows = png.read_png(sys.argv[1])
    size = int(sys.argv[2])
    # The picture's square within the output: all of it, or the middle 84 %.
    inner = size * 0.84 if maskable else size
    margin = (size - inner) / 2
    back = SKY if maskable else (0xF5, 0xF5, 0xF5)
    out = []
    for y in range(size):
        fy = min(max((y + 0.5 - margin) * height / inner - 0.5, 0), height - 1)
        y0 = int(fy)
        y1 = min(y0 + 1, height - 1)
        wy = fy - y0
        line = bytearray(size * 3)
        for x in range(size):
            if maskable and not (margin <= x + 0.5 < size - margin and margin <= y + 0.5 < size - margin):
                line[3 * x:3 * x + 3] = bytes(back)
                continue
            fx = min(max((x + 0.5 - margin) * width / inner - 0.5, 0), width - 1)
            x0 = int(fx)
            x1 = min(x0 + 1, width - 1)
            wx = fx - x0
            for ch in range(3):
                def at(px, py):
                    v = rows[py][px * bpp + ch]
                    # Transparent corners of the icon become the page's background colour.
                    if bpp == 4:
                        a = rows[py][px * bpp + 3]
                        v = (v * a + back[ch] * (255 - a)) // 255
                    return v
                top = at(x0, y0) * (1 - wx) + at(x1, y0) * wx
                bottom = at(x0, y1) * (1 - wx) + at(x1, y1) * wx
                line[3 * x + ch] = int(top * (1 - wy) + bottom * wy + 0.5)
        out.append(line)
    png.write_png(sys.argv[3], size, size, out)


if __name__ == "__main__":
    main()
