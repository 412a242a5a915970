"""HouseTest: the house with everyone in it, for looking at it and for the house's own
scenarios. The teacher walks a tour through every room and the yard, opening the doors on her
way; the registry holds the 40 cutscenes so each can be played here.

It is not a level: the levels' scene is assembled separately and takes its pieces (and the
names the cutscenes expect) from here.
"""

from . import cutscenes as C
from . import levels as L
from .common import node, instance
from .characters import PREFABS as CHARS
from .house import HOUSE_DIR
from .layout import DOORS, SPOTS
from .props import PROPS, door_placement

SCENE = "content/scenes/HouseTest.json"

# Her tour: a simple stop in every room and round the yard, each through a door.
TOUR = [
    ("LivingRoom", [-9.4, 0, -5.2]),
    ("HallWest", [-4.0, 0, 0.0]),
    ("Kitchen", [-7.2, 0, 3.0]),
    ("BackGarden", [-9.5, 0, 10.8]),
    ("Bench", [-1.0, 0, 17.2]),
    ("Shed", [12.6, 0, 15.4]),
    ("EastSide", [13.6, 0, 0.0]),
    ("Bedroom", [7.6, 0, 3.6]),
    ("Bathroom", [0.0, 0, 5.0]),
    ("HallMiddle", [1.0, 0, 0.0]),
    ("Study", [1.0, 0, -4.6]),
    ("LivingFromStudy", [-5.0, 0, -4.4]),
    ("Porch", [-7.0, 0, -10.8]),
    ("Driveway", [8.0, 0, -10.0]),
    ("Gym", [7.0, 0, -3.6]),
    ("HallEast", [8.0, 0, 0.0]),
]


def point(i, name, pos):
    return node(name, id="tour%d" % i, position=pos, active=i == 0, components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 2.0, 1.2], "center": [0, 1.0, 0]},
        {"type": "SimpleHexmasterTasksIncrement"}])


# How far her door area reaches in front of a door and behind it (the wing swings to the door's
# -z, behind it: 0.4 m past the wing's 1.2 m reach), and past the hinge jamb: an open wing rests
# against that jamb, and she walks up to its back there too.
HER_AREA = (0.9, 1.6)
HER_AREA_HINGE_SIDE = 0.6


def door(name):
    pos, yaw = door_placement(name)
    width = DOORS[name][2]
    if width > 1.5:
        return instance(PROPS + "door_double.json", name=name, id=lower(name), position=pos, rotation=[0, yaw, 0])
    # Her doors open as she comes near and close behind her. Her area reaches a little way in
    # front of the door, so passing by along a hall or waiting beside a doorway opens nothing,
    # and farther behind it, on the side the wing swings to, so the wing shuts only once she
    # stands clear of its sweep; sideways it takes in the back of the open wing (her ways need
    # not go round it: inside her area she walks through the wing).
    front, back = HER_AREA
    side = HER_AREA_HINGE_SIDE
    return instance(PROPS + "door.json", name=name, id=lower(name), position=pos, rotation=[0, yaw, 0], extra={
        "components": [{"type": "BoxCollider", "isTrigger": True, "center": [(width - side) / 2, 1.0, (front - back) / 2],
                        "size": [width + side, 2.0, front + back]},
                       {"type": "DredaDoor_Open_Close"}]})


def lower(name):
    return name[0].lower() + name[1:]


def canvas():
    return node("Canvas", id="canvas", components=[{"type": "Canvas", "referenceResolution": [1440, 1080],
                                                    "screenMatchMode": "Expand"}, {"type": "Rect"}],
                children=[
                    node("SkipCutscene", id="skipButton", components=[
                        {"type": "Rect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-40, -40],
                         "size": [220, 90]},
                        {"type": "Image", "color": [0.1, 0.1, 0.1, 0.6]}, {"type": "Button"}, {"type": "KeyShortcut", "key": "Return"}]),
                    node("SkipLevel", id="skipLevelButton", components=[
                        {"type": "Rect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-280, -40],
                         "size": [220, 90]},
                        {"type": "Image", "color": [0.1, 0.3, 0.1, 0.6]}, {"type": "Button"}, {"type": "KeyShortcut", "key": "K"}]),
                    node("DialoguePanel", id="dialoguePanel", components=[
                        {"type": "Rect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [0, 40],
                         "size": [1200, 140]},
                        # No backing: the house scene only needs to see the lines typed.
                        {"type": "Animator", "controller": "controllers/panel_open.json"}],
                         children=[node("DialogueText", id="dialogueText", components=[
                             {"type": "Rect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -20]},
                             {"type": "RichText", "fontSize": 40}])])])


# Where the punishment is filmed from, in the double's frame (the double at the origin facing
# +z, her 0.75 m in front of it), best first: from beside the kid, so both faces show (closer in
# where a hallway's walls are near), then from behind and above the kid, then straight down from
# above the walls (the house has no ceilings), which nothing blocks. The camera takes the first
# one the room leaves clear.
PUNISH_SUBJECT = [0, 0.9, 0.38]
PUNISH_SHOTS = [[1.8, 1.8, -0.5], [-1.8, 1.8, -0.5], [1.2, 1.9, -0.9], [-1.2, 1.9, -0.9], [2.0, 1.7, 0.4],
                [-2.0, 1.7, 0.4], [0.5, 2.6, -1.8], [0.3, 4.4, -0.8]]


def punishment(id_, name, which):
    """One punishment's set: the chosen kid's double (switched on with the set) and the camera
    that takes over from the captured kid's eyes. The set goes where her DummyMark stands, in
    front of her, the double facing her."""
    ref = "#" + id_ + "/"
    return node(name, id=id_, active=False, components=[
        {"type": "DummyPlayerActivator", "DummyPlayers": [ref + "BoyDummy", ref + "GirlDummy"]}], children=[
        instance(CHARS + "boy_dummy_%s.json" % which, name="BoyDummy", active=False),
        instance(CHARS + "girl_dummy_%s.json" % which, name="GirlDummy", active=False),
        node("Subject", position=PUNISH_SUBJECT),
        node("Shots", children=[node("Shot%d" % (k + 1), position=p) for k, p in enumerate(PUNISH_SHOTS)]),
        node("PunishmentCamera", position=PUNISH_SHOTS[-1], components=[
            {"type": "Camera", "fov": 58, "depth": 1, "nearClipPlane": 0.1},
            {"type": "ClearShot", "subject": ref + "Subject",
             "shots": [ref + "Shots/Shot%d" % (k + 1) for k in range(len(PUNISH_SHOTS))]}])])


def common_objects(level_count, tasks, player_starts, her_starts, her_content, routes, activities):
    """What both house scenes share: the managers, the house, the cutscene rig, her car and the
    barrier, the doors, the kids and the teacher, the dummies and the HUD."""
    x, z, yaw = SPOTS["Car"]
    bx, bz, byaw = SPOTS["Barrier"]
    return [
        node("GameManager", id="gm", components=[
            {"type": "GameManager", "Players": ["#boy", "#girl"], "Player": "#boy", "PlayerPosition": player_starts,
             "DredaPositions": "#routes", "HexmasterStartingPositions": her_starts, "HexmasterPositions": her_content,
             "LevelTasks": tasks, "SkipButton": "#skipLevelButton",
             "DoorOpen": "sounds/door_swing_open.wav", "DoorClose": "sounds/door_swing_close.wav",
             "Actiondone": "sounds/task_done.wav", "Doorlock": "sounds/door_locked.wav"},
            {"type": "AudioSource", "clip": "sounds/alarm.wav", "playOnAwake": False}]),
        node("TimelineManager", id="timelines", components=[
            {"type": "TimelineManager", "CutsceneCamera": "#cutscenes/CutsceneCamera", "SkipButton": "#skipButton",
             "playableDirector": "#timelines", "Custscens": C.registry(), "AllCutscenesAssets": "#cutscenes/SetPieces",
             "TimeLinePlayers": ["#cutscenes/Actors/BoyActor", "#cutscenes/Actors/GirlActor"],
             "CutscenesHideObjects": ["#dreda"]},
            {"type": "PlayableDirector"}]),
        node("DialogueManager", id="dialogue", components=[
            {"type": "DialogueManager", "Dialogue": "#dialogueText", "DialoguePanel": "#dialoguePanel"}]),
        node("ActivityManager", id="activityManager", components=[{"type": "ActivityManager", "Activities": "#activities"}]),
        node("SaveManager", components=[{"type": "SaveManager"}]),
        node("Activities", id="activities", children=activities),
        node("Sky", components=[{"type": "RenderSettings", "skyboxMaterial": "materials/sky.json"}]),
        instance(HOUSE_DIR + "house.json", name="House", id="house"),
        instance(C.RIG, name="Cutscenes", id="cutscenes"),
        instance(PROPS + "car.json", name="Car", id="car", position=[x, 0, z], rotation=[0, yaw, 0]),
        instance(PROPS + "barrier.json", name="Barrier", id="barrier", position=[bx, 0, bz], rotation=[0, byaw, 0]),
        # Single doors everywhere she walks; the front door's two wings are the player's and are
        # left to the levels.
        node("Doors", children=[door(n) for n in DOORS if DOORS[n][2] <= 1.5]),
        instance(CHARS + "boy.json", name="Boy", id="boy", position=[13.6, 0, -1.2], rotation=[0, -90, 0]),
        instance(CHARS + "girl.json", name="Girl", id="girl", position=[13.6, 0, -1.2], rotation=[0, -90, 0]),
        instance(CHARS + "teacher.json", name="Dreda", id="dreda", position=[0, 0, 0], extra={"set": {
            "Punish.Player": ["#boy", "#girl"], "Punish.DummyPlayers": "#dummies",
            "Punish.PunishmentType": ["#punishSpank", "#punishEars"], "Punish.DummyPlayerPosition": "#dreda/DummyMark"}}),
        instance(CHARS + "cat.json", name="Cat", id="cat", position=[9.0, 0.1, 14.6], rotation=[0, 200, 0]),
        node("Dummies", id="dummies", children=[punishment("punishSpank", "PunishSpank", "spank"),
                                                punishment("punishEars", "PunishEars", "ears")]),
        node("DredaPositions", id="routes", children=routes),
        canvas(),
    ]


def house_test():
    """The house with the ten levels' routines: her start, her movement points with their
    tasks and the visitors of each level, the opening cutscenes and the first lines. What
    the player does in each level joins when the levels are wired."""
    starts, hers = L.marks()
    contents = [L.content(i, CHARS) for i in range(len(L.LEVELS))]
    activities = [node("Level%d" % (i + 1), components=[{"type": "Activity", "OnInit": L.opening_calls(i)}])
                  for i in range(len(L.LEVELS))]
    objects = common_objects(len(L.LEVELS), [lv["task"] for lv in L.LEVELS], ["#" + L.level_id(i, "Start") for i in range(10)],
                             ["#" + L.level_id(i, "Her") for i in range(10)], ["#" + L.level_id(i, "Content") for i in range(10)],
                             [L.routine(i) for i in range(len(L.LEVELS))], activities)
    objects.append(node("Marks", children=[node("PlayerStarts", children=starts), node("HerStarts", children=hers),
                                           node("HerContent", children=contents)]))
    return {"scene": "HouseTest", "objects": objects}


def house_tour():
    """The house with one route that takes her through every room and round the yard, at a
    quick pace: the check that her doors and the navigation mesh let her everywhere."""
    activities = [node("Tour", components=[{"type": "Activity"}])]
    objects = common_objects(1, ["Have a look round the teacher's house."], ["#playerStart"], ["#dredaStart"], ["#dredaContent"],
                             [node("Tour", children=[point(i, n, p) for i, (n, p) in enumerate(TOUR)])], activities)
    for o in objects:
        if o.get("id") == "dreda":
            o["set"]["EnemySightNew.patrolSpeed"] = 0.5
            o["position"] = TOUR[0][1]
    objects.append(node("Marks", children=[
        node("PlayerStart", id="playerStart", position=[13.6, 0, -1.2], rotation=[0, -90, 0]),
        node("DredaStart", id="dredaStart", position=TOUR[0][1], rotation=[0, 90, 0]),
        node("DredaContent", id="dredaContent", children=[node("Extras")])]))
    return {"scene": "HouseTour", "objects": objects}


def generate(out):
    out.json(SCENE, house_test())
    out.json("content/scenes/HouseTour.json", house_tour())
