"""Furniture and garden pieces as prefabs of primitive parts.

Each piece is built in its own frame: origin on the floor at its centre, front towards +z.
The root carries the piece's solid colliders (simple boxes, enough for the player to bump into,
for her sight lanes to stop at and for the navigation mesh to go round); the parts that show
are children without colliders.
"""

from .common import decor, node, box_collider, prefab_doc

FURNITURE_DIR = "prefabs/house/furniture/"


def P(name, kind, mat, center, size, rotation=None):
    return decor(name, kind, mat, center, size, rotation)


def legs(mat, w, d, h, t=0.05, inset=0.04, prefix="Leg"):
    out = []
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        out.append(P(prefix + str(i + 1), "box", mat, [sx * (w / 2 - inset - t / 2), h / 2, sz * (d / 2 - inset - t / 2)],
                     [t, h, t]))
    return out


# ---- Living room ------------------------------------------------------------------------------


def reading_chair():
    parts = [
        P("Seat", "box", "fabric_red", [0, 0.32, 0.03], [0.72, 0.18, 0.7]),
        P("Back", "box", "fabric_red", [0, 0.72, -0.3], [0.78, 0.7, 0.16], [-8, 0, 0]),
        P("ArmL", "box", "fabric_red", [-0.38, 0.5, 0.0], [0.14, 0.26, 0.78]),
        P("ArmR", "box", "fabric_red", [0.38, 0.5, 0.0], [0.14, 0.26, 0.78]),
        P("Cushion", "box", "fabric_cream", [0, 0.44, 0.05], [0.6, 0.08, 0.6]),
        P("Base", "box", "wood_dark", [0, 0.12, 0], [0.8, 0.12, 0.76]),
        P("Footstool", "box", "fabric_red", [0, 0.2, 0.72], [0.5, 0.26, 0.36]),
    ]
    return parts, [([0, 0.55, 0], [0.92, 1.1, 0.86]), ([0, 0.17, 0.72], [0.52, 0.34, 0.38])]


def sofa():
    parts = [
        P("Seat", "box", "fabric_blue", [0, 0.32, 0.05], [1.8, 0.2, 0.75]),
        P("Back", "box", "fabric_blue", [0, 0.62, -0.34], [2.0, 0.6, 0.2]),
        P("ArmL", "box", "fabric_blue", [-0.92, 0.45, 0], [0.18, 0.5, 0.9]),
        P("ArmR", "box", "fabric_blue", [0.92, 0.45, 0], [0.18, 0.5, 0.9]),
        P("CushionL", "box", "fabric_cream", [-0.45, 0.46, 0.06], [0.8, 0.1, 0.66]),
        P("CushionR", "box", "fabric_cream", [0.45, 0.46, 0.06], [0.8, 0.1, 0.66]),
        P("Pillow", "box", "fabric_red", [0.6, 0.62, -0.18], [0.36, 0.32, 0.12], [-15, 10, 0]),
        P("Base", "box", "wood_dark", [0, 0.12, 0], [2.0, 0.14, 0.85]),
    ]
    return parts, [([0, 0.47, 0], [2.04, 0.94, 0.92])]


def coffee_table():
    parts = [P("Top", "box", "wood_light", [0, 0.4, 0], [1.1, 0.05, 0.6])] + legs("wood_dark", 1.1, 0.6, 0.38)
    parts += [P("Mug", "cylinder", "ceramic", [0.25, 0.47, 0.1], [0.08, 0.1, 0.08]),
              P("Magazine", "box", "book_red", [-0.2, 0.43, -0.05], [0.3, 0.01, 0.22], [0, 12, 0])]
    return parts, [([0, 0.21, 0], [1.1, 0.42, 0.6])]


def tv_stand():
    parts = [
        P("Cabinet", "box", "wood_dark", [0, 0.25, 0], [1.6, 0.5, 0.42]),
        P("Screen", "box", "screen", [0, 0.95, -0.05], [1.3, 0.72, 0.05]),
        P("Frame", "box", "black", [0, 0.95, -0.08], [1.36, 0.78, 0.03]),
        P("Foot", "box", "black", [0, 0.53, -0.05], [0.3, 0.06, 0.2]),
        P("Speaker", "box", "black", [0.6, 0.58, 0.05], [0.16, 0.16, 0.16]),
    ]
    return parts, [([0, 0.66, 0], [1.6, 1.32, 0.44])]


def bookshelf(width=1.0, height=2.0, depth=0.35, seed=0):
    parts = [
        P("SideL", "box", "wood_dark", [-width / 2 + 0.02, height / 2, 0], [0.04, height, depth]),
        P("SideR", "box", "wood_dark", [width / 2 - 0.02, height / 2, 0], [0.04, height, depth]),
        P("Back", "box", "wood_dark", [0, height / 2, -depth / 2 + 0.01], [width, height, 0.02]),
        P("Top", "box", "wood_dark", [0, height - 0.02, 0], [width, 0.04, depth]),
    ]
    colours = ["book_red", "book_blue", "book_green", "book_yellow"]
    shelves = 4
    for s in range(shelves):
        y = 0.04 + s * (height - 0.1) / shelves
        parts.append(P("Shelf" + str(s + 1), "box", "wood_dark", [0, y, 0], [width - 0.06, 0.03, depth - 0.02]))
        # A few books per shelf, their heights and colours varying shelf by shelf.
        x = -width / 2 + 0.08
        k = 0
        while x < width / 2 - 0.15:
            bw = 0.05 + 0.02 * ((s + k + seed) % 3)
            bh = 0.2 + 0.04 * ((s * 2 + k + seed) % 3)
            parts.append(P("Book%d_%d" % (s + 1, k + 1), "box", colours[(s + k + seed) % 4],
                           [x + bw / 2, y + 0.015 + bh / 2, 0.01], [bw, bh, depth - 0.1]))
            x += bw + 0.01
            k += 1
            if k % 4 == 3:
                x += 0.08
    return parts, [([0, height / 2, 0], [width, height, depth])]


def floor_lamp():
    parts = [
        P("Foot", "cylinder", "metal_dark", [0, 0.02, 0], [0.3, 0.04, 0.3]),
        P("Pole", "cylinder", "metal_dark", [0, 0.8, 0], [0.04, 1.56, 0.04]),
        P("Shade", "cone", "lamp_shade", [0, 1.6, 0], [0.44, 0.34, 0.44]),
    ]
    return parts, [([0, 0.8, 0], [0.3, 1.6, 0.3])]


def side_table(lamp=True):
    parts = [P("Top", "box", "wood_light", [0, 0.55, 0], [0.45, 0.04, 0.45])] + legs("wood_dark", 0.45, 0.45, 0.53)
    if lamp:
        parts += [P("LampFoot", "cylinder", "ceramic", [0, 0.67, 0], [0.12, 0.2, 0.12]),
                  P("LampShade", "cone", "lamp_shade", [0, 0.86, 0], [0.26, 0.2, 0.26])]
    return parts, [([0, 0.28, 0], [0.45, 0.56, 0.45])]


def rug(w, d, mat):
    return [P("Rug", "box", mat, [0, 0.005, 0], [w, 0.01, d]),
            P("Border", "box", "fabric_cream", [0, 0.004, 0], [w + 0.12, 0.008, d + 0.12])], []


def plant(height=1.1):
    parts = [
        P("Pot", "cylinder", "pot", [0, 0.18, 0], [0.36, 0.36, 0.36]),
        P("Leaves", "sphere", "plant", [0, 0.36 + height * 0.35, 0], [0.6, height * 0.7, 0.6]),
    ]
    return parts, [([0, 0.3, 0], [0.38, 0.6, 0.38])]


def picture(w=0.8, h=0.6, mat="picture"):
    return [P("Frame", "box", "wood_dark", [0, 0, -0.015], [w + 0.06, h + 0.06, 0.03]),
            P("Canvas", "box", mat, [0, 0, 0.002], [w, h, 0.01])], []


# ---- Kitchen ----------------------------------------------------------------------------------


def counter(length=2.0, sink=False, stove=False):
    parts = [
        P("Base", "box", "wood_light", [0, 0.44, 0.01], [length, 0.84, 0.58]),
        P("Top", "box", "counter_top", [0, 0.88, 0.02], [length + 0.02, 0.05, 0.64]),
        P("Kick", "box", "wood_dark", [0, 0.05, 0.05], [length, 0.1, 0.52]),
    ]
    n = max(1, int(length / 0.6))
    for i in range(n):
        x = -length / 2 + (i + 0.5) * length / n
        parts.append(P("Handle%d" % (i + 1), "box", "metal", [x, 0.74, 0.31], [0.16, 0.02, 0.02]))
    if sink:
        parts += [P("Sink", "box", "metal", [-length / 4, 0.89, 0.04], [0.5, 0.04, 0.38]),
                  P("Tap", "cylinder", "metal", [-length / 4, 1.0, -0.16], [0.04, 0.2, 0.04])]
    if stove:
        parts.append(P("Hob", "box", "black", [length / 4, 0.905, 0.03], [0.56, 0.02, 0.5]))
        for i, (dx, dz) in enumerate([(-0.13, -0.11), (0.13, -0.11), (-0.13, 0.13), (0.13, 0.13)]):
            parts.append(P("Burner%d" % (i + 1), "cylinder", "metal_dark", [length / 4 + dx, 0.92, 0.03 + dz], [0.16, 0.01, 0.16]))
        parts.append(P("Pot", "cylinder", "metal", [length / 4 + 0.13, 1.0, 0.16], [0.22, 0.16, 0.22]))
    return parts, [([0, 0.46, 0.02], [length, 0.92, 0.64])]


def fridge():
    parts = [
        P("Body", "box", "appliance", [0, 0.95, 0], [0.78, 1.9, 0.7]),
        P("Split", "box", "metal", [0, 1.25, 0.352], [0.76, 0.02, 0.01]),
        P("HandleTop", "box", "metal", [0.3, 1.5, 0.37], [0.03, 0.34, 0.03]),
        P("HandleBottom", "box", "metal", [0.3, 0.9, 0.37], [0.03, 0.3, 0.03]),
        P("Magnet", "box", "book_yellow", [-0.1, 1.6, 0.355], [0.08, 0.08, 0.01]),
    ]
    return parts, [([0, 0.95, 0], [0.78, 1.9, 0.7])]


def dining_table():
    parts = [P("Top", "box", "wood_light", [0, 0.74, 0], [1.6, 0.05, 0.9])] + legs("wood_dark", 1.6, 0.9, 0.72, 0.07)
    parts.append(P("Cloth", "box", "fabric_cream", [0, 0.768, 0], [0.5, 0.005, 0.9]))
    return parts, [([0, 0.38, 0], [1.6, 0.77, 0.9])]


def chair():
    parts = [
        P("Seat", "box", "wood_light", [0, 0.45, 0], [0.44, 0.05, 0.44]),
        P("Back", "box", "wood_light", [0, 0.75, -0.2], [0.44, 0.5, 0.04]),
    ] + legs("wood_dark", 0.44, 0.44, 0.43, 0.04, 0.02)
    return parts, [([0, 0.4, 0], [0.46, 0.8, 0.46])]


def cake():
    parts = [
        P("Plate", "cylinder", "ceramic", [0, 0.01, 0], [0.42, 0.02, 0.42]),
        P("LayerBottom", "cylinder", "cake_sponge", [0, 0.07, 0], [0.34, 0.1, 0.34]),
        P("Cream", "cylinder", "cake_frosting", [0, 0.13, 0], [0.35, 0.03, 0.35]),
        P("LayerTop", "cylinder", "cake_sponge", [0, 0.19, 0], [0.28, 0.09, 0.28]),
        P("Frosting", "cylinder", "cake_frosting", [0, 0.245, 0], [0.29, 0.03, 0.29]),
        P("Cherry", "sphere", "flower_red", [0, 0.28, 0], [0.05, 0.05, 0.05]),
    ]
    for i, (x, z) in enumerate([(-0.08, 0.0), (0.08, 0.0), (0.0, 0.08)]):
        parts.append(P("Candle%d" % (i + 1), "cylinder", "candle", [x, 0.3, z], [0.015, 0.08, 0.015]))
    return parts, []


def pantry():
    parts = bookshelf(1.2, 1.9, 0.45, seed=2)[0]
    parts += [P("Jar1", "cylinder", "ceramic", [-0.35, 1.08, 0.05], [0.12, 0.18, 0.12]),
              P("Jar2", "cylinder", "ceramic", [-0.15, 1.08, 0.05], [0.12, 0.22, 0.12])]
    return parts, [([0, 0.95, 0], [1.2, 1.9, 0.45])]


def upper_cabinet(length=1.6):
    return [P("Cabinet", "box", "wood_light", [0, 0, 0], [length, 0.6, 0.34]),
            P("Handle", "box", "metal", [0, -0.25, 0.18], [length * 0.6, 0.02, 0.02])], []


# ---- Bathroom ---------------------------------------------------------------------------------


def bath_tub():
    parts = [
        P("Shell", "box", "ceramic", [0, 0.3, 0], [1.7, 0.6, 0.8]),
        P("RimFront", "box", "ceramic", [0, 0.58, 0.36], [1.7, 0.06, 0.08]),
        P("Water", "box", "water", [0, 0.5, 0], [1.5, 0.02, 0.62]),
        P("Tap", "cylinder", "metal", [0.72, 0.7, -0.3], [0.05, 0.22, 0.05]),
        P("Spout", "box", "metal", [0.72, 0.8, -0.24], [0.05, 0.04, 0.14]),
        P("Duck", "sphere", "flower_yellow", [-0.3, 0.54, 0.05], [0.1, 0.08, 0.12]),
    ]
    return parts, [([0, 0.3, 0], [1.7, 0.6, 0.8])]


def toilet():
    parts = [
        P("Bowl", "cylinder", "ceramic", [0, 0.2, 0.08], [0.4, 0.4, 0.5]),
        P("Seat", "cylinder", "ceramic", [0, 0.41, 0.08], [0.42, 0.03, 0.52]),
        P("Tank", "box", "ceramic", [0, 0.6, -0.2], [0.44, 0.4, 0.18]),
    ]
    return parts, [([0, 0.4, 0], [0.46, 0.8, 0.62])]


def washbasin():
    parts = [
        P("Cabinet", "box", "wood_light", [0, 0.4, 0], [0.7, 0.8, 0.45]),
        P("Basin", "box", "ceramic", [0, 0.84, 0.02], [0.6, 0.08, 0.42]),
        P("Tap", "cylinder", "metal", [0, 0.95, -0.14], [0.04, 0.14, 0.04]),
        P("Mirror", "box", "mirror", [0, 1.55, -0.21], [0.6, 0.7, 0.02]),
        P("MirrorFrame", "box", "trim", [0, 1.55, -0.225], [0.66, 0.76, 0.01]),
    ]
    return parts, [([0, 0.45, 0], [0.7, 0.9, 0.46])]


def towel_rack():
    return [P("Bar", "cylinder", "metal", [0, 1.1, 0], [0.03, 0.6, 0.03], [0, 0, 90]),
            P("Towel", "box", "fabric_green", [0, 0.9, 0.02], [0.5, 0.45, 0.03])], []


# ---- Bedroom ----------------------------------------------------------------------------------


def bed():
    parts = [
        P("Frame", "box", "wood_dark", [0, 0.2, 0], [1.6, 0.3, 2.1]),
        P("Mattress", "box", "bedding", [0, 0.45, 0.02], [1.5, 0.22, 2.0]),
        P("Blanket", "box", "blanket", [0, 0.57, 0.3], [1.56, 0.04, 1.4]),
        P("Headboard", "box", "wood_dark", [0, 0.6, -1.02], [1.64, 1.0, 0.08]),
        P("PillowL", "box", "pillow", [-0.38, 0.61, -0.78], [0.6, 0.12, 0.36]),
        P("PillowR", "box", "pillow", [0.38, 0.61, -0.78], [0.6, 0.12, 0.36]),
        P("Footboard", "box", "wood_dark", [0, 0.35, 1.03], [1.64, 0.4, 0.06]),
    ]
    return parts, [([0, 0.3, 0], [1.64, 0.6, 2.14]), ([0, 0.55, -1.02], [1.64, 1.1, 0.1])]


def nightstand():
    parts = [P("Body", "box", "wood_light", [0, 0.27, 0], [0.45, 0.54, 0.4]),
             P("Knob", "sphere", "metal", [0, 0.4, 0.21], [0.04, 0.04, 0.04]),
             P("LampFoot", "cylinder", "ceramic", [0, 0.64, 0], [0.1, 0.2, 0.1]),
             P("LampShade", "cone", "lamp_shade", [0, 0.82, 0], [0.24, 0.18, 0.24]),
             P("Clock", "box", "black", [0.14, 0.58, 0.08], [0.1, 0.08, 0.04])]
    return parts, [([0, 0.27, 0], [0.45, 0.54, 0.4])]


def wardrobe():
    parts = [
        P("Body", "box", "wood_dark", [0, 1.0, 0], [1.2, 2.0, 0.6]),
        P("DoorL", "box", "wood_light", [-0.29, 1.02, 0.305], [0.56, 1.86, 0.02]),
        P("DoorR", "box", "wood_light", [0.29, 1.02, 0.305], [0.56, 1.86, 0.02]),
        P("KnobL", "sphere", "metal", [-0.05, 1.05, 0.33], [0.04, 0.04, 0.04]),
        P("KnobR", "sphere", "metal", [0.05, 1.05, 0.33], [0.04, 0.04, 0.04]),
        P("Hatbox", "cylinder", "fabric_red", [0.2, 2.12, 0], [0.36, 0.24, 0.36]),
    ]
    return parts, [([0, 1.0, 0], [1.2, 2.0, 0.62])]


def dresser():
    parts = [P("Body", "box", "wood_light", [0, 0.45, 0], [1.2, 0.9, 0.45])]
    for i in range(3):
        parts.append(P("Drawer%d" % (i + 1), "box", "wood_dark", [0, 0.15 + i * 0.28, 0.226], [1.1, 0.24, 0.01]))
        parts.append(P("Knob%d" % (i + 1), "sphere", "metal", [0, 0.15 + i * 0.28, 0.24], [0.04, 0.04, 0.04]))
    parts += [P("Mirror", "box", "mirror", [0, 1.35, -0.18], [0.8, 0.8, 0.02]),
              P("MirrorFrame", "box", "wood_dark", [0, 1.35, -0.195], [0.86, 0.86, 0.01]),
              P("Perfume", "cylinder", "flower_red", [0.4, 0.96, 0.05], [0.06, 0.12, 0.06])]
    return parts, [([0, 0.45, 0], [1.2, 0.9, 0.46])]


# ---- Study ------------------------------------------------------------------------------------


def desk():
    parts = [
        P("Top", "box", "wood_dark", [0, 0.74, 0], [1.4, 0.05, 0.7]),
        P("Drawers", "box", "wood_dark", [0.48, 0.37, 0], [0.42, 0.72, 0.66]),
        P("LegL", "box", "wood_dark", [-0.66, 0.36, 0], [0.05, 0.72, 0.66]),
        P("Screen", "box", "black", [-0.1, 1.02, -0.2], [0.55, 0.36, 0.03]),
        P("ScreenFoot", "box", "metal_dark", [-0.1, 0.8, -0.2], [0.12, 0.08, 0.12]),
        P("Keyboard", "box", "metal_dark", [-0.1, 0.775, 0.05], [0.42, 0.02, 0.14]),
        P("Papers", "box", "newspaper", [0.4, 0.775, 0.1], [0.24, 0.02, 0.3], [0, 8, 0]),
        P("Globe", "sphere", "book_blue", [0.52, 0.92, -0.2], [0.2, 0.2, 0.2]),
    ]
    return parts, [([0, 0.39, 0], [1.4, 0.78, 0.7])]


def office_chair():
    parts = [
        P("Seat", "box", "black", [0, 0.48, 0], [0.48, 0.08, 0.46]),
        P("Back", "box", "black", [0, 0.85, -0.22], [0.46, 0.6, 0.06]),
        P("Post", "cylinder", "metal", [0, 0.25, 0], [0.05, 0.42, 0.05]),
        P("Star", "cylinder", "metal_dark", [0, 0.04, 0], [0.55, 0.04, 0.55]),
    ]
    return parts, [([0, 0.55, 0], [0.55, 1.1, 0.55])]


def spear_rack():
    parts = [P("Board", "box", "wood_dark", [0, 1.4, -0.02], [1.6, 0.3, 0.04]),
             P("PegL", "cylinder", "metal", [-0.55, 1.4, 0.04], [0.03, 0.1, 0.03], [90, 0, 0]),
             P("PegR", "cylinder", "metal", [0.55, 1.4, 0.04], [0.03, 0.1, 0.03], [90, 0, 0]),
             P("Shield", "cylinder", "barrier_red", [0, 1.9, 0.0], [0.5, 0.04, 0.5], [90, 0, 0])]
    return parts, []


def filing_cabinet():
    parts = [P("Body", "box", "metal", [0, 0.65, 0], [0.5, 1.3, 0.6])]
    for i in range(3):
        parts.append(P("Handle%d" % (i + 1), "box", "metal_dark", [0, 0.3 + i * 0.4, 0.31], [0.16, 0.03, 0.02]))
    return parts, [([0, 0.65, 0], [0.5, 1.3, 0.6])]


# ---- Gym --------------------------------------------------------------------------------------


def treadmill():
    parts = [
        P("Deck", "box", "metal_dark", [0, 0.1, 0], [0.8, 0.2, 1.9]),
        P("Belt", "box", "rubber", [0, 0.205, -0.05], [0.62, 0.02, 1.7]),
        P("PostL", "box", "metal", [-0.38, 0.7, 0.85], [0.06, 1.2, 0.06], [-12, 0, 0]),
        P("PostR", "box", "metal", [0.38, 0.7, 0.85], [0.06, 1.2, 0.06], [-12, 0, 0]),
        P("Console", "box", "metal_dark", [0, 1.3, 0.98], [0.8, 0.3, 0.12], [-30, 0, 0]),
        P("Display", "box", "screen", [0, 1.33, 0.93], [0.4, 0.14, 0.02], [-30, 0, 0]),
        P("RailL", "cylinder", "metal", [-0.38, 1.0, 0.5], [0.04, 0.7, 0.04], [90, 0, 0]),
        P("RailR", "cylinder", "metal", [0.38, 1.0, 0.5], [0.04, 0.7, 0.04], [90, 0, 0]),
    ]
    # Only the frame is solid: she climbs onto the belt in the cutscenes, and the oiling spot
    # sits beside it.
    return parts, [([0, 0.1, 0], [0.8, 0.2, 1.9]), ([0, 0.75, 0.9], [0.86, 1.5, 0.2])]


def weight_bench():
    parts = [
        P("Pad", "box", "fabric_red", [0, 0.45, 0], [0.3, 0.08, 1.2]),
        P("Frame", "box", "metal_dark", [0, 0.22, 0], [0.1, 0.4, 1.0]),
        P("Rack", "box", "metal", [0, 0.8, -0.55], [0.9, 0.05, 0.05]),
        P("Bar", "cylinder", "metal", [0, 0.95, -0.55], [0.03, 1.4, 0.03], [0, 0, 90]),
        P("PlateL", "cylinder", "black", [-0.6, 0.95, -0.55], [0.36, 0.06, 0.36], [0, 0, 90]),
        P("PlateR", "cylinder", "black", [0.6, 0.95, -0.55], [0.36, 0.06, 0.36], [0, 0, 90]),
        P("UprightL", "box", "metal", [-0.42, 0.5, -0.55], [0.05, 1.0, 0.05]),
        P("UprightR", "box", "metal", [0.42, 0.5, -0.55], [0.05, 1.0, 0.05]),
    ]
    return parts, [([0, 0.5, -0.1], [1.0, 1.0, 1.3])]


def dumbbell_rack():
    parts = [P("Frame", "box", "metal_dark", [0, 0.35, 0], [1.2, 0.7, 0.4]),
             P("ShelfTop", "box", "metal", [0, 0.72, 0], [1.2, 0.03, 0.42])]
    for i in range(4):
        x = -0.45 + i * 0.3
        parts.append(P("Bell%d" % (i + 1), "cylinder", "black", [x, 0.8, 0], [0.12, 0.28, 0.12], [0, 0, 90]))
    return parts, [([0, 0.4, 0], [1.2, 0.8, 0.42])]


def punching_bag():
    parts = [P("Bag", "cylinder", "fabric_red", [0, 1.3, 0], [0.4, 1.0, 0.4]),
             P("Chain", "cylinder", "metal", [0, 2.25, 0], [0.02, 0.9, 0.02]),
             P("Beam", "box", "metal_dark", [0, 2.72, -0.3], [0.1, 0.1, 0.7])]
    return parts, [([0, 1.3, 0], [0.42, 1.0, 0.42])]


def gym_mat(w=1.8, d=1.0):
    return [P("Mat", "box", "fabric_blue", [0, 0.01, 0], [w, 0.02, d])], []


def mirror(w=2.4, h=1.6):
    return [P("Glass", "box", "mirror", [0, 0, 0], [w, h, 0.02]),
            P("Frame", "box", "trim", [0, 0, -0.012], [w + 0.06, h + 0.06, 0.01])], []


# ---- Hallway ----------------------------------------------------------------------------------


def coat_rack():
    parts = [P("Pole", "cylinder", "wood_dark", [0, 0.9, 0], [0.05, 1.8, 0.05]),
             P("Foot", "cylinder", "wood_dark", [0, 0.03, 0], [0.4, 0.06, 0.4]),
             P("Coat", "capsule", "fabric_green", [0.12, 1.3, 0], [0.3, 0.8, 0.22]),
             P("Hat", "cylinder", "black", [-0.1, 1.82, 0], [0.28, 0.1, 0.28])]
    return parts, [([0, 0.9, 0], [0.45, 1.8, 0.45])]


def console_table():
    parts = [P("Top", "box", "wood_light", [0, 0.8, 0], [1.2, 0.04, 0.35])] + legs("wood_dark", 1.2, 0.35, 0.78, 0.04, 0.02)
    parts += [P("Vase", "cylinder", "book_blue", [0.35, 0.94, 0], [0.14, 0.24, 0.14]),
              P("Flowers", "sphere", "flower_red", [0.35, 1.12, 0], [0.2, 0.16, 0.2]),
              P("Bowl", "cylinder", "ceramic", [-0.3, 0.85, 0], [0.22, 0.06, 0.22])]
    return parts, [([0, 0.41, 0], [1.2, 0.82, 0.36])]


def shoe_cabinet():
    parts = [P("Body", "box", "wood_light", [0, 0.5, 0], [1.0, 1.0, 0.35]),
             P("Shoes", "box", "shoes", [0.2, 1.04, 0], [0.3, 0.08, 0.12])]
    return parts, [([0, 0.5, 0], [1.0, 1.0, 0.36])]


# ---- Garden and yard --------------------------------------------------------------------------


def tree(height=4.0, crown=2.6):
    parts = [P("Trunk", "cylinder", "tree_trunk", [0, height * 0.3, 0], [0.35, height * 0.6, 0.35]),
             P("Crown", "sphere", "tree_leaves", [0, height * 0.62, 0], [crown, crown * 0.9, crown]),
             ]
    return parts, [([0, height * 0.3, 0], [0.4, height * 0.6, 0.4])]


def hedge(length=3.0, height=1.8, depth=0.9):
    parts = [P("Body", "box", "hedge", [0, height / 2, 0], [length, height, depth])]
    n = max(2, int(length / 1.5))
    for i in range(n):
        x = -length / 2 + (i + 0.5) * length / n
        parts.append(P("Bump%d" % (i + 1), "sphere", "hedge", [x, height - 0.05, 0], [length / n * 1.1, 0.4, depth * 1.05]))
    return parts, [([0, height / 2, 0], [length, height, depth])]


def pumpkin_patch():
    parts = [P("Soil", "box", "soil", [0, 0.02, 0], [7.0, 0.04, 3.6])]
    for i in range(5):
        parts.append(P("Vine%d" % (i + 1), "box", "leaf", [-2.8 + i * 1.4, 0.05, 0], [0.08, 0.04, 3.2], [0, 10 * (i % 2 * 2 - 1), 0]))
    return parts, []


def pumpkin_body():
    return [P("Body", "sphere", "pumpkin", [0, 0.22, 0], [0.6, 0.42, 0.6]),
            P("Stem", "cylinder", "leaf", [0, 0.47, 0], [0.06, 0.12, 0.06]),
            P("Leaf", "box", "leaf", [0.12, 0.43, 0.05], [0.2, 0.02, 0.14], [0, 30, 10])]


def cage():
    """The cat's cage: a floor, a roof and bars. Its door (left open for the lock's set piece)
    is its own prefab, placed by the level."""
    parts = [P("Floor", "box", "wood_dark", [0, 0.05, 0], [1.6, 0.1, 1.2]),
             P("Roof", "box", "cage_metal", [0, 1.22, 0], [1.64, 0.05, 1.24]),
             P("Tray", "box", "fabric_cream", [0.3, 0.11, -0.2], [0.5, 0.02, 0.4]),
             P("Bowl", "cylinder", "book_blue", [-0.45, 0.13, -0.35], [0.2, 0.06, 0.2])]
    k = 0
    for side in (-1, 1):
        for i in range(9):
            x = -0.78 + i * 0.195
            parts.append(P("Bar%d" % k, "cylinder", "cage_metal", [x, 0.65, side * 0.6], [0.025, 1.1, 0.025]))
            k += 1
    for i in range(1, 6):
        z = -0.6 + i * 0.2
        parts.append(P("Bar%d" % k, "cylinder", "cage_metal", [-0.8, 0.65, z], [0.025, 1.1, 0.025]))
        k += 1
    # The right side (+x) is where the door hangs; two posts frame it. The door is hinged at
    # the back post and swings out when its lock breaks (a cutscene turns it).
    parts += [P("PostFront", "box", "cage_metal", [0.8, 0.65, 0.6], [0.04, 1.1, 0.04]),
              P("PostBack", "box", "cage_metal", [0.8, 0.65, -0.6], [0.04, 1.1, 0.04])]
    bars = [P("DoorBar%d" % i, "cylinder", "cage_metal", [0, 0.65, 0.12 + i * 0.2], [0.025, 1.1, 0.025]) for i in range(6)]
    bars += [P("DoorTop", "box", "cage_metal", [0, 1.18, 0.6], [0.04, 0.04, 1.2]),
             P("DoorBottom", "box", "cage_metal", [0, 0.14, 0.6], [0.04, 0.04, 1.2])]
    lock = node("Lock", position=[0.05, 0.7, 1.12], children=[
        P("Body", "box", "door_handle", [0, 0, 0], [0.08, 0.1, 0.04]),
        P("Shackle", "cylinder", "metal", [0, 0.08, 0], [0.05, 0.06, 0.02])])
    parts.append(node("Door", position=[0.8, 0, -0.6], components=[box_collider([0, 0.65, 0.6], [0.06, 1.1, 1.2])],
                      children=bars + [lock]))
    return parts, [([0, 0.05, 0], [1.6, 0.1, 1.2]), ([0, 0.65, 0.6], [1.64, 1.2, 0.06]), ([0, 0.65, -0.6], [1.64, 1.2, 0.06]),
                   ([-0.8, 0.65, 0], [0.06, 1.2, 1.24])]


def shed():
    w, d, h = 3.0, 2.4, 2.4
    parts = [P("WallBack", "box", "shed_wood", [0, h / 2, -d / 2], [w, h, 0.1]),
             P("WallL", "box", "shed_wood", [-w / 2, h / 2, 0], [0.1, h, d]),
             P("WallR", "box", "shed_wood", [w / 2, h / 2, 0], [0.1, h, d]),
             P("FrontL", "box", "shed_wood", [-0.95, h / 2, d / 2], [1.1, h, 0.1]),
             P("FrontR", "box", "shed_wood", [0.95, h / 2, d / 2], [1.1, h, 0.1]),
             P("Lintel", "box", "shed_wood", [0, 2.25, d / 2], [0.8, 0.3, 0.1]),
             P("RoofL", "box", "shed_roof", [-0.78, 2.72, 0], [1.75, 0.08, d + 0.3], [0, 0, 22]),
             P("RoofR", "box", "shed_roof", [0.78, 2.72, 0], [1.75, 0.08, d + 0.3], [0, 0, -22]),
             P("GableFront", "box", "shed_wood", [0, 2.55, d / 2], [2.6, 0.3, 0.1]),
             P("GableBack", "box", "shed_wood", [0, 2.55, -d / 2], [2.6, 0.3, 0.1]),
             P("Floor", "box", "wood_dark", [0, 0.02, 0], [w, 0.04, d]),
             P("Workbench", "box", "wood_light", [0, 0.45, -0.85], [2.2, 0.9, 0.5]),
             P("ToolBoard", "box", "wood_dark", [0, 1.5, -1.1], [1.6, 0.8, 0.04]),
             P("Can", "cylinder", "metal", [0.7, 1.02, -0.85], [0.2, 0.26, 0.2])]
    # Solid walls with the doorway (0.8 m) left open in the middle of the front.
    return parts, [([0, h / 2, -d / 2], [w, h, 0.12]), ([-w / 2, h / 2, 0], [0.12, h, d]), ([w / 2, h / 2, 0], [0.12, h, d]),
                   ([-0.95, h / 2, d / 2], [1.1, h, 0.12]), ([0.95, h / 2, d / 2], [1.1, h, 0.12]),
                   ([0, 0.45, -0.85], [2.2, 0.9, 0.5])]


def bench():
    parts = [P("Seat", "box", "wood_light", [0, 0.45, 0], [1.6, 0.06, 0.45]),
             P("Back", "box", "wood_light", [0, 0.8, -0.2], [1.6, 0.4, 0.05], [-10, 0, 0]),
             P("LegL", "box", "metal_dark", [-0.7, 0.22, 0], [0.06, 0.45, 0.42]),
             P("LegR", "box", "metal_dark", [0.7, 0.22, 0], [0.06, 0.45, 0.42])]
    return parts, [([0, 0.45, 0], [1.6, 0.9, 0.5])]


def garden_table():
    parts = [P("Top", "cylinder", "ceramic", [0, 0.72, 0], [1.0, 0.04, 1.0]),
             P("Post", "cylinder", "metal_dark", [0, 0.36, 0], [0.08, 0.72, 0.08]),
             P("Foot", "cylinder", "metal_dark", [0, 0.02, 0], [0.5, 0.04, 0.5]),
             P("Umbrella", "cone", "barrier_white", [0, 2.2, 0], [2.2, 0.5, 2.2]),
             P("Pole", "cylinder", "metal", [0, 1.45, 0], [0.04, 1.5, 0.04])]
    return parts, [([0, 0.38, 0], [1.0, 0.76, 1.0])]


def flower_bed(length=3.0):
    parts = [P("Soil", "box", "soil", [0, 0.08, 0], [length, 0.16, 0.7]),
             P("Edge", "box", "kerb", [0, 0.08, 0.37], [length, 0.16, 0.04])]
    n = int(length / 0.4)
    for i in range(n):
        x = -length / 2 + 0.2 + i * 0.4
        mat = "flower_red" if i % 2 else "flower_yellow"
        parts.append(P("Flower%d" % (i + 1), "cone", mat, [x, 0.28, (i % 3 - 1) * 0.15], [0.2, 0.2, 0.2], [180, 0, 0]))
    return parts, [([0, 0.1, 0], [length, 0.2, 0.74])]


def mailbox():
    parts = [P("Post", "box", "wood_dark", [0, 0.55, 0], [0.1, 1.1, 0.1]),
             P("Box", "box", "book_blue", [0, 1.2, 0], [0.3, 0.24, 0.45]),
             P("Flag", "box", "barrier_red", [0.17, 1.3, -0.1], [0.02, 0.14, 0.06])]
    return parts, [([0, 0.6, 0], [0.32, 1.32, 0.46])]


def porch():
    parts = [P("Slab", "box", "porch", [0, 0.06, 0], [3.6, 0.12, 2.2]),
             P("PostL", "box", "trim", [-1.65, 1.35, 0.95], [0.16, 2.6, 0.16]),
             P("PostR", "box", "trim", [1.65, 1.35, 0.95], [0.16, 2.6, 0.16]),
             P("Roof", "box", "roof_edge", [0, 2.72, 0.05], [4.0, 0.14, 2.5]),
             P("Mat", "box", "fabric_red", [0, 0.125, 0.4], [1.2, 0.01, 0.6]),
             P("Lamp", "sphere", "lamp_shade", [1.2, 2.4, -0.95], [0.2, 0.26, 0.2])]
    return parts, [([-1.65, 1.35, 0.95], [0.18, 2.6, 0.18]), ([1.65, 1.35, 0.95], [0.18, 2.6, 0.18])]


def car_body():
    """Her car without its wheels (the level places the tyres, one of which the player opens).
    Front towards +z."""
    parts = [P("Body", "box", "car_paint", [0, 0.6, 0], [1.8, 0.6, 4.2]),
             P("Cabin", "box", "car_paint", [0, 1.12, -0.25], [1.64, 0.5, 2.2]),
             P("Windscreen", "box", "car_glass", [0, 1.12, 0.87], [1.5, 0.44, 0.05], [-25, 0, 0]),
             P("RearWindow", "box", "car_glass", [0, 1.12, -1.37], [1.5, 0.42, 0.05], [25, 0, 0]),
             P("WindowL", "box", "car_glass", [-0.83, 1.14, -0.25], [0.02, 0.36, 1.9]),
             P("WindowR", "box", "car_glass", [0.83, 1.14, -0.25], [0.02, 0.36, 1.9]),
             P("Bumper", "box", "metal_dark", [0, 0.38, 2.12], [1.8, 0.18, 0.08]),
             P("BumperBack", "box", "metal_dark", [0, 0.38, -2.12], [1.8, 0.18, 0.08]),
             P("HeadlightL", "box", "headlight", [-0.62, 0.68, 2.11], [0.34, 0.14, 0.03]),
             P("HeadlightR", "box", "headlight", [0.62, 0.68, 2.11], [0.34, 0.14, 0.03]),
             P("TaillightL", "box", "flower_red", [-0.65, 0.7, -2.11], [0.3, 0.12, 0.03]),
             P("TaillightR", "box", "flower_red", [0.65, 0.7, -2.11], [0.3, 0.12, 0.03]),
             P("Plate", "box", "barrier_white", [0, 0.45, -2.13], [0.5, 0.12, 0.02])]
    return parts, [([0, 0.75, 0], [1.8, 1.1, 4.2])]


def tyre_part():
    return [P("Tyre", "cylinder", "tyre", [0, 0, 0], [0.62, 0.22, 0.62], [0, 0, 90]),
            P("Rim", "cylinder", "rim", [0, 0, 0], [0.36, 0.24, 0.36], [0, 0, 90])]


def flat_tyre_part():
    # The same wheel, sagging: squashed and sitting lower.
    return [P("Tyre", "cylinder", "tyre", [0, -0.08, 0], [0.5, 0.24, 0.74], [0, 0, 90]),
            P("Rim", "cylinder", "rim", [0, -0.02, 0], [0.36, 0.24, 0.36], [0, 0, 90])]


def barrier(length=3.0):
    """A wheeled sliding barrier the player pushes lengthwise across the driveway's gate: its
    front (+z) is the way it slides, and it is long along that axis."""
    half = length / 2
    parts = [P("FootBack", "box", "metal_dark", [0, 0.06, -half + 0.1], [0.7, 0.12, 0.12]),
             P("FootFront", "box", "metal_dark", [0, 0.06, half - 0.1], [0.7, 0.12, 0.12]),
             P("PostBack", "box", "metal", [0, 0.55, -half + 0.1], [0.08, 1.0, 0.08]),
             P("PostFront", "box", "metal", [0, 0.55, half - 0.1], [0.08, 1.0, 0.08])]
    n = 7
    step = (length - 0.2) / n
    for i in range(n):
        z = -half + 0.1 + step * (i + 0.5)
        parts.append(P("Stripe%d" % (i + 1), "box", "barrier_red" if i % 2 == 0 else "barrier_white", [0, 0.85, z],
                       [0.06, 0.25, step]))
        parts.append(P("Stripe%dLow" % (i + 1), "box", "barrier_white" if i % 2 == 0 else "barrier_red", [0, 0.45, z],
                       [0.06, 0.2, step]))
    for i, (x, z) in enumerate(((-0.3, -half + 0.1), (0.3, -half + 0.1), (-0.3, half - 0.1), (0.3, half - 0.1))):
        parts.append(P("Wheel%d" % (i + 1), "cylinder", "tyre", [x, 0.08, z], [0.16, 0.06, 0.16], [0, 0, 90]))
    parts.append(P("Lamp", "sphere", "headlight", [0, 1.12, half - 0.1], [0.14, 0.14, 0.14]))
    return parts, [([0, 0.55, 0], [0.3, 1.1, length])]


def fence_segment(length, height=1.6):
    parts = [P("RailLow", "box", "fence", [0, 0.35, 0], [length, 0.08, 0.05]),
             P("RailHigh", "box", "fence", [0, height - 0.3, 0], [length, 0.08, 0.05])]
    n = max(2, int(round(length / 0.25)))
    for i in range(n):
        x = -length / 2 + (i + 0.5) * length / n
        parts.append(P("Picket%d" % (i + 1), "box", "fence", [x, height / 2, 0.04], [0.09, height, 0.03]))
    return parts, [([0, height / 2, 0], [length, height, 0.12])]


# ---- The catalogue ----------------------------------------------------------------------------

CATALOGUE = {
    "reading_chair": reading_chair,
    "sofa": sofa,
    "coffee_table": coffee_table,
    "tv_stand": tv_stand,
    "bookshelf": bookshelf,
    "bookshelf_wide": lambda: bookshelf(1.6, 2.0, 0.35, seed=1),
    "bookshelf_low": lambda: bookshelf(1.2, 1.1, 0.35, seed=3),
    "floor_lamp": floor_lamp,
    "side_table": side_table,
    "rug_living": lambda: rug(3.0, 2.2, "rug_red"),
    "rug_bedroom": lambda: rug(2.4, 1.6, "rug_blue"),
    "rug_hall": lambda: rug(7.0, 1.0, "rug_red"),
    "plant": plant,
    "picture": picture,
    "picture_wide": lambda: picture(1.4, 0.7, "fabric_green"),
    "counter": counter,
    "counter_sink": lambda: counter(2.0, sink=True),
    "counter_stove": lambda: counter(2.0, stove=True),
    "fridge": fridge,
    "dining_table": dining_table,
    "chair": chair,
    "cake": cake,
    "pantry": pantry,
    "upper_cabinet": upper_cabinet,
    "bath_tub": bath_tub,
    "toilet": toilet,
    "washbasin": washbasin,
    "towel_rack": towel_rack,
    "bed": bed,
    "nightstand": nightstand,
    "wardrobe": wardrobe,
    "dresser": dresser,
    "desk": desk,
    "office_chair": office_chair,
    "spear_rack": spear_rack,
    "filing_cabinet": filing_cabinet,
    "treadmill": treadmill,
    "weight_bench": weight_bench,
    "dumbbell_rack": dumbbell_rack,
    "punching_bag": punching_bag,
    "gym_mat": gym_mat,
    "mirror": mirror,
    "coat_rack": coat_rack,
    "console_table": console_table,
    "shoe_cabinet": shoe_cabinet,
    "tree": tree,
    "tree_small": lambda: tree(3.0, 1.8),
    "hedge": hedge,
    "hedge_long": lambda: hedge(6.0),
    "hedge_low": lambda: hedge(2.0, 1.1, 0.7),
    "pumpkin_patch": pumpkin_patch,
    "cage": cage,
    "shed": shed,
    "bench": bench,
    "garden_table": garden_table,
    "flower_bed": flower_bed,
    "mailbox": mailbox,
    "porch": porch,
    "car_body": car_body,
    "barrier": barrier,
}


def dynamic(nodes):
    """The same parts for something that moves (her car, the barrier): not merged with the
    house's still geometry."""
    for n in nodes:
        for c in n.get("components", []):
            c.pop("static", None)
        dynamic(n.get("children", []))
    return nodes


def piece_path(name):
    return FURNITURE_DIR + name + ".json"


def pascal(name):
    return "".join(p.capitalize() for p in name.split("_"))


def build_piece(name):
    parts, colliders = CATALOGUE[name]()
    comps = [box_collider(c, s) for c, s in colliders]
    return node(pascal(name), components=comps or None, children=parts)


def generate(out):
    for name in CATALOGUE:
        out.json("content/" + piece_path(name), prefab_doc(build_piece(name)))
