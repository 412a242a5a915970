"""The teacher's house as prefabs: the structure (floors, walls, openings, windows), one prefab
per room with its furniture, and the yard (garden, front lawn, driveway, street).

The house root marks everything below it as an obstacle for the navigation mesh; the floors and
the ground carry their own surface markers. Nothing in these prefabs is referenced by a
behaviour from outside: doors, the car, the barrier and the level's pickables are placed by
the scene (prefabs/house/props/), because a scene can only point at objects of its own file.
"""

from . import furniture as F
from .common import box, box_collider, decor, node, instance, prefab_doc
from .layout import WALL_H, WALL_T, DOOR_H, ROOMS, WALLS, DOORS, SPOTS, openings_on

HOUSE_DIR = "prefabs/house/"
ROOM_DIR = HOUSE_DIR + "rooms/"


def place(piece, x, z, yaw=0.0, name=None, y=0.0):
    return instance(F.piece_path(piece), name=name or F.pascal(piece), position=[x, y, z], rotation=[0, yaw, 0])


def spot(piece, key, name=None):
    x, z, yaw = SPOTS[key]
    return place(piece, x, z, yaw, name or key)


# ---- Structure --------------------------------------------------------------------------------


def solid_intervals(a, b, holes):
    """Pieces of [a, b] outside the holes (each (from, to))."""
    out, cur = [], a
    for h0, h1 in sorted(holes):
        if h0 > cur + 1e-6:
            out.append((cur, min(h0, b)))
        cur = max(cur, h1)
    if cur < b - 1e-6:
        out.append((cur, b))
    return [(p, q) for p, q in out if q - p > 1e-3]


def wall_extent(name):
    axis, fixed, a, b, exterior = WALLS[name]
    if exterior:
        # Exterior x walls run past the corners so the corners close.
        if axis == "x":
            return a - WALL_T / 2, b + WALL_T / 2
        return a + WALL_T / 2, b - WALL_T / 2
    return a + WALL_T / 2, b - WALL_T / 2


def wall_box(axis, fixed, p, q, y0, y1, mat, name, thickness=WALL_T, offset=0.0, collider=True):
    c = (p + q) / 2
    length = q - p
    if axis == "x":
        center, size = [c, (y0 + y1) / 2, fixed + offset], [length, y1 - y0, thickness]
    else:
        center, size = [fixed + offset, (y0 + y1) / 2, c], [thickness, y1 - y0, length]
    return box(name, mat, center, size, collider=collider)


def walls():
    out = []
    for name, (axis, fixed, a, b, exterior) in WALLS.items():
        p0, p1 = wall_extent(name)
        mat = "wall_exterior" if exterior else "wall_interior"
        ops = openings_on(name)
        parts = []
        for i, (p, q) in enumerate(solid_intervals(p0, p1, [(c - w / 2, c + w / 2) for c, w, _, _ in ops])):
            parts.append(wall_box(axis, fixed, p, q, 0, WALL_H, mat, "Part%d" % (i + 1)))
        for i, (c, w, bottom, top) in enumerate(ops):
            p, q = c - w / 2, c + w / 2
            parts.append(wall_box(axis, fixed, p, q, top, WALL_H, mat, "Lintel%d" % (i + 1)))
            if bottom > 0:
                parts.append(wall_box(axis, fixed, p, q, 0, bottom, mat, "Sill%d" % (i + 1)))
                parts.append(wall_box(axis, fixed, p, q, bottom, top, "glass", "Pane%d" % (i + 1), thickness=0.04))
                parts.append(wall_box(axis, fixed, p - 0.04, q + 0.04, bottom - 0.06, bottom, "trim", "Ledge%d" % (i + 1),
                                      thickness=WALL_T + 0.12, collider=False))
        if exterior:
            # A cornice along the top reads as the roof's edge from the yard.
            parts.append(wall_box(axis, fixed, p0 - 0.15, p1 + 0.15, WALL_H, WALL_H + 0.16, "roof_edge", "Cornice",
                                  thickness=WALL_T + 0.3, collider=False))
        out.append(node(name, children=parts))
    return out


def door_frames():
    out = []
    for name, (wall, c, w) in DOORS.items():
        axis, fixed, _, _, _ = WALLS[wall]
        d = WALL_T + 0.06
        parts = [
            wall_box(axis, fixed, c - w / 2 - 0.08, c - w / 2, 0, DOOR_H + 0.08, "trim", "JambL", thickness=d, collider=False),
            wall_box(axis, fixed, c + w / 2, c + w / 2 + 0.08, 0, DOOR_H + 0.08, "trim", "JambR", thickness=d, collider=False),
            wall_box(axis, fixed, c - w / 2, c + w / 2, DOOR_H, DOOR_H + 0.08, "trim", "Head", thickness=d, collider=False),
            wall_box(axis, fixed, c - w / 2, c + w / 2, 0, 0.012, "trim", "Threshold", thickness=WALL_T, collider=False),
        ]
        out.append(node(name + "Frame", children=parts))
    return out


def room_skins(room):
    """The room's own wall colour: thin panels on the room side of each wall it touches."""
    x0, z0, x1, z1, _, skin = ROOMS[room]
    sides = [("x", z0, x0, x1, +1), ("x", z1, x0, x1, -1), ("z", x0, z0, z1, +1), ("z", x1, z0, z1, -1)]
    parts = []
    for axis, fixed, a, b, inward in sides:
        wall = next(n for n, (ax, f, wa, wb, _) in WALLS.items()
                    if ax == axis and abs(f - fixed) < 1e-6 and wa <= a + 1e-6 and wb >= b - 1e-6)
        lo, hi = a + WALL_T / 2, b - WALL_T / 2
        ops = [o for o in openings_on(wall) if lo < o[0] < hi]
        offset = inward * (WALL_T / 2 + 0.01)
        side = {("x", +1): "South", ("x", -1): "North", ("z", +1): "West", ("z", -1): "East"}[(axis, inward)]
        for i, (p, q) in enumerate(solid_intervals(lo, hi, [(c - w / 2, c + w / 2) for c, w, _, _ in ops])):
            parts.append(wall_box(axis, fixed, p, q, 0, WALL_H, skin, "%s%d" % (side, i + 1), 0.02, offset, False))
        # A skirting board along the floor, broken by the doorways.
        doorways = [(c - w / 2, c + w / 2) for c, w, bottom, _ in ops if bottom == 0]
        for i, (p, q) in enumerate(solid_intervals(lo, hi, doorways)):
            parts.append(wall_box(axis, fixed, p, q, 0, 0.1, "trim", "%sSkirting%d" % (side, i + 1), 0.03,
                                  inward * (WALL_T / 2 + 0.02), False))
        for i, (c, w, bottom, top) in enumerate(ops):
            parts.append(wall_box(axis, fixed, c - w / 2, c + w / 2, top, WALL_H, skin, "%sAbove%d" % (side, i + 1), 0.02,
                                  offset, False))
            if bottom > 0:
                parts.append(wall_box(axis, fixed, c - w / 2, c + w / 2, 0, bottom, skin, "%sBelow%d" % (side, i + 1), 0.02,
                                      offset, False))
    return node("Walls", children=parts)


def floors():
    parts = []
    for room, (x0, z0, x1, z1, mat, _) in ROOMS.items():
        parts.append(box(room + "Floor", mat, [(x0 + x1) / 2, -0.05, (z0 + z1) / 2], [x1 - x0, 0.1, z1 - z0]))
    return node("Floors", layer="Walkable", components=[{"type": "NavMeshSurface"}], children=parts)


def structure():
    return node("Structure", children=[floors(), node("Walls", children=walls()), node("DoorFrames", children=door_frames())])


# ---- Rooms ------------------------------------------------------------------------------------


def wall_piece(piece, x, y, z, yaw, name=None):
    return place(piece, x, z, yaw, name, y)


ROOM_CONTENT = {
    "LivingRoom": lambda: [
        spot("reading_chair", "ReadingChair"),
        place("floor_lamp", -11.45, -7.45),
        place("side_table", -11.45, -5.55, 90),
        place("tv_stand", -11.66, -3.9, 90, "TV"),
        spot("sofa", "Sofa"),
        place("coffee_table", -10.1, -4.0, 90),
        place("rug_living", -10.0, -4.0, 90, "Rug"),
        place("bookshelf_wide", -10.1, -1.78, 180, "Bookshelf"),
        place("bookshelf_low", -2.28, -6.6, -90, "LowShelf"),
        place("plant", -2.5, -7.45),
        place("plant", -5.4, -1.9, 0, "Plant2"),
        wall_piece("picture_wide", -6.2, 1.7, -7.88, 0, "Picture"),
    ],
    "Study": lambda: [
        spot("desk", "Desk"),
        place("office_chair", 2.3, -6.7, 180, "Chair"),
        place("bookshelf", 3.72, -4.5, -90, "Bookshelf1"),
        place("bookshelf", 3.72, -3.3, -90, "Bookshelf2"),
        place("filing_cabinet", -1.5, -7.55, 0, "FilingCabinet"),
        spot("spear_rack", "SpearRack"),
        place("plant", -1.5, -1.95),
        place("rug_bedroom", 1.0, -5.0, 0, "Rug"),
    ],
    "Gym": lambda: [
        spot("treadmill", "Treadmill"),
        place("weight_bench", 5.5, -4.6, 0, "WeightBench"),
        place("dumbbell_rack", 11.66, -3.0, -90, "DumbbellRack"),
        place("punching_bag", 10.9, -6.9, 0, "PunchingBag"),
        place("gym_mat", 5.6, -7.1, 0, "Mat"),
        wall_piece("mirror", 5.6, 1.5, -1.62, 180, "Mirror"),
        place("plant", 4.5, -1.95),
    ],
    "Hallway": lambda: [
        place("rug_hall", -5.5, 0.0, 0, "RugWest"),
        place("rug_hall", 5.5, 0.0, 0, "RugEast"),
        place("coat_rack", 11.45, 1.05, 0, "CoatRack"),
        place("shoe_cabinet", 10.4, -1.22, 0, "ShoeCabinet"),
        place("console_table", 3.0, 1.22, 180, "ConsoleEast"),
        place("console_table", -10.6, 1.22, 180, "ConsoleWest"),
        place("plant", -11.5, -1.1),
        place("plant", -5.6, 1.1, 0, "Plant2"),
        wall_piece("picture", -1.8, 1.6, -1.38, 0, "Picture1"),
        wall_piece("picture", 4.3, 1.6, 1.38, 180, "Picture2"),
        wall_piece("picture_wide", -6.0, 1.7, -1.38, 0, "Picture3"),
    ],
    "Kitchen": lambda: [
        place("counter_sink", -11.58, 3.0, 90, "Sink"),
        place("counter_stove", -11.58, 5.0, 90, "Stove"),
        wall_piece("upper_cabinet", -11.73, 1.9, 2.9, 90, "UpperCabinet"),
        place("fridge", -11.52, 7.42, 90, "Fridge"),
        place("pantry", -4.33, 6.6, -90, "Pantry"),
        spot("dining_table", "DiningTable"),
        place("chair", -8.0, 3.85, 0, "Chair1"),
        place("chair", -7.2, 3.85, 0, "Chair2"),
        place("chair", -8.0, 5.35, 180, "Chair3"),
        place("chair", -7.2, 5.35, 180, "Chair4"),
        place("plant", -4.5, 2.0),
        wall_piece("picture", -4.12, 1.6, 3.6, -90, "Picture"),
    ],
    "Bathroom": lambda: [
        spot("bath_tub", "BathTub", "BathTub"),
        place("toilet", -3.56, 6.9, 90, "Toilet"),
        place("washbasin", -3.66, 3.4, 90, "Washbasin"),
        wall_piece("towel_rack", 1.88, 0, 3.6, -90, "TowelRack"),
        place("gym_mat", -1.4, 6.45, 0, "BathMat"),
    ],
    "Bedroom": lambda: [
        spot("bed", "Bed"),
        place("nightstand", 11.62, 3.75, -90, "NightstandL"),
        place("nightstand", 11.62, 6.25, -90, "NightstandR"),
        spot("wardrobe", "Wardrobe"),
        place("dresser", 9.0, 1.84, 0, "Dresser"),
        place("rug_bedroom", 8.1, 5.0, 90, "Rug"),
        place("plant", 2.45, 2.0),
        wall_piece("picture", 2.12, 1.6, 3.4, 90, "Picture"),
    ],
}


def cake_node():
    # Not static: the level that ruins it switches it off in its cutscene.
    x, z, _ = SPOTS["Cake"]
    return instance(F.piece_path("cake"), name="Cake", position=[x, 0.77, z])


def room(name):
    children = [room_skins(name)] + ROOM_CONTENT[name]()
    if name == "Kitchen":
        children.append(cake_node())
    return node(name, children=children)


# ---- The yard ---------------------------------------------------------------------------------


def ground(name, mat, x0, z0, x1, z1):
    return box(name, mat, [(x0 + x1) / 2, -0.05, (z0 + z1) / 2], [x1 - x0, 0.1, z1 - z0])


def path(name, mat, x0, z0, x1, z1, y=0.006):
    return decor(name, "box", mat, [(x0 + x1) / 2, y / 2, (z0 + z1) / 2], [x1 - x0, y, z1 - z0])


def inline_piece(name, parts_colliders, x, z, yaw):
    parts, colliders = parts_colliders
    return node(name, position=[x, 0, z], rotation=[0, yaw, 0],
                components=[box_collider(c, s) for c, s in colliders] or None, children=parts)


def fence(name, x0, z0, x1, z1):
    length = ((x1 - x0) ** 2 + (z1 - z0) ** 2) ** 0.5
    yaw = 0.0 if abs(z1 - z0) < 1e-6 else -90.0
    return inline_piece(name, F.fence_segment(length), (x0 + x1) / 2, (z0 + z1) / 2, yaw)


PUMPKINS = [(-10.6, 13.0), (-9.0, 13.7), (-7.4, 12.9), (-5.9, 13.6), (-10.0, 15.1), (-8.3, 15.2), (-6.7, 14.8),
            (-5.2, 15.3)]


def pumpkin(i, x, z):
    """A pumpkin that makes its sound when the player brushes past; the second brush in a
    level calls her over (the trigger counts for all pumpkins together)."""
    return node("Pumpkin%d" % (i + 1), position=[x, 0, z], rotation=[0, (i * 47) % 360, 0],
                components=[
                    {"type": "SphereCollider", "isTrigger": True, "radius": 0.45, "center": [0, 0.25, 0]},
                    {"type": "AudioSource", "clip": "sounds/pumpkin_thud.wav", "playOnAwake": False},
                    {"type": "PumpkinTrigger"}],
                children=F.pumpkin_body() + [node("Solid", components=[
                    {"type": "SphereCollider", "radius": 0.28, "center": [0, 0.22, 0]}])])


def garden():
    g = [
        ground("Lawn", "grass", -16, 8, 16, 20),
    ]
    paths = [
        path("PathBackDoor", "path_stone", -10.1, 8.1, -8.9, 11.6),
        path("PathAcross", "path_stone", -10.1, 10.4, 8.0, 11.6),
        path("PathToCage", "path_stone", 6.8, 11.6, 8.0, 13.2),
        path("PathToShed", "path_stone", 8.0, 10.4, 12.6, 11.6),
        path("PathShed", "path_stone", 12.0, 11.6, 13.2, 16.1),
        path("PathBench", "path_stone", -1.6, 11.6, -0.4, 18.5),
    ]
    items = [
        place("pumpkin_patch", *SPOTS["PumpkinPatch"][:2], name="PumpkinPatch"),
        spot("cage", "Cage"),
        spot("shed", "Shed"),
        spot("bench", "GardenBench", "Bench"),
        place("garden_table", 2.6, 13.4, 0, "GardenTable"),
        place("tree", -13.4, 17.6, 0, "Tree1"),
        place("tree", 5.2, 18.2, 0, "Tree2"),
        place("tree_small", 14.2, 11.8, 0, "Tree3"),
        place("tree_small", -14.0, 10.2, 0, "Tree4"),
        place("hedge_long", -15.2, 14.2, 90, "HedgeWest"),
        place("hedge", 0.0, 15.0, 0, "HedgeMiddle"),
        place("hedge_low", 5.6, 14.6, 90, "HedgeCage"),
        place("flower_bed", -5.6, 8.45, 0, "FlowerBed1"),
        place("flower_bed", 0.6, 8.45, 0, "FlowerBed2"),
        place("flower_bed", 6.6, 8.45, 0, "FlowerBed3"),
    ]
    pumpkins = [pumpkin(i, x, z) for i, (x, z) in enumerate(PUMPKINS)]
    return node("Garden", children=[
        node("Ground", layer="Walkable", components=[{"type": "NavMeshSurface"}], children=g),
        node("Paths", children=paths),
        node("Pumpkins", children=pumpkins)] + items)


def front_yard():
    g = [
        ground("FrontLawn", "grass_front", -16, -20, 4, -8),
        ground("Driveway", "asphalt", 4, -20, 12, -8),
        ground("EastStrip", "grass", 12, -20, 16, 8),
        ground("WestStrip", "grass", -16, -8, -12, 8),
    ]
    paths = [
        path("FrontPath", "path_stone", -7.6, -19.98, -6.4, -10.3),
        path("EastDoorStep", "path_stone", 12.0, -0.8, 13.4, 0.8),
        path("WestDoorStep", "path_stone", -13.4, -0.8, -12.0, 0.8),
        path("EastPath", "path_stone", 12.6, -8.0, 13.6, 10.4),
        path("KerbWest", "kerb", 3.92, -19.98, 4.08, -8.0, 0.03),
        path("KerbEast", "kerb", 11.92, -19.98, 12.08, -8.0, 0.03),
    ]
    items = [
        spot("porch", "Porch"),
        place("mailbox", -5.6, -19.4, 0, "Mailbox"),
        place("hedge", -12.0, -13.5, 90, "HedgeLawn"),
        place("hedge", -2.8, -12.4, 0, "HedgePath"),
        place("hedge_long", -11.8, -19.4, 0, "HedgeFence"),
        place("hedge", -1.0, -19.4, 0, "HedgeGate"),
        place("hedge_long", -15.2, -3.0, 90, "HedgeWestStrip"),
        place("hedge", 15.2, -11.0, 90, "HedgeEastStrip"),
        place("tree", -13.2, -10.8, 0, "Tree1"),
        place("tree_small", -3.6, -16.4, 0, "Tree2"),
        place("flower_bed", -10.3, -8.45, 0, "FlowerBed1"),
        place("flower_bed", -3.2, -8.45, 0, "FlowerBed2"),
    ]
    fences = [
        fence("FenceNorth", -16, 20, 16, 20),
        fence("FenceWest", -16, -20, -16, 20),
        fence("FenceEast", 16, -20, 16, 20),
        fence("FenceSouthWest", -16, -20, -7.6, -20),
        fence("FenceSouthMiddle", -6.4, -20, 5.0, -20),
        fence("FenceSouthEast", 11.0, -20, 16, -20),
    ]
    return node("FrontYard", children=[
        node("Ground", layer="Walkable", components=[{"type": "NavMeshSurface"}], children=g),
        node("Paths", children=paths),
        node("Fence", children=fences)] + items)


def street():
    g = [ground("Pavement", "path_stone", -16, -21.5, 16, -20), ground("Road", "asphalt", -16, -27, 16, -21.5)]
    lines = [path("Line%d" % (i + 1), "road_line", -15 + i * 3.0, -24.35, -13.6 + i * 3.0, -24.15) for i in range(10)]
    # The far side: the neighbours' front walls close the street off.
    far = [box("Neighbours", "neighbour_wall", [0, 1.5, -27.6], [33.0, 3.0, 1.2]),
           box("EndWest", "hedge", [-16.5, 0.9, -23.5], [1.0, 1.8, 8.2]),
           box("EndEast", "hedge", [16.5, 0.9, -23.5], [1.0, 1.8, 8.2])]
    for i, x in enumerate((-12.0, -4.0, 4.0, 12.0)):
        far.append(decor("Roof%d" % (i + 1), "box", "shed_roof", [x, 3.2, -27.8], [7.4, 0.4, 1.6]))
        far.append(decor("Window%d" % (i + 1), "box", "metal_dark", [x - 1.5, 1.7, -26.98], [1.4, 1.0, 0.02]))
        far.append(decor("Door%d" % (i + 1), "box", "door", [x + 1.5, 1.05, -26.98], [0.9, 2.1, 0.02]))
    return node("Street", children=[
        node("Ground", layer="Walkable", components=[{"type": "NavMeshSurface"}], children=g),
        node("Markings", children=lines)] + far)


# ---- Prefab files -----------------------------------------------------------------------------

PARTS = {
    "structure": structure,
    "garden": garden,
    "front_yard": front_yard,
    "street": street,
}


def house_root():
    children = [instance(HOUSE_DIR + "structure.json", name="Structure")]
    for r in ROOMS:
        children.append(instance(ROOM_DIR + snake(r) + ".json", name=r))
    children += [instance(HOUSE_DIR + "garden.json", name="Garden"),
                 instance(HOUSE_DIR + "front_yard.json", name="FrontYard"),
                 instance(HOUSE_DIR + "street.json", name="Street")]
    return node("House", components=[{"type": "NavMeshModifier", "area": "Obstacle"}], children=children)


def snake(name):
    out = ""
    for i, ch in enumerate(name):
        if ch.isupper() and i:
            out += "_"
        out += ch.lower()
    return out


def generate(out):
    for name, fn in PARTS.items():
        out.json("content/" + HOUSE_DIR + name + ".json", prefab_doc(fn()))
    for r in ROOMS:
        out.json("content/" + ROOM_DIR + snake(r) + ".json", prefab_doc(room(r)))
    out.json("content/" + HOUSE_DIR + "house.json", prefab_doc(house_root()))
