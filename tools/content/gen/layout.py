"""The plan of the teacher's house: rooms, walls, openings and the yard, in metres.

x runs east, z north, y up; the floor of the house and the ground outside are at y = 0. The
front of the house faces south, to the street and the driveway; the garden lies north.
Everything else the generator builds (walls, skins, furniture places, door places, the
cutscene cameras) is read from here, so the plan in docs/levels.md has one source.
"""

WALL_H = 3.0       # walls are 3 m tall
WALL_T = 0.2       # and 0.2 m thick
DOOR_H = 2.2       # openings are 2.2 m tall
DOOR_W = 1.2       # a single door's opening
DOUBLE_W = 2.0     # the front door's opening (two wings)
SILL = 1.0         # windows run from 1.0 m
WINDOW_TOP = 2.2   # to 2.2 m

HOUSE = (-12.0, -8.0, 12.0, 8.0)  # x0, z0, x1, z1
PROPERTY = (-16.0, -20.0, 16.0, 20.0)
STREET = (-16.0, -27.0, 16.0, -20.0)

# Rooms: name -> (x0, z0, x1, z1, floor material, wall skin material)
ROOMS = {
    "LivingRoom": (-12.0, -8.0, -2.0, -1.5, "floor_wood", "wall_living"),
    "Study": (-2.0, -8.0, 4.0, -1.5, "floor_parquet", "wall_study"),
    "Gym": (4.0, -8.0, 12.0, -1.5, "floor_gym", "wall_gym"),
    "Hallway": (-12.0, -1.5, 12.0, 1.5, "floor_hall", "wall_hall"),
    "Kitchen": (-12.0, 1.5, -4.0, 8.0, "floor_tile_kitchen", "wall_kitchen"),
    "Bathroom": (-4.0, 1.5, 2.0, 8.0, "floor_tile_bath", "wall_bath"),
    "Bedroom": (2.0, 1.5, 12.0, 8.0, "floor_carpet", "wall_bedroom"),
}

# Wall lines: name -> (axis, fixed coordinate, from, to, exterior?). An "x" wall runs along x
# at the fixed z; a "z" wall runs along z at the fixed x.
WALLS = {
    "South": ("x", -8.0, -12.0, 12.0, True),
    "North": ("x", 8.0, -12.0, 12.0, True),
    "West": ("z", -12.0, -8.0, 8.0, True),
    "East": ("z", 12.0, -8.0, 8.0, True),
    "HallSouth": ("x", -1.5, -12.0, 12.0, False),
    "HallNorth": ("x", 1.5, -12.0, 12.0, False),
    "LivingStudy": ("z", -2.0, -8.0, -1.5, False),
    "StudyGym": ("z", 4.0, -8.0, -1.5, False),
    "KitchenBath": ("z", -4.0, 1.5, 8.0, False),
    "BathBedroom": ("z", 2.0, 1.5, 8.0, False),
}

# Door openings: name -> (wall, centre along the wall, width). Each one is a place for a door
# prefab; the door's hinge sits at the opening's lower-coordinate jamb.
DOORS = {
    "FrontDoor": ("South", -7.0, DOUBLE_W),
    "BackDoor": ("North", -9.5, DOOR_W),
    "HallWestDoor": ("West", 0.0, DOOR_W),
    "HallEastDoor": ("East", 0.0, DOOR_W),
    "LivingDoor": ("HallSouth", -4.0, DOOR_W),
    "StudyDoor": ("HallSouth", 1.0, DOOR_W),
    "GymDoor": ("HallSouth", 8.0, DOOR_W),
    "KitchenDoor": ("HallNorth", -8.0, DOOR_W),
    "BathroomDoor": ("HallNorth", -1.0, DOOR_W),
    "BedroomDoor": ("HallNorth", 6.0, DOOR_W),
    "LivingStudyDoor": ("LivingStudy", -4.5, DOOR_W),
    "BathBedroomDoor": ("BathBedroom", 6.0, DOOR_W),
}

# Windows: (wall, centre, width). Glass panes between SILL and WINDOW_TOP.
WINDOWS = [
    ("South", -10.3, 1.6), ("South", -3.8, 1.4), ("South", 0.2, 1.4), ("South", 8.0, 2.0),
    ("North", -6.0, 1.4), ("North", -1.0, 1.2), ("North", 7.6, 1.6), ("North", 10.2, 1.2),
    ("West", -5.0, 1.6), ("West", 5.0, 1.6),
    ("East", -5.0, 1.6), ("East", 5.0, 1.6),
]


def openings_on(wall):
    """Openings of a wall as (centre, width, bottom, top), doors and windows, sorted."""
    out = []
    for name, (w, c, width) in DOORS.items():
        if w == wall:
            out.append((c, width, 0.0, DOOR_H))
    for (w, c, width) in WINDOWS:
        if w == wall:
            out.append((c, width, SILL, WINDOW_TOP))
    return sorted(out)


# Places of the furniture that the level design names (world x, z and yaw), so the cutscene
# cameras, the level plan and the rooms agree.
SPOTS = {
    "ReadingChair": (-10.6, -6.6, 35.0),
    "Sofa": (-8.4, -4.0, -90.0),
    "DiningTable": (-7.6, 4.6, 0.0),
    "Cake": (-7.6, 4.6, 0.0),
    "Bed": (10.6, 5.0, -90.0),
    "Wardrobe": (4.2, 7.6, 180.0),
    "BathTub": (-1.4, 7.48, 0.0),
    "Desk": (2.4, -7.52, 0.0),
    "SpearRack": (-1.88, -2.9, 90.0),
    "Treadmill": (8.6, -5.2, 180.0),
    "Cage": (9.0, 14.5, 90.0),
    "PumpkinPatch": (-8.0, 14.0, 0.0),
    "Shed": (12.6, 17.4, 180.0),
    "GardenBench": (-1.0, 18.8, 180.0),
    "Car": (8.0, -13.0, 180.0),
    "Barrier": (1.6, -17.2, 90.0),
    "Gate": (8.0, -20.0, 0.0),
    "Porch": (-7.0, -9.2, 0.0),
}
