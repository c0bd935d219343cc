#!/usr/bin/python3
"""Draws the game's few images as PNGs: the "+1" of a gem and the textured
balls of the shop. Panels and icons are not images: the renderer draws panels
as distance-field shapes and icons from the icon font.

Every shape is computed from signed distances, so its edges are smooth at any
size. A ball's look is wrapped on the sphere by longitude (u) and latitude
(v, the first row at the south pole), but each look is drawn as a function of
the point on the sphere, not of (u, v): nothing pinches at the poles and
nothing shows at the seam, however the ball spins.

Usage: make_textures.py OUTPUT_DIR [--sheet FILE]   (the sheet: every ball
side by side, for looking at them without the game)
"""
import math
import os
import struct
import sys
import zlib

import numpy as np

# 512 texels round the ball: a preview ball a third of a 3x phone wide shows
# about one texel per two pixels, and the PNGs stay small for the web build.
BALL_W, BALL_H = 512, 256
AA = math.pi / BALL_H  # one texel, as an angle on the sphere


# ---- PNG --------------------------------------------------------------------

def png_bytes(rgb):
    """An 8-bit PNG of an (h, w, 3 or 4) array in 0..1, each row with the
    filter that leaves it smallest."""
    img = np.clip(np.rint(rgb * 255), 0, 255).astype(np.int16)
    h, w, n = img.shape
    palette = None
    if n == 3:
        colours, index = np.unique(img.reshape(-1, 3), axis=0, return_inverse=True)
        if len(colours) <= 256:
            # Few colours: one byte a texel, a third of the size.
            palette = colours.astype(np.uint8).tobytes()
            img = index.reshape(h, w, 1).astype(np.int16)
            n = 1
    flat = img.reshape(h, w * n)
    left = np.zeros_like(flat)
    left[:, n:] = flat[:, :-n]
    up = np.zeros_like(flat)
    up[1:] = flat[:-1]
    upleft = np.zeros_like(flat)
    upleft[1:, n:] = flat[:-1, :-n]
    p = left + up - upleft
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
    paeth = np.where((pa <= pb) & (pa <= pc), left, np.where(pb <= pc, up, upleft))
    # By PNG filter type: none, sub, up, average, Paeth.
    filtered = {0: flat, 1: flat - left, 2: flat - up, 3: flat - (left + up) // 2, 4: flat - paeth}
    if palette is not None:
        del filtered[1], filtered[3], filtered[4]  # differences of indices mean little
    rows = bytearray()
    for y in range(h):
        options = {kind: (f[y] & 0xFF).astype(np.uint8) for kind, f in filtered.items()}
        kind = min(options, key=lambda k: np.abs(options[k].astype(np.int8).astype(np.int32)).sum())
        rows.append(kind)
        rows += options[kind].tobytes()

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    colour_type = {1: 3, 3: 2, 4: 6}[n]
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    if palette is not None:
        header += chunk(b"PLTE", palette)
    return (b"\x89PNG\r\n\x1a\n" + header + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


# ---- shapes -------------------------------------------------------------------

def cover(distance, soft=AA):
    """Coverage of a shape from its signed distance (negative inside), in
    eighths: as smooth to the eye, and the images keep few colours."""
    return np.round(np.clip(0.5 - distance / soft, 0.0, 1.0) * 8) / 8


def over(base, colour, alpha):
    colour = np.asarray(colour, dtype=np.float64)
    return base + (colour - base) * alpha[..., None]


def mix(a, b, t):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    t = np.asarray(t)[..., None]
    return a + (b - a) * t


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def box2(x, y, hw, hh, radius=0.0):
    qx, qy = np.abs(x) - hw + radius, np.abs(y) - hh + radius
    return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - radius


def segment2(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - dx * t, py - dy * t) - r


def star2(x, y, r, inner=0.45):
    """Five-pointed star of outer radius r, one point up."""
    a = np.arctan2(x, y) % (2 * math.pi / 5) - math.pi / 5
    d = np.hypot(x, y)
    px, py = d * np.sin(np.abs(a)), d * np.cos(a)
    # Edge from the tip (0, r) to the inner corner at angle pi/5.
    ix, iy = r * inner * math.sin(math.pi / 5), r * inner * math.cos(math.pi / 5)
    ex, ey = ix, iy - r
    t = np.clip((px * ex + (py - r) * ey) / (ex * ex + ey * ey), 0, 1)
    dist = np.hypot(px - ex * t, py - r - ey * t)
    inside = (px * ey - (py - r) * ex) < 0
    return np.where(inside, dist, -dist)


# ---- the sphere ------------------------------------------------------------

def sphere(w=BALL_W, h=BALL_H):
    """Unit directions of every texel, as the ball's mesh maps them."""
    u = (np.arange(w) + 0.5) / w
    v = (np.arange(h) + 0.5) / h
    phi = 2 * math.pi * u[None, :]
    theta = math.pi * (1 - v[:, None])  # the first row is the south pole
    x = np.sin(theta) * np.cos(phi)
    y = np.cos(theta) * np.ones_like(phi)
    z = np.sin(theta) * np.sin(phi)
    return np.stack([x, y, z], axis=-1), theta * np.ones_like(phi), phi * np.ones_like(theta)


def fibonacci(n, twist=0.0):
    i = np.arange(n) + 0.5
    y = 1 - 2 * i / n
    r = np.sqrt(1 - y * y)
    a = math.pi * (3 - math.sqrt(5)) * i + twist
    return np.stack([r * np.cos(a), y, r * np.sin(a)], axis=-1)


def jittered(n, amount, seed):
    rng = np.random.default_rng(seed)
    p = fibonacci(n) + rng.normal(0, amount, (n, 3))
    return p / np.linalg.norm(p, axis=-1, keepdims=True)


def nearest(p, points, count=1):
    """Indices and angles of the `count` nearest points, row by row (the
    full table would not fit)."""
    h = p.shape[0]
    idx = np.zeros((h, p.shape[1], count), dtype=np.int64)
    ang = np.zeros((h, p.shape[1], count))
    for y0 in range(0, h, 32):
        d = np.einsum("hwc,nc->hwn", p[y0:y0 + 32], points)
        order = np.argsort(-d, axis=-1)[..., :count]
        idx[y0:y0 + 32] = order
        ang[y0:y0 + 32] = np.arccos(np.clip(np.take_along_axis(d, order, axis=-1), -1, 1))
    return idx, ang


def tangent(p, centres):
    """Coordinates of each texel in the plane touching the sphere at its
    centre, y towards the ball's north pole (radians, near the centre)."""
    up = np.array([0.0, 1.0, 0.0])
    east = np.cross(up, centres)
    small = np.linalg.norm(east, axis=-1) < 1e-6
    east[small] = [1.0, 0, 0]
    east /= np.linalg.norm(east, axis=-1, keepdims=True)
    north = np.cross(centres, east)
    q = p / np.maximum(np.sum(p * centres, axis=-1, keepdims=True), 1e-3)  # gnomonic
    return np.sum(q * east, axis=-1), np.sum(q * north, axis=-1)


def turn(x, y, angle):
    c, s = np.cos(angle), np.sin(angle)
    return c * x - s * y, s * x + c * y


def scatter(p, points):
    """For each texel: index of the nearest point and the texel's tangent
    coordinates about it."""
    idx, _ = nearest(p, points)
    idx = idx[..., 0]
    lx, ly = tangent(p, points[idx])
    return idx, lx, ly


def bands(phase, gradient, duty=0.5):
    """Coverage of periodic bands: 1 where frac(phase) < duty, with edges a
    texel soft; `gradient` is how fast the phase runs per radian."""
    f = phase % 1.0
    inside = np.minimum(f, duty - f)  # distance to an edge inside a band
    outside = np.minimum(f - duty, 1 - f)  # distance to an edge outside it
    signed = np.where(f < duty, -inside, outside)
    return cover(signed / np.maximum(gradient, 1e-6))


class Noise:
    """Smooth 3D value noise on a hashed lattice."""

    def __init__(self, seed):
        rng = np.random.default_rng(seed)
        self.perm = rng.permutation(256)
        self.values = rng.random(256)

    def __call__(self, p):
        i = np.floor(p).astype(np.int64)
        f = p - i
        f = f * f * (3 - 2 * f)
        total = 0
        for corner in range(8):
            o = np.array([(corner >> 0) & 1, (corner >> 1) & 1, (corner >> 2) & 1])
            c = i + o
            h = self.perm[(self.perm[(self.perm[c[..., 0] & 255] + c[..., 1]) & 255] + c[..., 2]) & 255]
            wgt = np.prod(np.where(o == 1, f, 1 - f), axis=-1)
            total = total + wgt * self.values[h]
        return total

    def fbm(self, p, octaves=4):
        total, amp, scale = 0, 0.5, 1.0
        for k in range(octaves):
            total = total + amp * self(p * scale + k * 17.3)
            amp, scale = amp * 0.5, scale * 2.03
        return total / (1 - 0.5 ** octaves)


# ---- the ball looks ----------------------------------------------------------

def look_stripes(p, th, ph):
    y = p[..., 1]
    t = bands(np.arccos(y) / math.pi * 9, 9 / math.pi)
    return mix(rgb("#fff4de"), rgb("#ff6b5a"), t)


def look_beach(p, th, ph):
    colours = [rgb(c) for c in ("#ff5a4e", "#ffd23f", "#3bb8ff", "#ffffff", "#4cd07d", "#ff8c2e")]
    sector = 2 * math.pi / 6
    k = np.floor(ph / sector).astype(int) % 6
    out = np.array(colours)[k]
    # Soften the sector edges by their distance on the sphere.
    edge = np.minimum(ph % sector, sector - ph % sector) * np.sin(th)
    nxt = np.array(colours)[(k + np.where(ph % sector > sector / 2, 1, -1)) % 6]
    out = mix(nxt, out, 0.5 + 0.5 * np.clip(edge / AA, 0, 1))
    cap = np.abs(p[..., 1]) - 0.93
    return over(out, (1, 1, 1), cover(-cap * 2.6))


def look_checks(p, th, ph):
    rows, cols = 8, 16
    r = np.floor(th / math.pi * rows)
    c = np.floor(ph / (2 * math.pi) * cols)
    dark = (r + c) % 2 == 1
    dr = np.minimum(th % (math.pi / rows), math.pi / rows - th % (math.pi / rows))
    s = 2 * math.pi / cols
    dc = np.minimum(ph % s, s - ph % s) * np.sin(th)
    edge = np.clip(np.minimum(dr, dc) / AA, 0, 1)
    a = np.where(dark, 0.5 + 0.5 * edge, 0.5 - 0.5 * edge)
    out = mix(rgb("#fdf6e3"), rgb("#1d2440"), a)
    # A solid cap at each pole, where the squares would crowd.
    cap = (np.abs(p[..., 1]) - math.cos(math.pi / rows)) / math.sin(math.pi / rows)
    return over(out, rgb("#1d2440"), cover(-cap * math.sin(math.pi / rows)))


def look_dots(p, th, ph):
    points = fibonacci(48)
    _, ang = nearest(p, points)
    return over(np.broadcast_to(np.array(rgb("#ffc93c")), p.shape).copy(), rgb("#1d2a52"), cover(ang[..., 0] - 0.16))


def look_stars(p, th, ph):
    points = fibonacci(22, 0.3)
    idx, lx, ly = scatter(p, points)
    rng = np.random.default_rng(4)
    d = star2(*turn(lx, ly, rng.uniform(-0.5, 0.5, len(points))[idx]), 0.27)
    out = mix(rgb("#20317a"), rgb("#3a55c4"), 0.5 + 0.5 * p[..., 1])
    glitter = fibonacci(160, 1.1)
    _, g = nearest(p, glitter)
    out = over(out, (0.8, 0.86, 1.0), cover(g[..., 0] - 0.022) * 0.8)
    return over(out, rgb("#fff3b0"), cover(d))


def look_swirl(p, th, ph):
    phase = 4 * ph / (2 * math.pi) + 2.2 * th / math.pi
    grad = np.hypot(4 / (2 * math.pi * np.maximum(np.sin(th), 1e-3)), 2.2 / math.pi)
    t = bands(phase, grad)
    out = mix(rgb("#ffffff"), rgb("#e8336d"), t)
    cap = np.abs(p[..., 1]) - 0.97
    return over(out, rgb("#e8336d"), cover(-cap * 4))


def look_gradient(p, th, ph):
    y = p[..., 1]
    t = np.clip(0.5 - 0.5 * y, 0, 1)
    stops = [rgb("#ffd166"), rgb("#ff7a59"), rgb("#e0457b"), rgb("#6a3fb5")]
    seg = np.minimum((t * 3).astype(int), 2)
    local = t * 3 - seg
    a, b = np.array(stops)[seg], np.array(stops)[seg + 1]
    local = local * local * (3 - 2 * local)
    return a + (b - a) * local[..., None]


def look_zigzag(p, th, ph):
    tri = np.abs((ph / (2 * math.pi) * 10) % 1 - 0.5) * 2  # 0..1 ten times round
    lat = th / math.pi * 7 + 0.35 * tri * np.sin(th)
    colours = [rgb(c) for c in ("#14213d", "#fca311", "#e5e5e5", "#2ec4b6")]
    k = np.floor(lat).astype(int) % 4
    f = lat % 1
    grad = np.hypot(7 / math.pi, 0.35 * 10 * 2 / (2 * math.pi))
    edge = np.clip(np.minimum(f, 1 - f) / grad / AA, 0, 1)
    base = np.array(colours)[k]
    nb = np.array(colours)[(k + np.where(f > 0.5, 1, -1)) % 4]
    return mix(nb, base, 0.5 + 0.5 * edge)


def look_hearts(p, th, ph):
    points = fibonacci(26, 0.7)
    idx, lx, ly = scatter(p, points)
    rng = np.random.default_rng(8)
    d = heart_sdf(*turn(lx, ly, rng.uniform(-0.35, 0.35, len(points))[idx]), 0.22)
    out = np.broadcast_to(np.array(rgb("#ffd6e3")), p.shape).copy()
    return over(out, rgb("#e6245e"), cover(d))


def heart_sdf(x, y, r):
    """Signed distance to a heart of about radius r, point down: two arcs
    and the two lines that meet at its point."""
    x = np.abs(x) / r
    y = (y / r + 1.0) * 0.85
    a = (y + x) > 1.0
    d1 = np.hypot(x - 0.25, y - 0.75) - math.sqrt(2) / 4
    m1 = np.maximum(x + y, 0) * 0.5
    d2 = np.minimum((x - 0.0) ** 2 + (y - 1.0) ** 2, (x - m1) ** 2 + (y - m1) ** 2)
    sign = np.sign(x - y)
    d = np.where(a, d1, np.sqrt(d2) * sign)
    return d * r / 0.85


def look_planet(p, th, ph):
    n = Noise(11)
    h = n.fbm(p * 1.7, 5)
    ocean = over(np.broadcast_to(np.array(rgb("#1b4f9c")), p.shape).copy(), rgb("#2f86d6"), cover(0.47 - h, 0.01))
    land = over(np.broadcast_to(np.array(rgb("#5fb348")), p.shape).copy(), rgb("#c7a55a"), cover(0.66 - h, 0.01))
    out = mix(ocean, land, cover(0.55 - h, 0.012))
    ice = np.abs(p[..., 1]) + 0.06 * n(p * 6) - 0.86
    return over(out, rgb("#f4f8ff"), cover(-ice, 0.02))


def look_football(p, th, ph):
    g = (1 + math.sqrt(5)) / 2
    ico = []
    for a in (-1, 1):
        for b in (-g, g):
            ico += [(0, a, b), (a, b, 0), (b, 0, a)]
    dod = [(a, b, c) for a in (-1, 1) for b in (-1, 1) for c in (-1, 1)]
    for a in (-1, 1):
        for b in (-1, 1):
            dod += [(0, a / g, b * g), (a / g, b * g, 0), (b * g, 0, a / g)]
    normals = np.array(ico + dod, dtype=np.float64)
    normals /= np.linalg.norm(normals, axis=-1, keepdims=True)
    # Distances of the faces of a truncated icosahedron from its centre.
    h = np.array([2.32744] * 12 + [2.26728] * 20)
    s = np.einsum("hwc,nc->hwn", p, normals) / h
    top = np.sort(s, axis=-1)
    first, second = top[..., -1], top[..., -2]
    face = np.argmax(s, axis=-1)
    out = np.where((face < 12)[..., None], np.array(rgb("#1c1c22")), np.array(rgb("#fafafa")))
    seam = (first - second) / first / 0.62  # about an angle
    return over(out, rgb("#6a6a78"), cover(seam - 0.014))


def look_marble(p, th, ph):
    n = Noise(5)
    t = n.fbm(p * 2.2, 5)
    # Veins where a warped wave crosses zero, a line of even width.
    wave = np.sin((p[..., 0] * 2 + p[..., 1] * 3 + t * 2.5) * 1.8)
    out = np.broadcast_to(np.array(rgb("#f4f2ee")), p.shape).copy()
    out = over(out, rgb("#d3d7e0"), cover(np.abs(wave) / 8 - 0.04))
    return over(out, rgb("#6f7889"), cover(np.abs(wave) / 8 - 0.008))


def look_camo(p, th, ph):
    n = Noise(21)
    out = np.broadcast_to(np.array(rgb("#8a9a5b")), p.shape).copy()
    for seed, colour, level in ((3, "#5b6b3a", 0.52), (7, "#3b3125", 0.58), (13, "#c2b280", 0.62)):
        m = Noise(seed).fbm(p * 2.4, 4)
        out = over(out, rgb(colour), cover(level - m, 0.01))
    return out


def look_waves(p, th, ph):
    wobble = 0.09 * np.sin(6 * ph + 3 * p[..., 1]) * np.sin(th)
    lat = (p[..., 1] + wobble) * 5.5
    colours = [rgb(c) for c in ("#03045e", "#0077b6", "#00b4d8", "#90e0ef", "#caf0f8", "#00b4d8", "#0077b6")]
    k = np.floor(lat).astype(int) % len(colours)
    f = lat % 1
    edge = np.clip(np.minimum(f, 1 - f) / 5.5 / AA, 0, 1)
    base = np.array(colours)[k]
    nb = np.array(colours)[(k + np.where(f > 0.5, 1, -1)) % len(colours)]
    return mix(nb, base, 0.5 + 0.5 * edge)


def look_target(p, th, ph):
    # Rings about the ball's spin axis, so they stay rings while it rolls.
    a = np.arccos(np.abs(p[..., 0]))
    t = bands(a / (math.pi / 2) * 5.25, 5.25 / (math.pi / 2))  # a band, not an edge, over the poles
    out = mix(rgb("#ffffff"), rgb("#e63946"), t)
    return out


def look_bricks(p, th, ph):
    rows = 14
    r = np.floor(th / math.pi * rows)
    mid = (r + 0.5) / rows * math.pi
    per_row = np.maximum(np.round(np.sin(mid) * 24), 1)
    x = ph / (2 * math.pi) * per_row + np.where(r % 2 == 1, 0.5, 0)
    bx = x % 1
    dr = np.minimum(th % (math.pi / rows), math.pi / rows - th % (math.pi / rows))
    dc = np.minimum(bx, 1 - bx) / per_row * 2 * math.pi * np.sin(th)
    mortar = np.minimum(dr, dc) - 0.012
    # Each brick one of three reds, by a hash of its row and place.
    k = (r * 7919 + np.floor(x) * 104729) % 3
    brick = np.array([rgb("#a63d2a"), rgb("#bf4a31"), rgb("#cf5c3c")])[k.astype(int)]
    return over(brick, rgb("#e8dccb"), cover(mortar))


def look_tennis(p, th, ph):
    t = np.linspace(0, 2 * math.pi, 720, endpoint=False)
    a, b = 0.75, 0.25
    seam = np.stack([a * np.cos(t) + b * np.cos(3 * t), a * np.sin(t) - b * np.sin(3 * t),
                     2 * math.sqrt(a * b) * np.sin(2 * t)], -1)
    seam /= np.linalg.norm(seam, axis=-1, keepdims=True)
    _, ang = nearest(p, seam)
    out = np.broadcast_to(np.array(rgb("#cfe83a")), p.shape).copy()
    return over(out, rgb("#fbfff0"), cover(ang[..., 0] - 0.05))


def look_honeycomb(p, th, ph):
    points = fibonacci(130)
    _, ang = nearest(p, points, 2)
    edge = (ang[..., 1] - ang[..., 0]) / 2 - 0.025
    cell = np.broadcast_to(np.array(rgb("#f7b32b")), p.shape).copy()
    cell = over(cell, rgb("#ffd166"), cover(ang[..., 0] - 0.07))
    return over(cell, rgb("#8a5a12"), cover(edge))


def look_galaxy(p, th, ph):
    n = Noise(31)
    neb = n.fbm(p * 2.0, 5)
    out = np.broadcast_to(np.array(rgb("#0b0c2a")), p.shape).copy()
    out = over(out, rgb("#2a1760"), cover(0.5 - neb, 0.01))
    out = over(out, rgb("#4b2591"), cover(0.6 - neb, 0.01))
    out = over(out, rgb("#c23a92"), cover(0.64 - Noise(32).fbm(p * 2.6, 4), 0.01))
    stars = jittered(260, 0.02, 6)
    _, g = nearest(p, stars)
    return over(out, (1, 1, 1), cover(g[..., 0] - 0.014))


def look_lava(p, th, ph):
    points = jittered(60, 0.04, 3)
    _, ang = nearest(p, points, 2)
    gap = (ang[..., 1] - ang[..., 0]) / 2
    rock = np.broadcast_to(np.array(rgb("#2a1a18")), p.shape).copy()
    rock = over(rock, rgb("#3f2622"), cover(0.55 - Noise(4).fbm(p * 3, 3), 0.01))
    glow = over(np.broadcast_to(np.array(rgb("#ff4d1a")), p.shape).copy(), rgb("#ffd23f"), cover(gap - 0.012))
    return mix(glow, rock, cover(0.03 - gap))


def look_rainbow(p, th, ph):
    colours = [rgb(c) for c in ("#e63946", "#ff8c2e", "#ffd23f", "#4cd07d", "#3bb8ff", "#5a4fcf", "#b15ad8")]
    lat = th / math.pi * 7
    k = np.minimum(np.floor(lat).astype(int), 6)
    f = lat - k
    base = np.array(colours)[k]
    nb = np.array(colours)[np.clip(k + np.where(f > 0.5, 1, -1), 0, 6)]
    edge = np.clip(np.minimum(f, 1 - f) / (7 / math.pi) / AA, 0, 1)
    return mix(nb, base, 0.5 + 0.5 * edge)


def look_watermelon(p, th, ph):
    sector = 2 * math.pi / 11
    wob = 0.05 * np.sin(th * 9) + 0.03 * np.sin(th * 23 + 1)
    off = (ph + wob) % sector - sector / 2
    half = sector * 0.23 * (1 + 0.4 * np.sin(th * 13))
    d = (np.abs(off) - half) * np.sin(th)
    out = np.broadcast_to(np.array(rgb("#7cc46a")), p.shape).copy()
    return over(out, rgb("#1f5e2c"), cover(d))


def look_sprinkles(p, th, ph):
    points = jittered(150, 0.03, 12)
    idx, lx, ly = scatter(p, points)
    rng = np.random.default_rng(12)
    x, y = turn(lx, ly, rng.uniform(0, math.pi, len(points))[idx])
    d = segment2(x, y, -0.05, 0, 0.05, 0, 0.022)
    colours = np.array([rgb(k) for k in ("#ffffff", "#ffd23f", "#3bb8ff", "#4cd07d", "#7b4fd8", "#ff8c2e")])
    pick = colours[rng.integers(0, len(colours), len(points))][idx]
    out = np.broadcast_to(np.array(rgb("#ff8fb8")), p.shape).copy()
    return out + (pick - out) * cover(d)[..., None]


def look_moon(p, th, ph):
    n = Noise(17)
    out = np.broadcast_to(np.array(rgb("#b9bbc3")), p.shape).copy()
    out = over(out, rgb("#a1a3ad"), cover(0.5 - n.fbm(p * 2.5, 4), 0.01))
    craters = jittered(34, 0.08, 5)
    idx, ang = nearest(p, craters)
    rng = np.random.default_rng(5)
    size = rng.uniform(0.08, 0.22, len(craters))[idx[..., 0]]
    a = ang[..., 0]
    out = over(out, rgb("#6e717b"), cover(a - size) * 0.85)
    ring = np.abs(a - size) - 0.018
    return over(out, rgb("#e3e5ea"), cover(ring) * 0.7)


def look_follow(p, th, ph):
    """Sky blue with clouds and a flock of small birds, for the follow item."""
    out = mix(rgb("#1b95e0"), rgb("#5cc2ff"), 0.5 + 0.5 * p[..., 1])
    n = Noise(41)
    cloud = n.fbm(p * 2.6, 4)
    out = over(out, (1, 1, 1), cover(0.6 - cloud, 0.03) * 0.92)
    points = jittered(30, 0.04, 9)
    idx, lx, ly = scatter(p, points)
    # A gull seen from below: two arcs meeting at the body.
    x, y = np.abs(lx), ly
    wing = np.hypot(x - 0.075, y + 0.035) - 0.085
    wing = np.maximum(np.abs(wing) - 0.016, -(y + 0.01))
    return over(out, rgb("#0c3c68"), cover(wing))


def look_like(p, th, ph):
    """A deep like-blue with white speech bubbles, each holding a heart."""
    out = mix(rgb("#2d4f9e"), rgb("#4a6fc9"), 0.5 + 0.5 * p[..., 1])
    points = fibonacci(18, 2.0)
    idx, lx, ly = scatter(p, points)
    bubble = np.hypot(lx, ly * 1.1) - 0.24
    tail = segment2(lx, ly, -0.1, -0.16, -0.2, -0.3, 0.035)
    shape = np.minimum(bubble, tail)
    out = over(out, (1, 1, 1), cover(shape))
    return over(out, rgb("#e6245e"), cover(heart_sdf(lx, ly + 0.005, 0.11)))


# The order is the shop's: texture i is worn by ball 24 + i; the last two are
# the follow and like items.
BALLS = [
    ("ball_stripes", look_stripes),
    ("ball_beach", look_beach),
    ("ball_checks", look_checks),
    ("ball_dots", look_dots),
    ("ball_stars", look_stars),
    ("ball_swirl", look_swirl),
    ("ball_sunset", look_gradient),
    ("ball_zigzag", look_zigzag),
    ("ball_hearts", look_hearts),
    ("ball_planet", look_planet),
    ("ball_football", look_football),
    ("ball_marble", look_marble),
    ("ball_camo", look_camo),
    ("ball_waves", look_waves),
    ("ball_target", look_target),
    ("ball_bricks", look_bricks),
    ("ball_tennis", look_tennis),
    ("ball_honeycomb", look_honeycomb),
    ("ball_galaxy", look_galaxy),
    ("ball_lava", look_lava),
    ("ball_rainbow", look_rainbow),
    ("ball_watermelon", look_watermelon),
    ("ball_sprinkles", look_sprinkles),
    ("ball_moon", look_moon),
    ("ball_follow", look_follow),
    ("ball_like", look_like),
]


# ---- the "+1" ----------------------------------------------------------------

def plus_one(w=256, h=128):
    x = (np.arange(w) + 0.5)[None, :] / w * 2 * np.ones((h, 1))
    y = (np.arange(h) + 0.5)[:, None] / h * np.ones((1, w))

    def box(cx, cy, hw, hh, r):
        return box2(x - cx, y - cy, hw, hh, r)

    plus = np.minimum(box(0.6, 0.54, 0.3, 0.08, 0.03), box(0.6, 0.54, 0.08, 0.3, 0.03))
    stem = box(1.38, 0.5, 0.085, 0.36, 0.02)
    flag = segment2(x, y, 1.36, 0.2, 1.12, 0.33, 0.065)
    foot = box(1.38, 0.8, 0.24, 0.065, 0.02)
    d = np.minimum.reduce([plus, stem, flag, foot]) / 2
    fill = cover(d, 0.012)
    rim = cover(d - 0.035, 0.012)
    alpha = fill + rim * (1 - fill)
    gold = mix((1.0, 0.93, 0.5), (0.96, 0.6, 0.08), np.clip((y - 0.15) / 0.7, 0, 1))
    k = np.where(alpha > 0, fill / np.maximum(alpha, 1e-6), 0)
    outline = np.array((0.18, 0.09, 0.02))
    colour = outline + (gold - outline) * k[..., None]
    return np.concatenate([colour, alpha[..., None]], axis=-1)


def ball_image(look):
    p, th, ph = sphere()
    return np.clip(look(p, th, ph), 0, 1)


def sheet(images, path, size=160):
    """Every ball as the camera would see it, lit from the upper left."""
    cols = 7
    rows = (len(images) + cols - 1) // cols
    out = np.full((rows * size, cols * size, 3), 0.2)
    yy, xx = np.mgrid[0:size, 0:size]
    sx, sy = (xx + 0.5) / size * 2 - 1, 1 - (yy + 0.5) / size * 2
    inside = sx * sx + sy * sy < 1
    sz = np.sqrt(np.clip(1 - sx * sx - sy * sy, 0, 1))
    # Tilt the ball so both a pole and the equator show.
    tilt = 0.6
    wy, wz = sy * math.cos(tilt) - sz * math.sin(tilt), sy * math.sin(tilt) + sz * math.cos(tilt)
    theta = np.arccos(np.clip(wy, -1, 1))
    phi = np.arctan2(wz, sx) % (2 * math.pi)
    light = np.clip(0.35 + 0.75 * (sx * -0.4 + sy * 0.5 + sz * 0.77), 0, 1.1)
    for k, img in enumerate(images):
        h, w, _ = img.shape
        u = np.minimum((phi / (2 * math.pi) * w).astype(int), w - 1)
        v = np.minimum(((1 - theta / math.pi) * h).astype(int), h - 1)
        tile = img[v, u] * light[..., None]
        r, c = divmod(k, cols)
        block = out[r * size:(r + 1) * size, c * size:(c + 1) * size]
        block[inside] = tile[inside]
    with open(path, "wb") as f:
        f.write(png_bytes(out))


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit("usage: make_textures.py OUT_DIR [--sheet FILE.png]")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # A ball dropped from the catalogue leaves no image behind to hide it.
    for old in os.listdir(out):
        if old.startswith("ball_") and old.endswith(".png"):
            os.remove(os.path.join(out, old))
    with open(os.path.join(out, "plus_one.png"), "wb") as f:
        f.write(png_bytes(plus_one()))
    images = []
    for name, look in BALLS:
        img = ball_image(look)
        images.append(img)
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png_bytes(img))
    if "--sheet" in sys.argv:
        sheet(images, sys.argv[sys.argv.index("--sheet") + 1])


if __name__ == "__main__":
    main()
