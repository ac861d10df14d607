#!/usr/bin/env python3
"""Draws the twelve piece images of the board window into pieces/.

The shapes are the chess glyphs of the DejaVu Sans font (Debian fonts-dejavu-core),
rendered with Pillow (Debian python3-pil): each piece is the outline glyph's
interior filled with the side's colour, then the outline glyph drawn over it.
GIF keeps one transparent colour only, so edge pixels are blended onto a colour
between the two square colours and cut at half coverage.

    scripts/draw-pieces.py [SIZE]     # SIZE in pixels, 52 by default
"""
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pieces")
# Outline glyphs U+2654..U+2659: king, queen, rook, bishop, knight, pawn.
GLYPH = {"king": 0x2654, "queen": 0x2655, "rook": 0x2656, "bishop": 0x2657, "knight": 0x2658, "pawn": 0x2659}
FILL = {"white": (255, 255, 255), "black": (40, 40, 48)}
LINE = {"white": (0, 0, 0)}
DETAIL = {"white": None, "black": (235, 235, 245)}  # inner lines of a dark piece drawn light
MATTE = (210, 223, 255)  # between the dark and the light square colour
SCALE = 4  # drawn large, then reduced, for smooth edges


def coverage(char, size, font):
    """Grey mask of one glyph, centred on a size x size canvas."""
    img = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(img)
    box = draw.textbbox((0, 0), char, font=font)
    x = (size - (box[2] - box[0])) // 2 - box[0]
    y = (size - (box[3] - box[1])) // 2 - box[1]
    draw.text((x, y), char, fill=255, font=font)
    return img


def interior(outline):
    """Everything the outline encloses: the canvas less what the border reaches."""
    solid = outline.point(lambda v: 255 if v >= 128 else 0)
    flood = solid.copy()
    ImageDraw.floodfill(flood, (0, 0), 128)
    return flood.point(lambda v: 0 if v == 128 else 255)


def piece(kind, colour, size):
    big = size * SCALE
    font = ImageFont.truetype(FONT, int(big * 0.86))
    outline = coverage(chr(GLYPH[kind]), big, font)
    body = interior(outline)
    rgb = Image.new("RGB", (big, big), FILL[colour])
    detail = DETAIL[colour]
    if detail is not None:
        # A dark piece: the outline glyph's inner lines drawn light, its rim left dark.
        outside = body.point(lambda v: 255 - v).filter(ImageFilter.MaxFilter(4 * SCALE + 1))
        inner = ImageChops.subtract(outline, outside)
        rgb.paste(Image.new("RGB", (big, big), detail), (0, 0), inner)
    else:
        rgb.paste(Image.new("RGB", (big, big), LINE[colour]), (0, 0), outline)
    alpha = ImageChops.lighter(body, outline)
    rgb = rgb.resize((size, size), Image.LANCZOS)
    alpha = alpha.resize((size, size), Image.LANCZOS)

    # Blend the edges onto the matte, then keep one colour for "transparent".
    matte = Image.new("RGB", (size, size), MATTE)
    shown = Image.composite(rgb, matte, alpha)
    pal = shown.convert("P", palette=Image.ADAPTIVE, colors=255)
    out = pal.copy()
    px, apx = out.load(), alpha.load()
    for yy in range(size):
        for xx in range(size):
            if apx[xx, yy] < 128:
                px[xx, yy] = 255
    palette = pal.getpalette()[: 255 * 3] + list(MATTE)
    out.putpalette(palette)
    return out


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 52
    os.makedirs(OUT, exist_ok=True)
    for colour in ("white", "black"):
        for kind in GLYPH:
            path = os.path.join(OUT, f"{kind}_{colour}.gif")
            piece(kind, colour, size).save(path, transparency=255, optimize=False)
            print(path)


if __name__ == "__main__":
    main()
