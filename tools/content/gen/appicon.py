"""The game's icon on a phone's home screen (web/icons/, named by the browser page's manifest):
the teacher's house at night with one window lit, drawn at the sizes launchers ask for. It fills
the square, and what matters stays in the middle four fifths, so a launcher may cut it round."""

from gen import icons

SIZES = (192, 512)

NIGHT = (22, 28, 58, 255)
WALL = (236, 226, 204, 255)
ROOF = (176, 62, 48, 255)
DOOR = (96, 60, 36, 255)
GLASS = (70, 84, 120, 255)
LIT = (255, 205, 80, 255)


def house(size):
    u = size / 100.0
    rows = [[NIGHT] * size for _ in range(size)]

    def box(x0, y0, x1, y1, c):
        for y in range(int(y0 * u), int(y1 * u)):
            row = rows[y]
            for x in range(int(x0 * u), int(x1 * u)):
                row[x] = c

    # The roof: a triangle over the walls, its ridge at the top of the safe middle.
    top, eaves = 18.0, 46.0
    for y in range(int(top * u), int(eaves * u)):
        half = (y / u - top) / (eaves - top) * 36.0
        for x in range(int((50 - half) * u), int((50 + half) * u)):
            rows[y][x] = ROOF
    box(22, 46, 78, 82, WALL)
    box(44, 60, 56, 82, DOOR)
    box(27, 52, 39, 64, GLASS)
    box(61, 52, 73, 64, LIT)
    return rows


def generate(out):
    for size in SIZES:
        out.raw("web/icons/icon-%d.png" % size, icons.png(house(size)))
