"""Slot pictures for the inventory items the levels add (content/sprites/items/) and the HUD's
pictures (content/sprites/hud/), drawn here as flat shapes on a 64 x 64 square so they read on
their buttons at phone size."""

import struct
import zlib

SIZE = 64


def png(pixels):
    """RGBA rows -> PNG bytes (no filter, one IDAT)."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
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


BACK = (16, 20, 36, 200)
WHITE = (245, 245, 250, 255)
ORANGE = (255, 158, 28, 255)


def video_camera(body):
    """A film camera side on, lens to the right, on a dark square that reads over any room."""
    lens = [(44, 26 - k, 46 + 2 * k, 38 + k, EDGE) for k in range(6)]
    return [(0, 0, 64, 64, BACK), (8, 18, 46, 46, EDGE), (10, 20, 44, 44, body)] + lens + \
        [(45, 27 - k, 45 + 2 * k, 37 + k, body) for k in range(1, 6)] + [(14, 24, 22, 32, EDGE)]


HUD_ICONS = {
    # Her view while it is closed: the camera alone.
    "camera_minimize": video_camera(WHITE),
    # While it is open: the camera lit, under a bar that stands for the picture it shows.
    "camera_maximize": video_camera(ORANGE) + [(8, 6, 56, 12, ORANGE), (8, 52, 56, 58, ORANGE)],
}


def generate(out):
    for name, rects in ICONS.items():
        out.raw("content/sprites/items/%s.png" % name, draw(rects))
    for name, rects in HUD_ICONS.items():
        out.raw("content/sprites/hud/%s.png" % name, draw(rects))
