#!/usr/bin/env python3
"""Draws the desktop program's icons and writes them as .ico files.

    python3 desktop/icons/draw_icons.py     # rewrites the .ico files beside it

card.ico        32x32, 16 colours: an expansion card (board, chips, edge connector)
viewer_on.ico   16x16, 16 colours: a page under a coloured magnifying glass
viewer_off.ico  the same picture in grey

The pictures are drawn from the shapes below, so the output is the same byte
for byte on every run. Standard library only.
"""

import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The 16-colour palette every Windows display knows.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

# Each colour's grey with about the same brightness.
GREY_OF = {BLACK: BLACK, MAROON: GRAY, GREEN: GRAY, OLIVE: GRAY, NAVY: BLACK,
           PURPLE: GRAY, TEAL: GRAY, SILVER: SILVER, GRAY: GRAY, RED: GRAY,
           LIME: SILVER, YELLOW: SILVER, BLUE: GRAY, FUCHSIA: SILVER, AQUA: SILVER,
           WHITE: WHITE}


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[None] * size for _ in range(size)]   # None is transparent

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Filled rectangle, both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def disc(self, cx, cy, r2, colour):
        """Pixels whose centre lies within squared radius r2 of (cx, cy)."""
        for y in range(self.size):
            for x in range(self.size):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r2:
                    self.put(x, y, colour)

    def mapped(self, table):
        out = Canvas(self.size)
        out.pixels = [[None if c is None else table[c] for c in row] for row in self.pixels]
        return out


def expansion_card():
    c = Canvas(32)
    # Mounting bracket on the left.
    c.rect(0, 3, 2, 27, SILVER)
    c.frame(0, 3, 2, 27, GRAY)
    c.rect(1, 1, 5, 3, SILVER)
    c.frame(1, 1, 5, 3, GRAY)
    # The board.
    c.rect(3, 6, 30, 24, GREEN)
    c.frame(3, 6, 30, 24, BLACK)
    # Edge connector: gold fingers under the board.
    c.rect(9, 25, 27, 28, GREEN)
    c.frame(9, 25, 27, 28, BLACK)
    for x in range(10, 27, 2):
        c.rect(x, 25, x, 28, YELLOW)
    # Two chips with their pins, and a small one.
    for x0, y0, x1, y1 in ((6, 9, 14, 15), (17, 9, 27, 13)):
        c.rect(x0, y0, x1, y1, BLACK)
        for x in range(x0 + 1, x1, 2):
            c.put(x, y0 - 1, SILVER)
            c.put(x, y1 + 1, SILVER)
    c.rect(18, 16, 21, 20, BLACK)
    c.put(19, 17, RED)      # status light
    # Traces towards the connector.
    for x in range(11, 26, 4):
        c.rect(x, 21, x, 24, LIME)
    c.rect(6, 19, 15, 19, LIME)
    c.rect(23, 15, 28, 15, LIME)
    return c


def page_under_glass():
    c = Canvas(16)
    # The page with a folded corner.
    c.rect(1, 0, 10, 14, WHITE)
    c.frame(1, 0, 10, 14, BLACK)
    for x, y in ((8, 0), (9, 0), (10, 0), (9, 1), (10, 1), (10, 2)):
        c.put(x, y, None)
    for x, y in ((8, 1), (8, 2), (9, 2), (8, 3), (9, 3), (10, 3)):
        c.put(x, y, BLACK)
    c.put(9, 2, SILVER)
    # Lines of text.
    for y in (4, 6, 8, 10, 12):
        c.rect(3, y, 8, y, NAVY)
    # The magnifying glass: rim, lens, handle.
    c.disc(9.5, 8.5, 14, MAROON)
    c.disc(9.5, 8.5, 8, AQUA)
    c.put(8, 7, WHITE)
    c.put(8, 6, WHITE)
    for i in range(4):
        c.put(12 + i, 11 + i, OLIVE)
        c.put(13 + i, 11 + i, YELLOW)
    return c


def ico_bytes(canvas):
    """One 4-bit image with its transparency mask, bottom row first."""
    n = canvas.size
    xor_row = ((n * 4 + 31) // 32) * 4
    and_row = ((n + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(canvas.pixels):
        line = bytearray(xor_row)
        bits = bytearray(and_row)
        for x, colour in enumerate(row):
            nibble = 0 if colour is None else colour
            line[x // 2] |= nibble << (4 if x % 2 == 0 else 0)
            if colour is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += bits
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n % 256, n % 256, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    glass = page_under_glass()
    pictures = {
        "card.ico": expansion_card(),
        "viewer_on.ico": glass,
        "viewer_off.ico": glass.mapped(GREY_OF),
    }
    for name, canvas in pictures.items():
        (HERE / name).write_bytes(ico_bytes(canvas))


if __name__ == "__main__":
    main()
