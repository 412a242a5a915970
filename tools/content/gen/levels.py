"""The ten levels' content that the game's existing behaviours already carry: where the kid
starts, her start and her routine (movement points with their routine tasks), the visitors
her tasks talk to, the task texts, the opening cutscenes and the first dialogue lines.

The player's side of each level (task spots, doors, the push, the timer) joins this when the
levels are wired; docs/levels.md has the whole plan.
"""

import math

from .characters import BOYFRIEND_STEP
from .common import instance, node
from .rig import HOLD_R

# Her states a set piece at her goes off in: on her routine, or standing to look. A prank never
# goes off at her while she chases or catches the kid (a held entry goes off once she is back on
# her routine, if she is still there).
ON_HER_ROUTINE = ["PATROL", "INVESTIGATE"]

# Her routine tasks by letter: R reading, N the newspaper seller, P putting a book down,
# B the boyfriend, T the treadmill, S passing by.
HER_BOOK = "#dreda/" + HOLD_R + "/Book"
HER_PAPER = "#dreda/" + HOLD_R + "/NewsPaper"

LEVELS = [
    dict(task="Oil the teacher's treadmill before her evening run.",
         line="She runs every evening. A few drops of oil on that belt...",
         start=([15.3, 0, -0.4], -90), her=([-9.4, 0, -5.4], 215), arrival=21, opening=0,
         routine=[("R", "ChairReading", [-9.4, 0, -5.4]), ("S", "HallWest", [-4.0, 0, 0.0]), ("S", "Kitchen", [-7.2, 0, 3.0]),
                  ("S", "HallEast", [8.0, 0, 0.0]), ("T", "Treadmill", [8.6, 0, -3.7])]),
    dict(task="Free her cat from its cage - and make sure it finds her.",
         line="Her cat hates that cage. The hammer is in the shed.",
         start=([-14.0, 0, 6.0], 0), her=([-6.5, 0, 6.0], 180), arrival=22, opening=3,
         boyfriend=([-1.0, 0, 18.75], 180),
         routine=[("S", "Kitchen", [-6.5, 0, 6.0]), ("S", "BackPath", [-9.5, 0, 10.8]), ("B", "Bench", [-1.0, 0, 17.4]),
                  ("S", "Pumpkins", [-8.0, 0, 11.0]), ("S", "GardenTable", [1.6, 0, 11.0])]),
    dict(task="Her birthday cake is on the kitchen table. Give it a surprise.",
         line="A firecracker in the cake? It is in her study, on the desk.",
         start=([-9.5, 0, 11.2], 180), her=([-6.4, 0, 4.6], 270), arrival=25, opening=5,
         book=[-7.2, 0.79, 4.4],
         routine=[("P", "KitchenTable", [-6.4, 0, 4.6]), ("S", "Dresser", [9.0, 0, 2.6]), ("R", "Bathroom", [0.0, 0, 4.4]),
                  ("S", "HallMiddle", [1.0, 0, 0.0])]),
    dict(task="Bring the box of rats from the shed and tuck them into her bed.",
         line="Rats in her bed... the box is in the garden shed.",
         start=([-6.0, 0, -12.0], 0), her=([-9.4, 0, -5.4], 215), arrival=27, opening=7,
         routine=[("R", "ChairReading", [-9.4, 0, -5.4]), ("S", "Kitchen", [-7.2, 0, 3.0]), ("S", "Bathroom", [0.0, 0, 4.4]),
                  ("S", "Bedroom", [7.0, 0, 3.0]), ("S", "HallWest", [-4.0, 0, 0.0])]),
    dict(task="Let the air out of her tyre, then slide the barrier across before she drives off.",
         line="She always argues with the paper boy first. Quick - the wrench is in the gym.",
         start=([-7.0, 0, -19.2], 0), her=([-7.0, 0, -7.2], 180), arrival=29, opening=9,
         seller=([-7.0, 0, -11.8], 0),
         routine=[("N", "Porch", [-7.0, 0, -10.6]), ("R", "LivingRoom", [-9.0, 0, -4.0]), ("S", "Car", [6.6, 0, -13.0])]),
    dict(task="Take the lighter from the kitchen and give her bed a hot surprise.",
         line="The lighter is by the stove. Her bed is waiting.",
         start=([-13.2, 0, -0.4], 90), her=([3.8, 0, 6.6], 0), arrival=31, opening=11,
         routine=[("S", "Wardrobe", [3.8, 0, 6.6]), ("S", "HallMiddle", [1.0, 0, 0.0]), ("R", "ChairReading", [-9.4, 0, -5.4]),
                  ("S", "Kitchen", [-7.2, 0, 3.0]), ("S", "HallWest", [-4.0, 0, 0.0])]),
    dict(task="Drop her hair dryer into the bath - then keep out of the water!",
         line="Her hair dryer is on the study desk. She is about to take a bath.",
         start=([-7.0, 0, -10.6], 0), her=([-9.4, 0, -5.4], 215), arrival=34, opening=13,
         routine=[("R", "ChairReading", [-9.4, 0, -5.4]), ("S", "StudyDesk", [1.2, 0, -6.3]), ("S", "HallMiddle", [1.0, 0, 0.0]),
                  ("S", "Kitchen", [-7.2, 0, 3.0]), ("S", "BathTub", [-1.4, 0, 6.3])]),
    dict(task="Her study is locked. Make her laugh till she drops the key, then bring the doll to her chair.",
         line="The laughing spray is in the shed. One good spray and she drops the key.",
         start=([-9.6, 0, 10.2], 180), her=([1.0, 0, 0.0], 90), arrival=37, opening=15,
         boyfriend=([-1.0, 0, 18.75], 180),
         routine=[("S", "StudyDoor", [1.0, 0, 0.0]), ("S", "Kitchen", [-7.2, 0, 3.0]), ("B", "Bench", [-1.0, 0, 17.4]),
                  ("R", "ChairReading", [-9.4, 0, -5.4]), ("S", "HallEast", [8.0, 0, 0.0])]),
    dict(task="Take the spear from the study wall and make the teacher vanish.",
         line="The spear hangs in her study. Wait till she argues at the door.",
         start=([13.6, 0, -1.0], -90), her=([1.0, 0, -4.6], 0), arrival=38, opening=17,
         seller=([-7.0, 0, -11.8], 0),
         routine=[("S", "Study", [1.0, 0, -4.6]), ("S", "HallWest", [-4.0, 0, 0.0]), ("N", "Porch", [-7.0, 0, -10.6]),
                  ("R", "ChairReading", [-9.4, 0, -5.4])]),
    dict(task="Her guests come in 3 minutes. Cushion on her chair, balloons in the living room - go!",
         line="Three minutes! Cushion: the bathroom. Balloons: the garden table.",
         start=([13.0, 0, 1.8], 210), her=([-6.4, 0, 4.6], 270), arrival=39, opening=19,
         book=[-7.2, 0.79, 4.4],
         routine=[("P", "KitchenTable", [-6.4, 0, 4.6]), ("R", "Bedroom", [8.0, 0, 3.6]), ("S", "HallWest", [-4.0, 0, 0.0]),
                  ("S", "LivingDoor", [-5.5, 0, -3.0]), ("S", "Chair", [-9.4, 0, -5.4])]),
]


def first_lines():
    """Opening cutscene index -> the level's first dialogue line."""
    return {lv["opening"]: lv["line"] for lv in LEVELS}


def level_id(i, what):
    return "l%d%s" % (i + 1, what)


def task_components(i, k, kind, point_id):
    lv = LEVELS[i]
    if kind == "S":
        return [{"type": "SimpleHexmasterTasksIncrement"}]
    if kind == "R":
        return [{"type": "BookReading"}]
    if kind == "P":
        return [{"type": "PuttingBook", "BookOnTable": "#" + level_id(i, "Book"), "HexmasterHandBook": HER_BOOK}]
    if kind == "N":
        seller = "#" + level_id(i, "Seller")
        return [{"type": "NewsWalaTalk", "NewsWala": seller, "NewsWalaNewsPaper": seller + "/" + HOLD_R + "/NewsPaper",
                 "HexmasterNewsPaper": HER_PAPER}]
    if kind == "B":
        return [{"type": "TalkWithBoyFriend", "BoyFriend": "#" + level_id(i, "Boyfriend")}]
    if kind == "T":
        # The running or the falling cutscene, as the player's oiling decides.
        # Falling off ends level 1: she steps on only while on her routine.
        return [{"type": "TimelineController", "Cutscene": "HexmasterTreadmillRunningTimeLine"},
                {"type": "TeacherRunningOnTreadmill", "HerStates": ON_HER_ROUTINE,
                 "PerformTaskEvent": [{"target": "#" + point_id, "component": "TimelineController", "call": "Play"}]}]
    raise ValueError(kind)


def routine(i):
    """The level's container of movement points. Only its first point is on, and the container
    itself is off until the level's activity switches it on: a task trigger of another level,
    standing in the same room, must never move her on."""
    points = []
    for k, (kind, name, pos) in enumerate(LEVELS[i]["routine"]):
        pid = level_id(i, "Point%d" % k)
        points.append(node(name, id=pid, position=pos, active=k == 0, components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 2.0, 1.2], "center": [0, 1.0, 0]}] +
            task_components(i, k, kind, pid)))
    return node("Level%d" % (i + 1), id=level_id(i, "Route"), active=False, children=points)


def content(i, chars_dir):
    """Her per-level content, switched on when the level starts: the visitors her tasks talk
    to and the things her tasks show. Its first child is hers to switch on."""
    lv = LEVELS[i]
    kids = [node("Extras", active=False)]
    if "seller" in lv:
        pos, yaw = lv["seller"]
        kids.append(instance(chars_dir + "seller.json", name="NewspaperSeller", id=level_id(i, "Seller"), position=pos,
                             rotation=[0, yaw, 0]))
    if "boyfriend" in lv:
        # He stands up a step in front of his seat: that is where his feet are, on the floor.
        seat, yaw = lv["boyfriend"]
        a = math.radians(yaw)
        pos = [round(seat[0] + BOYFRIEND_STEP * math.sin(a), 3), seat[1], round(seat[2] + BOYFRIEND_STEP * math.cos(a), 3)]
        kids.append(instance(chars_dir + "boyfriend.json", name="Boyfriend", id=level_id(i, "Boyfriend"), position=pos,
                             rotation=[0, yaw, 0]))
    if "book" in lv:
        kids.append(node("BookOnTable", id=level_id(i, "Book"), active=False, position=lv["book"], rotation=[0, 20, 0], children=[
            node("Cover", scale=[0.16, 0.04, 0.22], components=[
                {"type": "MeshRenderer", "shape": "box", "material": "materials/fabric_red.json"}])]))
    return node("Level%d" % (i + 1), id=level_id(i, "Content"), active=False, children=kids)


def opening_calls(i):
    """What the level's activity does when it starts: the arrival cutscene (which hands over to
    the level's opening, whose end types the first line), and her book in hand when her
    routine puts one down."""
    lv = LEVELS[i]
    calls = [{"target": "#" + level_id(i, "Route"), "component": "GameObject", "call": "setActive", "arg": True},
             {"target": "#timelines", "component": "TimelineManager", "call": "PlayFromTimelines", "arg": lv["arrival"]}]
    if any(kind == "P" for kind, _, _ in lv["routine"]):
        calls.append({"target": HER_BOOK, "component": "GameObject", "call": "setActive", "arg": True})
    return calls


def marks():
    starts = [node("Level%dStart" % (i + 1), id=level_id(i, "Start"), position=lv["start"][0], rotation=[0, lv["start"][1], 0])
              for i, lv in enumerate(LEVELS)]
    hers = [node("Level%dHer" % (i + 1), id=level_id(i, "Her"), position=lv["her"][0], rotation=[0, lv["her"][1], 0])
            for i, lv in enumerate(LEVELS)]
    return starts, hers