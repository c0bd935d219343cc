#!/usr/bin/python3
"""Draws the game's small images (button shapes, icons, the "+1" of a gem,
ball looks) as PNGs.

Shapes are white on transparent so a sprite's colour tints them; the "+1"
is gold in a dark rim, and ball looks are in colour. Everything is computed from signed distances, so edges are
smooth at any size. Usage: make_textures.py OUTPUT_DIR
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel((x + 0.5) / width, (y + 0.5) / height)
            rows += bytes((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def clamp8(v):
    return max(0, min(255, int(round(v * 255))))


def cover(distance, soft=0.012):
    """Alpha of a shape from its signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance / soft))


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, radius=0.0):
    qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


def white(alpha):
    return (1, 1, 1, alpha)


def heart(x, y):
    # Two circles and a triangle-ish bottom, in a unit square (y down).
    x, y = (x - 0.5) * 1.25, (0.55 - y) * 1.25
    d1 = circle(x, y, -0.17, 0.12, 0.2)
    d2 = circle(x, y, 0.17, 0.12, 0.2)
    # The point: a wedge under the circles, apex at the bottom.
    bottom = max(abs(x) * 0.8 - (y + 0.38) * 0.6, y - 0.1)
    return min(d1, d2, bottom)


def diamond(x, y):
    return abs(x - 0.5) * 1.0 + abs(y - 0.5) * 0.75 - 0.34


def play(x, y):
    # A right-pointing triangle.
    px, py = x - 0.42, y - 0.5
    return max(-px - 0.16, abs(py) * 1.7 + px * 0.95 - 0.27)


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def plus_one(x, y):
    # "+1" in a 2:1 image: a plus, then a one with its flag and foot.
    x *= 2
    plus = min(box(x, y, 0.6, 0.54, 0.3, 0.08, 0.03), box(x, y, 0.6, 0.54, 0.08, 0.3, 0.03))
    stem = box(x, y, 1.38, 0.5, 0.085, 0.36, 0.02)
    flag = segment(x, y, 1.36, 0.2, 1.12, 0.33, 0.065)
    foot = box(x, y, 1.38, 0.8, 0.24, 0.065, 0.02)
    return min(plus, stem, flag, foot) / 2


def gold_outlined(distance, y, width=0.035, outline=(0.18, 0.09, 0.02)):
    """Gold fill, bright at the top and deep at the foot, in a dark rim."""
    fill = cover(distance)
    rim = cover(distance - width)
    alpha = fill + rim * (1 - fill)
    if alpha <= 0:
        return (0, 0, 0, 0)
    gold = mix((1.0, 0.93, 0.5), (0.96, 0.6, 0.08), max(0.0, min(1.0, (y - 0.15) / 0.7)))
    k = fill / alpha
    return tuple(o + (g - o) * k for o, g in zip(outline, gold)) + (alpha,)


def finger(x, y):
    # A pointing finger: a long rounded bar with a rounder palm below.
    tip = box(x, y, 0.5, 0.38, 0.09, 0.3, 0.09)
    palm = box(x, y, 0.55, 0.78, 0.22, 0.18, 0.1)
    return min(tip, palm)


SHAPES = {
    "button_round": (128, 128, lambda x, y: white(cover(circle(x, y, 0.5, 0.5, 0.47)))),
    "panel": (256, 128, lambda x, y: white(cover(box(x, y * 0.5, 0.5, 0.25, 0.48, 0.23, 0.08)))),
    "bar": (128, 16, lambda x, y: white(cover(box(x, y / 8, 0.5, 1 / 16, 0.49, 1 / 16 - 0.01, 1 / 16 - 0.01), 0.01))),
    "soft_panel": (64, 64, lambda x, y: white(cover(box(x, y, 0.5, 0.5, 0.46, 0.46, 0.2)))),
    "icon_like": (128, 128, lambda x, y: white(cover(heart(x, y)))),
    "icon_gem": (128, 128, lambda x, y: white(cover(diamond(x, y)))),
    "icon_video": (128, 128, lambda x, y: white(cover(play(x, y)))),
    "finger": (96, 128, lambda x, y: white(cover(finger(x, y), 0.02))),
    "plus_one": (256, 128, lambda x, y: gold_outlined(plus_one(x, y), y)),
    "glow": (128, 128, lambda x, y: white(max(0.0, 1 - math.hypot(x - 0.5, y - 0.5) / 0.5) ** 2)),
}


def ball(name, colour_at):
    return (name, (256, 128, lambda u, v: colour_at(u, v) + (1,)))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


CORAL, CREAM, NAVY, TEAL, GOLD = (1, 0.42, 0.35), (1, 0.95, 0.85), (0.1, 0.14, 0.26), (0.3, 0.8, 0.85), (1, 0.8, 0.25)
BALLS = dict([
    ball("ball_stripes", lambda u, v: CORAL if int(v * 8) % 2 else CREAM),
    ball("ball_dots", lambda u, v: NAVY if math.hypot((u * 12) % 1 - 0.5, (v * 6) % 1 - 0.5) < 0.28 else GOLD),
    ball("ball_checker", lambda u, v: NAVY if (int(u * 12) + int(v * 6)) % 2 else CREAM),
    ball("ball_planet", lambda u, v: mix(TEAL, (0.2, 0.5, 0.3), 0.5 + 0.5 * math.sin(u * 18 + math.sin(v * 9) * 2))),
    ball("ball_smile", lambda u, v: NAVY if (math.hypot(u - 0.45, v - 0.4) < 0.03 or math.hypot(u - 0.55, v - 0.4) < 0.03
                                              or (abs(math.hypot(u - 0.5, (v - 0.45) * 1.6) - 0.1) < 0.012 and v > 0.5)) else GOLD),
    ball("ball_marble", lambda u, v: mix(CREAM, (0.55, 0.6, 0.7), 0.5 + 0.5 * math.sin(u * 25 + 6 * math.sin(v * 7 + u * 3)))),
])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (w, h, pixel) in list(SHAPES.items()) + list(BALLS.items()):
        png(os.path.join(out, name + ".png"), w, h, pixel)


if __name__ == "__main__":
    main()
