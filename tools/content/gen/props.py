"""The house's props that levels place and wire: doors, her car, the barrier, the things the
player picks up, the task-spot markers, and the door controllers.

These carry what shows and what collides; the level adds the behaviours (door controllers,
pickables, task spots) on its own instances and points into them with "#id/Child".
"""

from .common import box_collider, material, node, prefab_doc, vec
from . import furniture as F
from .layout import DOORS, WALLS, DOOR_H

PROPS = "prefabs/house/props/"
DOOR_CONTROLLERS = "controllers/doors/"
WING_H = DOOR_H - 0.04
WING_T = 0.05


def part(name, kind, mat, center, size, rotation=None):
    sx, sy, sz = size
    scl = [sx, sy / 2.0, sz] if kind in ("capsule", "cylinder") else [sx, sy, sz]
    return node(name, position=center, rotation=rotation, scale=scl,
                components=[{"type": "MeshRenderer", "shape": kind, "material": material(mat)}])


# ---- Doors ------------------------------------------------------------------------------------


def wing_mesh(width):
    x0, x1 = 0.01, width - 0.01
    y0, y1 = 0.0, WING_H
    z0, z1 = -WING_T / 2, WING_T / 2
    v = [[x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1], [x0, y1, z0], [x1, y1, z0], [x1, y1, z1], [x0, y1, z1]]
    idx = [0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0]
    return {"mesh": {"vertices": [vec(p) for p in v], "indices": idx}}


def mesh_name(width):
    return PROPS + "door_wing_%03d.mesh.json" % int(round(width * 100))


def wing(width, name="Wing"):
    """A door wing hinged at its object's origin, reaching along +x. Her doors switch its mesh
    collider off while she walks through."""
    return node(name, components=[{"type": "MeshCollider", "mesh": mesh_name(width)}], children=[
        part("Panel", "box", "door", [width / 2, WING_H / 2, 0], [width - 0.02, WING_H, WING_T]),
        part("InsetTop", "box", "wood_dark", [width / 2, WING_H * 0.72, 0], [width * 0.62, WING_H * 0.3, WING_T + 0.01]),
        part("InsetLow", "box", "wood_dark", [width / 2, WING_H * 0.3, 0], [width * 0.62, WING_H * 0.34, WING_T + 0.01]),
        part("HandleFront", "sphere", "door_handle", [width - 0.12, 1.0, WING_T / 2 + 0.03], [0.07, 0.07, 0.07]),
        part("HandleBack", "sphere", "door_handle", [width - 0.12, 1.0, -WING_T / 2 - 0.03], [0.07, 0.07, 0.07]),
    ])


# What holds a single door open: "Open" (her own area, the player's DoorOpenClose, the door
# drivers) and the two sides of a NewDoorController (the player's button on a door she walks
# through too). The door stands open while any of them is true, so her coming and going never
# undoes what the player's button did.
HOLDS = ["Open", "DoorInside", "DoorOutside"]


def door_controller(name, angle):
    opens = [{"to": "Opening", "conditions": [{"param": p, "op": "true"}]} for p in HOLDS]
    return {"controller": name, "parameters": [{"name": p, "type": "bool", "default": False} for p in HOLDS], "layers": [{
        "name": "Base", "default": "Closed", "states": [
            {"name": "Closed", "transforms": [{"path": "Wing", "rotation": {"y": [[0, 0]]}}], "transitions": opens},
            {"name": "Opening", "length": 0.8, "transforms": [{"path": "Wing", "rotation": {"y": [[0, 0], [0.8, angle]]}}],
             "transitions": [{"to": "Closing", "conditions": [{"param": p, "op": "false"} for p in HOLDS]}]},
            {"name": "Closing", "length": 0.8, "transforms": [{"path": "Wing", "rotation": {"y": [[0, angle], [0.8, 0]]}}],
             "transitions": opens + [{"to": "Closed", "exitTime": 1.0}]},
        ]}]}


def twoway_controller():
    """A door that opens away from the side it is opened from: "DoorInside" swings it one way,
    "DoorOutside" the other."""
    def swing(name, param, angle):
        return [
            {"name": "Opening" + name, "length": 0.8, "transforms": [{"path": "Wing", "rotation": {"y": [[0, 0], [0.8, angle]]}}],
             "transitions": [{"to": "Closing" + name, "conditions": [{"param": param, "op": "false"}]}]},
            {"name": "Closing" + name, "length": 0.8, "transforms": [{"path": "Wing", "rotation": {"y": [[0, angle], [0.8, 0]]}}],
             "transitions": [{"to": "Opening" + name, "conditions": [{"param": param, "op": "true"}]},
                             {"to": "Closed", "exitTime": 1.0}]},
        ]
    states = [{"name": "Closed", "transforms": [{"path": "Wing", "rotation": {"y": [[0, 0]]}}], "transitions": [
        {"to": "OpeningIn", "conditions": [{"param": "DoorInside", "op": "true"}]},
        {"to": "OpeningOut", "conditions": [{"param": "DoorOutside", "op": "true"}]}]}]
    inside, outside = SWINGS["twoway.json"]
    states += swing("In", "DoorInside", inside) + swing("Out", "DoorOutside", outside)
    return {"controller": "DoorTwoWay", "parameters": [{"name": "DoorInside", "type": "bool"}, {"name": "DoorOutside", "type": "bool"}],
            "layers": [{"name": "Base", "default": "Closed", "states": states}]}


# How far a wing swings open, in degrees about its hinge (a positive angle swings it to its -z),
# by its controller; the twoway door swings "DoorInside" one way and "DoorOutside" the other.
SWINGS = {"wing.json": (90,), "wing_reverse.json": (-90,), "twoway.json": (90, -90)}
# How thick a resting leaf counts for the ways round it (the wing is 0.05 m; the mesh's cells
# are 0.1 m).
LEAF_REST_T = 0.1


def leaf_rests(width, controller):
    """Where a wing hinged at its object's origin rests when its controller has swung it open:
    ways planned past the door go round the leaf's end instead of into the corner between the
    open leaf and the wall. Her ways pass through (her door areas let her through the leaves)."""
    angles = SWINGS[controller]
    return [node("LeafRest" if k == 0 else "LeafRestOut", components=[{
        "type": "NavMeshKeepClear", "center": [0, WING_H / 2, -width / 2 if a > 0 else width / 2],
        "size": [LEAF_REST_T, WING_H, width]}]) for k, a in enumerate(angles)]


def single_door(width, controller, name="Door"):
    return node(name, components=[{"type": "Animator", "controller": DOOR_CONTROLLERS + controller},
                                  {"type": "AudioSource", "clip": "sounds/door_swing_open.wav", "playOnAwake": False}],
                children=[wing(width)] + leaf_rests(width, controller))


def double_door(width):
    half = width / 2
    return node("DoubleDoor", components=[{"type": "AudioSource", "clip": "sounds/door_swing_open.wav", "playOnAwake": False}],
                children=[
                    node("Left", position=[-half, 0, 0], components=[{"type": "Animator", "controller": DOOR_CONTROLLERS + "wing_reverse.json"}],
                         children=[wing(half)] + leaf_rests(half, "wing_reverse.json")),
                    node("Right", position=[half, 0, 0], rotation=[0, 180, 0],
                         components=[{"type": "Animator", "controller": DOOR_CONTROLLERS + "wing.json"}],
                         children=[wing(half)] + leaf_rests(half, "wing.json")),
                ])


# Which way each door of the house swings open (world direction), and so where it is hinged.
SWING = {
    "FrontDoor": "+z", "BackDoor": "-z", "HallWestDoor": "+x", "HallEastDoor": "-x",
    "LivingDoor": "-z", "StudyDoor": "-z", "GymDoor": "-z",
    "KitchenDoor": "+z", "BathroomDoor": "+z", "BedroomDoor": "+z",
    "LivingStudyDoor": "+x", "BathBedroomDoor": "+x",
}


def door_placement(name):
    """(position, yaw) of a door prefab in its opening, so that its "Open" swing goes the way
    SWING says. A single door's origin is its hinge; a double door's is the opening's middle."""
    wall, c, width = DOORS[name]
    axis, fixed, _, _, _ = WALLS[wall]
    swing = SWING[name]
    if width > 1.5:
        return ([c, 0, fixed] if axis == "x" else [fixed, 0, c]), (0.0 if swing in ("+z", "+x") else 180.0)
    if axis == "x":
        # A wing hinged at the west jamb with yaw 0 opens to -z; from the east jamb turned round, to +z.
        return ([c - width / 2, 0, fixed], 0.0) if swing == "-z" else ([c + width / 2, 0, fixed], 180.0)
    # In a z wall: hinged at the south jamb with yaw -90 it opens to +x; from the north jamb, to -x.
    return ([fixed, 0, c - width / 2], -90.0) if swing == "+x" else ([fixed, 0, c + width / 2], 90.0)


# ---- Her car and the barrier ------------------------------------------------------------------

WHEELS = {"TyreFL": (-0.86, 0.31, 1.35), "TyreFR": (0.86, 0.31, 1.35), "TyreBL": (-0.86, 0.31, -1.35),
          "TyreBR": (0.86, 0.31, -1.35)}


def car():
    """Her car, front towards +z, tagged for the car trigger at the gate. Its front-left tyre has
    a flat twin the tyre task shows in its place."""
    parts, colliders = F.car_body()
    children = [node("Body", children=F.dynamic(parts))]
    for name, pos in WHEELS.items():
        children.append(node(name, position=pos, children=F.dynamic(F.tyre_part())))
    children.append(node("TyreFLFlat", position=WHEELS["TyreFL"], active=False, children=F.dynamic(F.flat_tyre_part())))
    children.append(node("Smoke", position=[0, 1.2, 2.0], active=False, children=[
        part("Puff1", "sphere", "smoke", [0, 0, 0], [0.8, 0.7, 0.8]), part("Puff2", "sphere", "smoke", [0.4, 0.4, -0.2], [0.6, 0.5, 0.6]),
        part("Puff3", "sphere", "smoke", [-0.3, 0.6, 0.1], [0.5, 0.5, 0.5])]))
    return node("Car", tag="TeacherCar", components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box_collider(*colliders[0]),
        {"type": "AudioSource", "clip": "sounds/car_engine.wav", "playOnAwake": False},
    ], children=children)


def barrier():
    parts, colliders = F.barrier()
    return node("Barrier", components=[box_collider(c, s) for c, s in colliders], children=F.dynamic(parts))


# ---- What the player picks up ---------------------------------------------------------------

def glow(parts, margin=0.03):
    """What tells the player an object can be taken: a translucent, breathing copy of its main
    parts a little larger all round, as child "Glow". The level's pickable behaviour hides it
    while the object is carried, so what is in hand shows in its own colours."""
    shells = []
    for p in parts:
        shape = p["components"][0]["shape"]
        sx, sy, sz = p.get("scale", [1, 1, 1])
        grow_y = margin / 2 if shape in ("capsule", "cylinder") else margin  # their y scale is half the height
        shells.append(node(p["name"], position=p.get("position"), rotation=p.get("rotation"),
                           scale=[sx + margin, sy + grow_y, sz + margin],
                           components=[{"type": "MeshRenderer", "shape": shape, "material": material("pickable")}]))
    return node("Glow", children=shells)


def pickable(name, parts, size, center=None, mass=1.0, glows=1):
    """The look of a pickable: its parts, the glow round the first `glows` of them, a solid box
    the look-at ray and the floor meet, and a body for dropping and throwing. The level adds the
    pickable behaviour."""
    c = center or [0, size[1] / 2, 0]
    return node(name, components=[
        {"type": "BoxCollider", "center": vec(c), "size": vec(size)},
        {"type": "Rigidbody", "mass": mass},
    ], children=parts + [glow(parts[:glows])])


PICKABLES = {
    "oil_can": lambda: pickable("OilCan", [part("Can", "cylinder", "barrier_red", [0, 0.1, 0], [0.14, 0.2, 0.14]),
                                           part("Spout", "cylinder", "metal", [0, 0.25, 0.05], [0.03, 0.14, 0.03], [35, 0, 0])],
                                [0.16, 0.3, 0.16]),
    "hammer": lambda: pickable("Hammer", [part("Handle", "cylinder", "wood_light", [0, 0.02, 0], [0.04, 0.34, 0.04], [0, 0, 90]),
                                          part("Head", "box", "metal_dark", [0.17, 0.02, 0], [0.06, 0.06, 0.14])],
                               [0.4, 0.06, 0.14], [0.03, 0.02, 0], glows=2),
    "firecracker": lambda: pickable("Firecracker", [part("Tube", "cylinder", "fabric_red", [0, 0.08, 0], [0.06, 0.16, 0.06]),
                                                    part("Fuse", "cylinder", "black", [0, 0.19, 0], [0.01, 0.06, 0.01])],
                                    [0.08, 0.22, 0.08]),
    "rat_box": lambda: pickable("RatBox", [part("Box", "box", "wood_light", [0, 0.12, 0], [0.36, 0.24, 0.26]),
                                           part("Holes", "box", "black", [0, 0.16, 0.131], [0.2, 0.04, 0.01]),
                                           part("Lid", "box", "wood_dark", [0, 0.25, 0], [0.38, 0.02, 0.28])],
                                [0.38, 0.26, 0.28], mass=2.0),
    "lighter": lambda: pickable("Lighter", [part("Body", "box", "fabric_blue", [0, 0.05, 0], [0.05, 0.1, 0.025]),
                                            part("Top", "box", "metal", [0, 0.11, 0], [0.05, 0.02, 0.025])],
                                [0.06, 0.12, 0.04]),
    "cable": lambda: pickable("Cable", [part("Coil", "cylinder", "black", [0, 0.04, 0], [0.28, 0.08, 0.28]),
                                        part("Plug", "box", "ceramic", [0.16, 0.04, 0], [0.06, 0.04, 0.04]),
                                        part("Dryer", "box", "barrier_red", [-0.02, 0.12, 0], [0.1, 0.08, 0.2])],
                              [0.3, 0.16, 0.3], glows=3),
    "spray_can": lambda: pickable("SprayCan", [part("Can", "cylinder", "fabric_green", [0, 0.1, 0], [0.07, 0.2, 0.07]),
                                               part("Cap", "cylinder", "ceramic", [0, 0.22, 0], [0.05, 0.04, 0.05])],
                                  [0.08, 0.24, 0.08]),
    "key": lambda: pickable("Key", [part("Bow", "cylinder", "flower_yellow", [0, 0.01, 0], [0.06, 0.01, 0.06]),
                                    part("Blade", "box", "flower_yellow", [0.07, 0.01, 0], [0.09, 0.01, 0.02])],
                            [0.16, 0.03, 0.06], [0.04, 0.015, 0], glows=2),
    "doll": lambda: pickable("Doll", [part("Body", "capsule", "fabric_red", [0, 0.12, 0], [0.1, 0.18, 0.08]),
                                      part("Head", "sphere", "skin_light", [0, 0.26, 0], [0.1, 0.1, 0.1]),
                                      part("Hair", "sphere", "hair_dark", [0, 0.29, -0.01], [0.11, 0.08, 0.11]),
                                      part("EyeL", "sphere", "eye", [-0.02, 0.27, 0.045], [0.02, 0.02, 0.01]),
                                      part("EyeR", "sphere", "eye", [0.02, 0.27, 0.045], [0.02, 0.02, 0.01])],
                             [0.12, 0.32, 0.1]),
    "spear": lambda: pickable("Spear", [part("Shaft", "cylinder", "wood_light", [0, 0, 0], [0.035, 1.6, 0.035], [90, 0, 0]),
                                        part("Tip", "cone", "metal", [0, 0, 0.86], [0.07, 0.14, 0.07], [90, 0, 0]),
                                        part("Tassel", "sphere", "barrier_red", [0, 0, 0.7], [0.06, 0.06, 0.1])],
                              [0.08, 0.08, 1.8], [0, 0, 0.05], mass=1.5, glows=2),
    "cushion": lambda: pickable("WhoopeeCushion", [part("Bag", "sphere", "fabric_red", [0, 0.03, 0], [0.26, 0.06, 0.26]),
                                                   part("Neck", "cylinder", "rat_pink", [0, 0.03, 0.15], [0.05, 0.06, 0.05], [90, 0, 0])],
                                [0.28, 0.07, 0.32], [0, 0.03, 0.02], mass=0.3),
    "wrench": lambda: pickable("Wrench", [part("Handle", "box", "metal", [0, 0.015, 0], [0.3, 0.02, 0.04]),
                                          part("Jaw", "cylinder", "metal", [0.17, 0.015, 0], [0.07, 0.02, 0.07])],
                               [0.38, 0.04, 0.08], [0.02, 0.02, 0], glows=2),
    "balloons": lambda: pickable("Balloons", [part("Red", "sphere", "balloon_red", [0, 0.7, 0], [0.3, 0.36, 0.3]),
                                              part("Blue", "sphere", "balloon_blue", [0.2, 0.8, 0.05], [0.3, 0.36, 0.3]),
                                              part("Yellow", "sphere", "balloon_yellow", [-0.18, 0.78, -0.05], [0.3, 0.36, 0.3]),
                                              part("Strings", "cylinder", "ceramic", [0, 0.3, 0], [0.01, 0.6, 0.01]),
                                              part("Weight", "box", "metal_dark", [0, 0.03, 0], [0.1, 0.06, 0.1])],
                                  [0.12, 0.08, 0.12], [0, 0.04, 0], mass=0.4, glows=3),
}


def task_spot(radius=0.6):
    """A glowing ring on the floor where the player does a task; its trigger is the spot's
    area (the level adds the task behaviour)."""
    return node("TaskSpot", components=[{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0],
                                         "size": [radius * 2, 1.8, radius * 2]}],
                children=[part("Ring", "cylinder", "task_spot", [0, 0.01, 0], [radius * 2, 0.02, radius * 2]),
                          part("Beacon", "cone", "task_spot", [0, 1.9, 0], [0.18, 0.22, 0.18], [180, 0, 0])])


def generate(out):
    widths = sorted({w for (_, _, w) in DOORS.values() if w <= 1.5} | {w / 2 for (_, _, w) in DOORS.values() if w > 1.5})
    for w in widths:
        out.json("content/" + mesh_name(w), wing_mesh(w))
    out.json("content/" + DOOR_CONTROLLERS + "wing.json", door_controller("DoorWing", SWINGS["wing.json"][0]))
    out.json("content/" + DOOR_CONTROLLERS + "wing_reverse.json", door_controller("DoorWingReverse", SWINGS["wing_reverse.json"][0]))
    out.json("content/" + DOOR_CONTROLLERS + "twoway.json", twoway_controller())
    single = [w for (_, _, w) in DOORS.values() if w <= 1.5][0]
    double = [w for (_, _, w) in DOORS.values() if w > 1.5][0]
    out.json("content/" + PROPS + "door.json", prefab_doc(single_door(single, "wing.json")))
    out.json("content/" + PROPS + "door_twoway.json", prefab_doc(single_door(single, "twoway.json", "TwoWayDoor")))
    out.json("content/" + PROPS + "door_double.json", prefab_doc(double_door(double)))
    out.json("content/" + PROPS + "car.json", prefab_doc(car()))
    out.json("content/" + PROPS + "barrier.json", prefab_doc(barrier()))
    out.json("content/" + PROPS + "task_spot.json", prefab_doc(task_spot()))
    for name, fn in PICKABLES.items():
        out.json("content/" + PROPS + name + ".json", prefab_doc(fn()))
