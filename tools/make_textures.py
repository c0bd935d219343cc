#!/usr/bin/python3
"""Draws the game's few images, the "+1" of a gem and the ball looks, as PNGs.
Panels and icons are not images: the renderer draws panels as distance-field
shapes and icons from the icon font.

The "+1" is gold in a dark rim, computed from signed distances so its edges
are smooth at any size. Usage: make_textures.py OUTPUT_DIR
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



def box(x, y, cx, cy, hw, hh, radius=0.0):
    qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius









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




SHAPES = {
    "plus_one": (256, 128, lambda x, y: gold_outlined(plus_one(x, y), y)),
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
