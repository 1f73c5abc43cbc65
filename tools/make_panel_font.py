#!/usr/bin/env python3
"""Makes the panel's typeface, resources/Ruvoz.ttf and resources/RuvozBold.ttf.

The faces are Roboto Condensed Regular and Bold (Apache License 2.0) as Debian's package
fonts-roboto-unhinted installs them. The panel's layout needs a narrow face, and Roboto
Condensed fits its small caption and switch boxes; it lacks one character the panel shows,
the upward arrow U+2191 over the LFO depth knobs, so this script draws that glyph into
both faces. Because the files are changed, their family is renamed "Ruvoz", so that they
never pass for Google's own "Roboto Condensed"; everything else (outlines, metrics,
copyright and licence notices) is kept as it is. resources/Ruvoz-LICENSE.txt tells the story.

Needs Debian's python3-fonttools and fonts-roboto-unhinted (only to run this script; the
build uses the committed files). Run it with Debian's Python, and commit both outputs:

    /usr/bin/python3 tools/make_panel_font.py [source folder] [output folder]

The same input gives the same bytes on every run.
"""

import math
import sys
from pathlib import Path

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SOURCE_FOLDER = Path("/usr/share/fonts/truetype/roboto/unhinted")
OUTPUT_FOLDER = Path(__file__).resolve().parent.parent / "resources"

FAMILY = "Ruvoz"
UP_ARROW = 0x2191
UP_ARROW_NAME = "uni2191"
ARROWS_UNICODE_RANGE_BIT = 37          # OS/2 ulUnicodeRange bit of the Arrows block

# (source file, output file, style, stroke of the arrow in font units). The strokes are the
# thickness of each face's own hyphen, so the arrow sits with the other symbols.
FACES = [
    ("RobotoCondensed-Regular.ttf", "Ruvoz.ttf", "Regular", 152),
    ("RobotoCondensed-Bold.ttf", "RuvozBold.ttf", "Bold", 235),
]

ARROW_HEAD_HALF_WIDTH = 400            # from the shaft's centre line to a barb's outer corner
ARROW_SIDE_BEARING = 100


def up_arrow_outline(stroke, top, half_width, centre_x):
    """The arrow as one closed polygon (y up, clockwise as TrueType wants outer contours):
    a shaft from the baseline to a sharp tip at `top`, and two barbs at 45 degrees whose
    outer edges meet at the tip and end square."""
    r = 1.0 / math.sqrt(2.0)
    s = float(stroke)
    shaft = s / 2.0

    outer = (centre_x + half_width, top - half_width)
    end = (outer[0] - s * r, outer[1] - s * r)       # across the barb's square end
    if end[0] <= centre_x + shaft:
        raise ValueError("the barbs are too short for the stroke")

    # where the barb's inner edge meets the shaft
    inner_y = top - shaft - s / r

    right = [outer, end, (centre_x + shaft, inner_y), (centre_x + shaft, 0.0)]
    left = [(2 * centre_x - x, y) for (x, y) in reversed(right)]
    return [(centre_x, float(top))] + right + left


def draw_up_arrow(font, stroke):
    """Adds the glyph for U+2191 to every table that lists glyphs."""
    top = font["OS/2"].sCapHeight
    advance = 2 * (ARROW_HEAD_HALF_WIDTH + ARROW_SIDE_BEARING)
    points = [(round(x), round(y)) for (x, y) in up_arrow_outline(stroke, top, ARROW_HEAD_HALF_WIDTH, advance / 2)]

    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    glyph = pen.glyph()

    order = font.getGlyphOrder() + [UP_ARROW_NAME]
    font.setGlyphOrder(order)
    font["glyf"].glyphOrder = order
    font["glyf"][UP_ARROW_NAME] = glyph
    glyph.recalcBounds(font["glyf"])
    font["hmtx"][UP_ARROW_NAME] = (advance, glyph.xMin)

    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[UP_ARROW] = UP_ARROW_NAME

    font["OS/2"].ulUnicodeRange2 |= 1 << (ARROWS_UNICODE_RANGE_BIT - 32)


def rename(font, style):
    """Gives the face the family name "Ruvoz" and says in its own names what was changed."""
    names = font["name"]
    version = names.getDebugName(5)
    original = names.getDebugName(4)
    postscript_style = style.replace(" ", "")

    for name_id in (1, 3, 4, 6, 10):
        names.removeNames(nameID=name_id)

    names.setName(FAMILY, 1, 3, 1, 0x409)
    names.setName(f"{FAMILY} {style}; based on {original} {version}", 3, 3, 1, 0x409)
    names.setName(FAMILY if style == "Regular" else f"{FAMILY} {style}", 4, 3, 1, 0x409)
    names.setName(f"{FAMILY}-{postscript_style}", 6, 3, 1, 0x409)
    names.setName(f"Modified from {original} ({version}): the family is renamed {FAMILY} and "
                  f"the upward arrow U+2191 is added. Made for Nemora by tools/make_panel_font.py.",
                  10, 3, 1, 0x409)


def make_face(source, output, style, stroke):
    font = TTFont(source, recalcTimestamp=False)

    if UP_ARROW in font.getBestCmap():
        raise SystemExit(f"{source} already has U+{UP_ARROW:04X}: check this script against it")

    draw_up_arrow(font, stroke)
    rename(font, style)
    font.save(output)
    print(f"wrote {output} ({output.stat().st_size} bytes)")


def main():
    source_folder = Path(sys.argv[1]) if len(sys.argv) > 1 else SOURCE_FOLDER
    output_folder = Path(sys.argv[2]) if len(sys.argv) > 2 else OUTPUT_FOLDER

    output_folder.mkdir(parents=True, exist_ok=True)

    for source, output, style, stroke in FACES:
        make_face(source_folder / source, output_folder / output, style, stroke)


if __name__ == "__main__":
    main()
