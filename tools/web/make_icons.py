"""Draws the app icons (an octagonal ring of blocks around a ball) as PNGs
with the standard library only, so the build needs no image package."""
import math
import struct
import zlib

BACKGROUND = (27, 31, 58)
BLOCK = (240, 176, 64)
BLOCK_EDGE = (120, 70, 30)
BALL = (250, 250, 255)


def _inside_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def render(size):
    """Returns rows of RGB tuples; the motif keeps inside the maskable safe zone."""
    c = size / 2
    outer, inner = size * 0.36, size * 0.25
    ball = size * 0.1
    def octagon(r):
        return [(c + r * math.cos(math.pi / 8 + i * math.pi / 4), c + r * math.sin(math.pi / 8 + i * math.pi / 4)) for i in range(8)]
    out_pts, in_pts = octagon(outer), octagon(inner)
    edge_pts = octagon(outer + size * 0.02)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            colour = BACKGROUND
            if _inside_polygon(px, py, edge_pts) and not _inside_polygon(px, py, in_pts):
                colour = BLOCK_EDGE
                if _inside_polygon(px, py, out_pts):
                    # Gaps between the eight blocks, along the spokes.
                    angle = math.atan2(py - c, px - c) % (math.pi / 4)
                    if min(angle, math.pi / 4 - angle) * math.hypot(px - c, py - c) > size * 0.012:
                        colour = BLOCK
            if math.hypot(px - c, py - (c + inner - ball - size * 0.02)) < ball:
                colour = BALL
            row.append(colour)
        rows.append(row)
    return rows


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_icon(path, size):
    with open(path, "wb") as f:
        f.write(png(render(size)))
