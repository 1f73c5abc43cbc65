#!/usr/bin/env python3
"""Draws the face of the large rotary knobs and writes it as resources/knob.png.

A 480 x 480 RGBA picture: a round knob seen from above, with a knurled grip rim, a thin
bevel and a satin metal face lit from the upper left; transparent outside the disc. The
look-and-feel stretches it into the knob's square and draws the value ring, the pointer
and the centre cap over it, so the picture carries no marks of its own.

Uses only the Python standard library, and writes the same bytes on every run:

    python3 tools/make_knob_image.py [output.png]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 480
CENTRE = (SIZE - 1) / 2.0
OUTER_RADIUS = SIZE / 2.0 - 3.0          # a little margin so the anti-aliased edge fits
RIM_INNER = 0.80 * OUTER_RADIUS          # grip rim between this and the outer radius
BEVEL_WIDTH = 0.025 * OUTER_RADIUS       # dark groove between the rim and the face
GRIP_RIDGES = 60
LIGHT_ANGLE = math.radians(225.0)        # light from the upper left (screen y grows down)

RIM_DARK = (62, 64, 74)
RIM_LIGHT = (176, 178, 192)
FACE_DARK = (128, 130, 142)
FACE_LIGHT = (226, 228, 238)
BEVEL = (40, 41, 48)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smoothstep(edge0, edge1, v):
    t = clamp01((v - edge0) / (edge1 - edge0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighting(angle):
    """0 on the side away from the light, 1 on the side facing it."""
    return 0.5 + 0.5 * math.cos(angle - LIGHT_ANGLE)


def rim_colour(dist, angle):
    # Ridges: a raised cosine around the circumference, each ridge lit on one flank.
    phase = angle * GRIP_RIDGES / (2.0 * math.pi)
    ridge = 0.5 + 0.5 * math.sin(2.0 * math.pi * phase)
    across = (dist - RIM_INNER) / (OUTER_RADIUS - RIM_INNER)   # 0 inner edge .. 1 outer edge
    rounded = math.sin(math.pi * clamp01(across))               # the rim's rounded profile
    light = 0.25 + 0.45 * lighting(angle) * rounded + 0.30 * ridge * rounded
    return mix(RIM_DARK, RIM_LIGHT, clamp01(light))


def face_colour(dist, angle, x, y):
    # Satin finish: a broad linear light from the upper left plus fine concentric rings.
    diagonal = ((CENTRE - x) + (CENTRE - y)) / (2.0 * RIM_INNER)     # -1 .. 1 across the face
    rings = 0.5 + 0.5 * math.sin(dist * 1.7) * math.sin(dist * 0.23 + 1.0)
    sheen = 0.55 + 0.35 * diagonal + 0.06 * rings
    # A soft specular streak that follows the light direction.
    streak = math.exp(-((angle - LIGHT_ANGLE + math.pi) % (2.0 * math.pi) - math.pi) ** 2 / 0.08)
    sheen += 0.12 * streak * (dist / RIM_INNER)
    return mix(FACE_DARK, FACE_LIGHT, clamp01(sheen))


def pixel(px, py):
    x = px
    y = py
    dx = x - CENTRE
    dy = y - CENTRE
    dist = math.hypot(dx, dy)
    coverage = clamp01(OUTER_RADIUS - dist + 0.5)
    if coverage <= 0.0:
        return (0, 0, 0, 0)

    angle = math.atan2(dy, dx)
    face = face_colour(dist, angle, x, y)
    rim = rim_colour(dist, angle)

    # Face inside, rim outside, a dark bevel groove at the border between them.
    colour = mix(face, rim, smoothstep(RIM_INNER - 0.75, RIM_INNER + 0.75, dist))
    groove = 1.0 - smoothstep(0.0, BEVEL_WIDTH, abs(dist - RIM_INNER))
    colour = mix(colour, BEVEL, 0.85 * groove)

    # Darken the outermost pixels slightly so the edge reads against light backgrounds.
    edge = smoothstep(OUTER_RADIUS - 4.0, OUTER_RADIUS, dist)
    colour = mix(colour, BEVEL, 0.6 * edge)

    r, g, b = (int(round(c)) for c in colour)
    return (r, g, b, int(round(255.0 * coverage)))


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)   # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def main():
    default = Path(__file__).resolve().parent.parent / "resources" / "knob.png"
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            row.extend(pixel(px, py))
        rows.append(row)
    target.write_bytes(encode_png(rows))
    print(f"wrote {target} ({target.stat().st_size} bytes)")


if __name__ == "__main__":
    main()
