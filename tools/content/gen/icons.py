"""Slot pictures for the inventory items the levels add (content/sprites/items/), drawn here as
flat shapes on a transparent 64 x 64 square so they read on the slot button at phone size."""

import struct
import zlib

SIZE = 64


def png(pixels):
    """RGBA rows -> PNG bytes (no filter, one IDAT)."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(rects):
    """rects: (x0, y0, x1, y1, rgba), later ones on top, y down."""
    rows = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for x0, y0, x1, y1, c in rects:
        for y in range(y0, y1):
            for x in range(x0, x1):
                rows[y][x] = c
    return png(rows)


WOOD = (196, 132, 64, 255)
METAL = (70, 74, 84, 255)
EDGE = (30, 30, 36, 255)
RED = (211, 58, 47, 255)
CABLE = (255, 210, 63, 255)
PINK = (232, 96, 150, 255)
PALE = (250, 190, 215, 255)

ICONS = {
    # A claw hammer: the handle upright, the head across the top.
    "hammer": [(28, 20, 37, 60, EDGE), (29, 21, 36, 59, WOOD), (12, 8, 52, 22, EDGE), (13, 9, 51, 21, METAL)],
    # A hair dryer side on: the barrel with its nozzle to the right, the grip below, the cable.
    "hair_dryer": [(30, 44, 34, 60, CABLE), (34, 56, 54, 60, CABLE), (22, 30, 34, 50, EDGE), (23, 31, 33, 49, RED),
                   (6, 12, 46, 34, EDGE), (7, 13, 45, 33, RED), (46, 16, 58, 30, EDGE), (47, 17, 57, 29, METAL),
                   (10, 17, 14, 29, EDGE)],
    # A whoopee cushion from above: the round bag with a lighter rim, its neck to the right.
    "whoopee_cushion": [(10, 16, 46, 52, EDGE), (12, 14, 44, 54, EDGE), (12, 18, 44, 50, PINK), (14, 16, 42, 52, PINK),
                        (18, 22, 30, 30, PALE), (44, 30, 58, 38, EDGE), (45, 31, 57, 37, PINK)],
}


def generate(out):
    for name, rects in ICONS.items():
        out.raw("content/sprites/items/%s.png" % name, draw(rects))
