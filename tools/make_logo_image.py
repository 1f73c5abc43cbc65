#!/usr/bin/env python3
"""Draws the maker's logo for the about bar and writes it as resources/logo.png.

A 3084 x 636 RGBA picture on a transparent ground: a blue disc with a white wave through it,
then the word QUENLOR in round-capped geometric strokes, in dark navy. The about bar shows it
about 16 pixels high at its left end, over the light part of its gradient.

Uses only the Python standard library, and writes the same bytes on every run:

    python3 tools/make_logo_image.py [output.png]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 3084, 636

EMBLEM = (0x2a, 0x6f, 0xd6)
WAVE = (0xf4, 0xf6, 0xfb)
LETTERS = (0x1b, 0x22, 0x3c)

DISC_CENTRE = (318.0, 318.0)
DISC_RADIUS = 282.0

LETTER_TOP = 118.0
LETTER_HEIGHT = 400.0
STROKE = 74.0                      # width of the letter strokes
LETTER_WIDTH = 280.0
LETTER_GAP = 62.0
FIRST_LETTER_X = 690.0


class Canvas:
    """Straight (not premultiplied) RGBA pixels, painted with anti-aliased coverage."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height * 4)

    def blend(self, x, y, colour, coverage):
        if coverage <= 0.0:
            return
        coverage = min(coverage, 1.0)
        i = (y * self.width + x) * 4
        src_a = coverage
        dst_a = self.pixels[i + 3] / 255.0
        out_a = src_a + dst_a * (1.0 - src_a)
        for c in range(3):
            dst = self.pixels[i + c] / 255.0
            src = colour[c] / 255.0
            value = (src * src_a + dst * dst_a * (1.0 - src_a)) / out_a
            self.pixels[i + c] = int(round(value * 255.0))
        self.pixels[i + 3] = int(round(out_a * 255.0))

    def paint(self, bounds, colour, coverage_at):
        x0, y0, x1, y1 = bounds
        for y in range(max(0, int(y0) - 1), min(self.height, int(y1) + 2)):
            for x in range(max(0, int(x0) - 1), min(self.width, int(x1) + 2)):
                self.blend(x, y, colour, coverage_at(x + 0.5, y + 0.5))

    def png(self):
        rows = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 4:(y + 1) * self.width * 4])
                        for y in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def edge(distance_inside):
    """Coverage of a pixel whose centre lies `distance_inside` within a shape's edge."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length_sq = dx * dx + dy * dy
    t = 0.0 if length_sq == 0.0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length_sq))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stroke_segment(canvas, a, b, width, colour):
    half = width / 2.0
    bounds = (min(a[0], b[0]) - half, min(a[1], b[1]) - half, max(a[0], b[0]) + half, max(a[1], b[1]) + half)
    canvas.paint(bounds, colour, lambda x, y: edge(half - segment_distance(x, y, a[0], a[1], b[0], b[1])))


def stroke_arc(canvas, centre, radius, start, end, width, colour):
    """An arc from angle `start` to `end` (radians, clockwise on screen, 0 = pointing right),
    with round caps."""
    half = width / 2.0
    cx, cy = centre
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (start, end)]
    span = (end - start) % (2.0 * math.pi) or 2.0 * math.pi

    def coverage(x, y):
        angle = (math.atan2(y - cy, x - cx) - start) % (2.0 * math.pi)
        if angle <= span:
            distance = abs(math.hypot(x - cx, y - cy) - radius)
        else:
            distance = min(math.hypot(x - ex, y - ey) for ex, ey in ends)
        return edge(half - distance)

    reach = radius + half
    canvas.paint((cx - reach, cy - reach, cx + reach, cy + reach), colour, coverage)


def paint_emblem(canvas):
    cx, cy = DISC_CENTRE
    canvas.paint((cx - DISC_RADIUS, cy - DISC_RADIUS, cx + DISC_RADIUS, cy + DISC_RADIUS), EMBLEM,
                 lambda x, y: edge(DISC_RADIUS - math.hypot(x - cx, y - cy)))

    # Two periods of a sine across the disc, kept inside it.
    amplitude, half_width, inset = 78.0, 24.0, 44.0
    x_start, x_end = cx - DISC_RADIUS + inset, cx + DISC_RADIUS - inset

    def wave_y(x):
        return cy - amplitude * math.sin(2.0 * math.pi * 2.0 * (x - x_start) / (x_end - x_start))

    def coverage(x, y):
        if x < x_start - half_width or x > x_end + half_width:
            return 0.0
        # Distance to the curve, from a few nearby samples of it.
        nearest = min(math.hypot(x - sx, y - wave_y(sx))
                      for sx in (min(max(x + k * 4.0, x_start), x_end) for k in range(-12, 13)))
        inside_disc = DISC_RADIUS - math.hypot(x - cx, y - cy)
        return edge(half_width - nearest) * edge(inside_disc - 18.0)

    canvas.paint((x_start - half_width, cy - amplitude - half_width, x_end + half_width, cy + amplitude + half_width),
                 WAVE, coverage)


def letter_strokes(letter, left):
    """The strokes of one letter in its cell: ("line", a, b) or ("arc", centre, radius, start, end)."""
    inset = STROKE / 2.0
    l, r = left + inset, left + LETTER_WIDTH - inset
    t, b = LETTER_TOP + inset, LETTER_TOP + LETTER_HEIGHT - inset
    mid_x, mid_y = (l + r) / 2.0, (t + b) / 2.0
    bowl = (r - l) / 2.0
    pi = math.pi

    if letter in "OQ":
        strokes = [("arc", (mid_x, t + bowl), bowl, pi, 2.0 * pi),
                   ("line", (l, t + bowl), (l, b - bowl)), ("line", (r, t + bowl), (r, b - bowl)),
                   ("arc", (mid_x, b - bowl), bowl, 0.0, pi)]
        if letter == "Q":
            strokes.append(("line", (mid_x + 0.2 * bowl, b - 0.7 * bowl), (r + 0.35 * inset, b + 0.35 * inset)))
        return strokes
    if letter == "U":
        return [("line", (l, t), (l, b - bowl)), ("line", (r, t), (r, b - bowl)),
                ("arc", (mid_x, b - bowl), bowl, 0.0, pi)]
    if letter == "E":
        return [("line", (l, t), (l, b)), ("line", (l, t), (r, t)),
                ("line", (l, mid_y), (r - 0.25 * (r - l), mid_y)), ("line", (l, b), (r, b))]
    if letter == "N":
        return [("line", (l, b), (l, t)), ("line", (l, t), (r, b)), ("line", (r, b), (r, t))]
    if letter == "L":
        return [("line", (l, t), (l, b)), ("line", (l, b), (r, b))]
    if letter == "R":
        radius = (mid_y - t) / 2.0
        return [("line", (l, b), (l, t)), ("line", (l, t), (r - radius, t)),
                ("arc", (r - radius, t + radius), radius, -pi / 2.0, pi / 2.0),
                ("line", (l, mid_y), (r - radius, mid_y)), ("line", (mid_x, mid_y), (r, b))]
    raise ValueError(letter)


def paint_word(canvas, word):
    left = FIRST_LETTER_X
    for letter in word:
        for stroke in letter_strokes(letter, left):
            if stroke[0] == "line":
                stroke_segment(canvas, stroke[1], stroke[2], STROKE, LETTERS)
            else:
                stroke_arc(canvas, stroke[1], stroke[2], stroke[3], stroke[4], STROKE, LETTERS)
        left += LETTER_WIDTH + LETTER_GAP


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "logo.png"
    canvas = Canvas(WIDTH, HEIGHT)
    paint_emblem(canvas)
    paint_word(canvas, "QUENLOR")
    target.write_bytes(canvas.png())
    print(f"wrote {target} ({WIDTH} x {HEIGHT})")


if __name__ == "__main__":
    main()
