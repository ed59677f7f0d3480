#!/usr/bin/env python3
"""Draws the game's two pictures as small RGBA PNG files.

- the tutorial's hand (content/assets/Sprites/hand.png): a white cartoon glove pointing up, with
  a brown outline, the index finger's tip at the top middle;
- the desktop icon (packaging/icons/SIZE/io.github.barnfling.Barnfling.png, 48 to 512 pixels,
  drawn at each size rather than scaled): a chick beside an egg on a meadow; the same at 64
  pixels is the window's own icon (content/assets/Sprites/icon.png).

Shapes are signed distance functions, anti-aliased over one pixel, so the same script always
writes the same bytes. Standard library only.

    python3 tools/gen_pictures/gen_pictures.py [repository root]   (default: the current folder)
"""

import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ------------------------------------------------------------------ distance functions (x, y in 0..1, y down)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not exact, close enough for an outline a pixel or two wide.
    def d(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def round_box(cx, cy, hx, hy, r):
    def d(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def coverage(distance, pixel):
    """How much of a pixel lies inside a shape at this distance (in picture units)."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def over(dst, color, alpha):
    """Paints `color` with `alpha` over the straight-alpha pixel `dst`."""
    r, g, b, a = dst
    a0 = a / 255.0
    out = alpha + a0 * (1.0 - alpha)
    if out <= 0.0:
        return (0, 0, 0, 0)
    mix = [(c * alpha + d * a0 * (1.0 - alpha)) / out for c, d in zip(color, (r, g, b))]
    return (int(round(mix[0])), int(round(mix[1])), int(round(mix[2])), int(round(out * 255)))


def render(size, layers):
    """layers: (distance function, (r, g, b), outline width or 0, outline colour) painted in order."""
    pixel = 1.0 / size
    rows = []
    for j in range(size):
        y = (j + 0.5) * pixel
        row = []
        for i in range(size):
            x = (i + 0.5) * pixel
            p = (0, 0, 0, 0)
            for shape, fill, line, line_color in layers:
                d = shape(x, y)
                if line > 0.0:
                    p = over(p, line_color, coverage(d - line, pixel))
                    p = over(p, fill, coverage(d, pixel))
                else:
                    p = over(p, fill, coverage(d, pixel))
            row.append(p)
        rows.append(row)
    return rows


BROWN = (77, 46, 20)
GLOVE = (255, 252, 246)
GLOVE_SHADE = (226, 219, 208)


def hand():
    index = capsule(0.46, 0.14, 0.46, 0.58, 0.085)
    palm = round_box(0.54, 0.68, 0.19, 0.16, 0.09)
    knuckles = union(circle(0.60, 0.53, 0.075), circle(0.70, 0.56, 0.07))
    thumb = capsule(0.38, 0.70, 0.26, 0.55, 0.07)
    cuff = round_box(0.56, 0.90, 0.15, 0.06, 0.03)
    glove = union(index, palm, knuckles, thumb)
    # The folded fingers' creases, drawn as thin brown lines inside the palm.
    crease = union(capsule(0.55, 0.60, 0.66, 0.60, 0.008), capsule(0.60, 0.66, 0.68, 0.66, 0.008))
    line = 0.028
    return render(128, [
        (cuff, GLOVE_SHADE, line, BROWN),
        (glove, GLOVE, line, BROWN),
        (crease, BROWN, 0.0, BROWN),
    ])


ICON_SIZES = (48, 64, 128, 256, 512)


def icon(size):
    sky = round_box(0.5, 0.5, 0.46, 0.46, 0.12)
    meadow = lambda x, y: max(sky(x, y), circle(0.5, 1.35, 0.72)(x, y))
    egg = ellipse(0.33, 0.56, 0.15, 0.19)
    body = circle(0.64, 0.60, 0.2)
    beak = capsule(0.79, 0.57, 0.89, 0.60, 0.035)
    eye = circle(0.70, 0.52, 0.03)
    wing = ellipse(0.60, 0.64, 0.09, 0.06)
    line = 0.018
    return render(size, [
        (sky, (140, 204, 242), 0.0, BROWN),
        (meadow, (116, 188, 74), 0.0, BROWN),
        (egg, (255, 250, 240), line, BROWN),
        (beak, (245, 140, 40), line, BROWN),
        (body, (255, 214, 64), line, BROWN),
        (wing, (240, 188, 40), 0.0, BROWN),
        (eye, (40, 30, 20), 0.0, BROWN),
    ])


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = [(os.path.join(root, "content/assets/Sprites/hand.png"), 128, hand),
                (os.path.join(root, "content/assets/Sprites/icon.png"), 64, lambda: icon(64))]
    for size in ICON_SIZES:
        folder = os.path.join(root, "packaging/icons", "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        pictures.append((os.path.join(folder, "io.github.barnfling.Barnfling.png"), size,
                         lambda size=size: icon(size)))
    for path, size, draw in pictures:
        write_png(path, size, size, draw())
        print("wrote", path)


if __name__ == "__main__":
    main()
