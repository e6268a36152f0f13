#!/usr/bin/env python3
"""The home-screen icons of the browser game, drawn from the table's own colours.

A corner of the table: wooden rail round the cloth, a pocket, the black on its lip and
the cue ball behind it on the aim line. The colours are read from the game's art
(src/scene/table_visuals.h: linear colours, gamma-encoded here as the renderer does), so
the icon follows the table when its look changes. Plain Python, no imaging library:
coverage of each shape from its signed distance gives the edges their anti-aliasing.

Usage: python3 web/make-icons.py <table_visuals.h> <out dir> [size ...]   (default 192 512)
writes <out dir>/icon-<size>.png for each size.
"""
import math
import re
import struct
import sys
import zlib


def read_colours(header):
    text = open(header, encoding="utf-8").read()
    colours = {}
    for name, r, g, b in re.findall(
            r"static constexpr engine::Color (k\w+)\{([-0-9.]+)f, ([-0-9.]+)f, ([-0-9.]+)f", text):
        colours[name] = (float(r), float(g), float(b))
    table = re.search(r"kColours\[6\] = \{(.*?)\};", text, re.S)
    if table:
        balls = re.findall(r"\{([-0-9.]+)f, ([-0-9.]+)f, ([-0-9.]+)f", table.group(1))
        if len(balls) == 6:
            colours["kBlack"] = tuple(float(v) for v in balls[5])
    missing = [k for k in ("kCloth", "kWood", "kCueBall", "kBlack") if k not in colours]
    if missing:
        sys.exit(f"make-icons: {header} has no {', '.join(missing)}: update the pattern in web/make-icons.py")
    return colours


def encode(linear):
    return max(0.0, min(1.0, linear)) ** (1 / 2.2)


def coverage(distance, pixel):
    """Share of a pixel inside a shape whose edge is `distance` (negative inside) away."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def rounded_square(x, y, half, radius):
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ball(base, nx, ny):
    """The linear colour of a lit ball at the unit-disc point (nx, ny), y down."""
    nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
    lx, ly, lz = -0.45, -0.55, 0.70  # light from the upper left, towards the viewer
    norm = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / norm, ly / norm, lz / norm
    diffuse = max(0.0, nx * lx + ny * ly + nz * lz)
    # Blinn highlight with the viewer on +z.
    hx, hy, hz = lx, ly, lz + 1.0
    h = math.sqrt(hx * hx + hy * hy + hz * hz)
    spec = max(0.0, (nx * hx + ny * hy + nz * hz) / h) ** 60
    return tuple(c * (0.12 + 0.88 * diffuse) + 0.7 * spec for c in base)


def draw(size, colours):
    cloth, wood, cue, black = colours["kCloth"], colours["kWood"], colours["kCueBall"], colours["kBlack"]
    px = 2.0 / size  # one pixel in the icon's [-1, 1] frame
    pocket = (0.52, -0.52, 0.30)
    black_ball = (0.22, -0.22, 0.21)
    cue_ball = (-0.40, 0.40, 0.21)
    rows = []
    for j in range(size):
        y = (j + 0.5) * px - 1.0
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) * px - 1.0
            # Wood outside, cloth inside: the rail's band runs along the top and right.
            rail = max(x - 0.62, -0.62 - y)
            on_rail = coverage(-rail, px)
            lit = 1.0 - 0.35 * math.hypot(x + 0.2, y - 0.2) / 1.4  # a lamp over the cloth
            colour = [(c * lit) * (1 - on_rail) + w * on_rail for c, w in zip(cloth, wood)]
            # The pocket's hole cuts through cloth and rail.
            hole = coverage(math.hypot(x - pocket[0], y - pocket[1]) - pocket[2], px)
            colour = [c * (1 - hole) for c in colour]
            # The aim line from the cue ball to the black, faint.
            dx, dy = black_ball[0] - cue_ball[0], black_ball[1] - cue_ball[1]
            length = math.hypot(dx, dy)
            t = ((x - cue_ball[0]) * dx + (y - cue_ball[1]) * dy) / (length * length)
            if 0.0 < t < 1.0:
                off = abs((x - cue_ball[0]) * dy - (y - cue_ball[1]) * dx) / length
                line = 0.35 * coverage(off - 0.012, px)
                colour = [c * (1 - line) + line for c in colour]
            for bx, by, r, base in (black_ball + (black,), cue_ball + (cue,)):
                # A soft shadow down and to the right, then the ball.
                shade = 0.55 * max(0.0, min(1.0, (r * 1.15 - math.hypot(x - bx - 0.06, y - by - 0.07)) / 0.12))
                colour = [c * (1 - shade) for c in colour]
                d = math.hypot(x - bx, y - by)
                a = coverage(d - r, px)
                if a > 0.0:
                    lit_ball = ball(base, (x - bx) / r, (y - by) / r)
                    colour = [c * (1 - a) + b * a for c, b in zip(colour, lit_ball)]
            # The icon's rounded square: transparent corners.
            alpha = coverage(rounded_square(x, y, 1.0, 0.36), px)
            row += bytes(int(round(encode(c) * 255)) for c in colour)
            row.append(int(round(alpha * 255)))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make-icons.py <table_visuals.h> <out dir> [size ...]")
    colours = read_colours(sys.argv[1])
    sizes = [int(s) for s in sys.argv[3:]] or [192, 512]
    for size in sizes:
        with open(f"{sys.argv[2]}/icon-{size}.png", "wb") as out:
            out.write(png(size, draw(size, colours)))


if __name__ == "__main__":
    main()
