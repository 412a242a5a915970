"""The cutscenes: the rig they play on (camera, actors, set pieces) and the 40 timelines, one per
value of the registry's cutscene table, in its order.

Timelines name objects by path from the scene's root, so the gameplay scene must carry:
    /Cutscenes                      this rig (prefabs/cutscenes/cutscenes.json), named so
      CutsceneCamera                the registry's cutscene camera
      Actors/TeacherActor ...       doubles that act in cutscenes (BoyActor and GirlActor are the
                                    registry's player doubles: it shows the chosen one)
      SetPieces/...                 what cutscenes leave behind (the registry's set pieces)
    /House                          the house (prefabs/house/house.json)
    /Car                            her car (prefabs/house/props/car.json)
    /Barrier                        the barrier (prefabs/house/props/barrier.json)
    /TimelineManager                the registry
    /DialogueManager                the dialogue panel's manager (an opening's end types the
                                    level's first line)
    /Dreda                          the teacher
    /Activities/Level1 .. Level10   the levels' activities
A cutscene switches the scene into cutscene mode when it begins and back into play mode when
it ends, unless it hands over to the next one; a level's last cutscene completes its activity.
The real teacher is expected among the registry's play-mode objects, so her double acts alone.
"""

import math

from . import drives as D
from .common import node, instance, prefab_doc, vec
from .characters import PREFABS as CHAR_PREFABS
from .props import part

RIG = "prefabs/cutscenes/cutscenes.json"
TIMELINES = "timelines/"
CAM = "/Cutscenes/CutsceneCamera"
ACTORS = "/Cutscenes/Actors/"
SET = "/Cutscenes/SetPieces/"
OFFSTAGE = [0, -50, 0]
CAT_WAITS = [2.8, 0, 12.2]   # level 2: by the garden table, out of the cage

NAMES = [
    "UpdatedLevel1StartingTimeLine", "HexmasterTreadmillRunningTimeLine", "UpdatedHexmasterTreadmillFallingTimeLine",
    "UpdatedLevel2StartingTimeLine", "UpdatedLevel2EndingTimeLine", "UpdatedLevel3StartingTimeLine",
    "UpdatedLevel3EndingTimeLine", "UpdatedLevel4StartingTimeLine", "UpdatedLevel4EndingTimeLine",
    "UpdatedLevel5StartingTimeLine", "UpdatedLevel5EndingTimeLine", "UpdatedLevel6StartingTimeLine",
    "UpdatedLevel6EndingTimeLine", "UpdatedLevel7StartingTimeLine", "UpdatedLevel7EndingTimeLine",
    "UpdatedLevel8StartingTimeLine", "UpdatedLevel8EndingTimeLine", "UpdatedLevel9StartingTimeLine",
    "UpdatedLevel9EndingTimeLine", "UpdatedLevel10StartingTimeLine", "UpdatedLevel10EndingTimeLine",
    "Level1StartingTimeLine", "Level2StartingTimeLine", "BreakCageLockTimeLine", "CatAttackTimeLine",
    "Level3StartingTimeLine", "CakeDestroyTimeLine", "Level4StartingTimeLine", "RatsOnBedTimeLine",
    "Level5StartingTimeLine", "Level5EndingTimeLine", "Level6StartingTimeLine", "FireOnBedByPlayerTimeLine",
    "Level6EndingTimeLine", "Level7StartingTimeLine", "ElectricBathTubTimeLine", "HexmasterElectricShockTimeLine",
    "Level8StartingTimeLine", "Level9StartingTimeLine", "Level10StartingTimeLine",
]


def file_of(index):
    n = NAMES[index]
    snake = "".join("_" + c.lower() if c.isupper() else c for c in n).lstrip("_")
    return TIMELINES + "%02d_%s.json" % (index, snake.replace("_time_line", ""))


def look(pos, target):
    dx, dy, dz = (target[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


class Timeline:
    def __init__(self, index, duration):
        self.index = index
        self.duration = duration
        self.tracks = []
        self.signals = {}
        self.kid_keys = None

    def signal(self, t, target, component, call, arg=None):
        c = {"target": target, "component": component, "call": call}
        if arg is not None:
            c["arg"] = arg
        self.signals.setdefault(round(t, 3), []).append(c)
        return self

    def begin(self):
        self.signal(0, "/TimelineManager", "TimelineManager", "isTimeLine", True)
        return self

    def back_to_play(self):
        self.signal(self.duration, "/TimelineManager", "TimelineManager", "isTimeLine", False)
        return self

    def chain(self, index):
        self.signal(self.duration, "/TimelineManager", "TimelineManager", "PlayFromTimelines", index)
        return self

    def complete(self, level):
        self.signal(self.duration, "/Activities/Level%d" % level, "Activity", "ActivityComplete")
        return self

    def cam(self, *keys):
        """(time, position, look-at point); two keys a hundredth apart make a cut."""
        self.tracks.append({"type": "transform", "name": "Camera", "target": CAM,
                            "keys": [{"time": t, "position": vec(p), "rotation": vec(look(p, at))} for t, p, at in keys]})
        return self

    def move(self, target, keys, name=None):
        """(time, position, yaw) keys in world space."""
        self.tracks.append({"type": "transform", "name": name or target.rsplit("/", 1)[-1], "target": target,
                            "keys": [{"time": t, "position": vec(p), "rotation": [0, y, 0]} for t, p, y in keys]})
        return self

    def pose(self, target, keys, name=None):
        """(time, position, [pitch, yaw, roll]) keys in world space."""
        self.tracks.append({"type": "transform", "name": name or target.rsplit("/", 1)[-1], "target": target,
                            "keys": [{"time": t, "position": vec(p), "rotation": vec(r)} for t, p, r in keys]})
        return self

    def turn_local(self, target, keys, name=None):
        self.tracks.append({"type": "transform", "name": name or target.rsplit("/", 1)[-1], "target": target, "space": "local",
                            "keys": [{"time": t, "rotation": vec(r)} for t, r in keys]})
        return self

    def show(self, target, start=0.0, end=None, post=None):
        tr = {"type": "activation", "name": target.rsplit("/", 1)[-1], "target": target,
              "clips": [{"start": start, "end": self.duration if end is None else end}]}
        if post:
            tr["postPlayback"] = post
        self.tracks.append(tr)
        return self

    def hide(self, target, post="restore"):
        """Keeps an object out of the whole cutscene (the real one, while its double acts)."""
        self.tracks.append({"type": "activation", "name": target.rsplit("/", 1)[-1], "target": target, "clips": [],
                            "postPlayback": post})
        return self

    def until(self, target, t, post="inactive"):
        """Shows an object up to `t`, then takes it away for good (the lock that breaks)."""
        return self.show(target, 0, t, post)

    def actor(self, name, keys, poses=()):
        self.show(ACTORS + name)
        self.move(ACTORS + name, keys)
        for t, p in poses:
            self.signal(t, ACTORS + name, "Animator", "setTrigger", p)
        return self

    def kid(self, keys, poses=()):
        """The chosen character's double (the registry shows the chosen one of the two)."""
        self.kid_keys = keys
        for who in ("BoyActor", "GirlActor"):
            self.move(ACTORS + who, keys)
            for t, p in poses:
                self.signal(t, ACTORS + who, "Animator", "setTrigger", p)
        return self

    def sound(self, *clips):
        self.tracks.append({"type": "audio", "name": "Sound",
                            "clips": [{"time": t, "clip": "sounds/" + c + ".wav", "volume": v} for t, c, v in
                                      [(x[0], x[1], x[2] if len(x) > 2 else 1.0) for x in clips]]})
        return self

    def doc(self):
        tracks = list(self.tracks)
        if self.kid_keys is None:
            # Cutscenes without the kid keep the double out of shot.
            for who in ("BoyActor", "GirlActor"):
                tracks.append({"type": "transform", "name": who, "target": ACTORS + who,
                               "keys": [{"time": 0, "position": OFFSTAGE}]})
        if self.signals:
            tracks.append({"type": "signal", "name": "Flow",
                           "signals": [{"time": t, "calls": c} for t, c in sorted(self.signals.items())]})
        return {"timeline": NAMES[self.index], "duration": self.duration, "tracks": tracks}


# ---- The 40 cutscenes -------------------------------------------------------------------------

def arrival(index, next_index, start, end, yaw, cam_from, cam_to):
    """A level's first shot: the kid creeping up to the house from the level's start."""
    d = 4.0
    t = Timeline(index, d).begin()
    t.kid([(0, start, yaw), (d, end, yaw)], [(0, "Sneak")])
    mid = [(start[i] + end[i]) / 2 for i in range(3)]
    t.cam((0, cam_from, [mid[0], 1.0, mid[2]]), (d, cam_to, [end[0], 0.9, end[2]]))
    t.sound((0.3, "voice_kid_giggle", 0.6))
    return t.chain(next_index)


def build():
    T = {}

    # Level 1: the treadmill.
    T[21] = arrival(21, 0, [13.8, 0, -9.0], [13.6, 0, -1.2], 0, [15.2, 2.4, -12.0], [15.0, 1.8, -3.5])
    t = Timeline(0, 8.0).begin()
    t.actor("TeacherActor", [(0, [-10.45, 0, -6.45], 35)], [(0, "SitRead")])
    t.cam((0, [-6.0, 1.7, -2.6], [-10.4, 1.0, -6.4]), (3.9, [-8.0, 1.5, -4.2], [-10.4, 0.9, -6.4]),
          (3.91, [6.2, 2.3, -2.2], [8.6, 0.5, -5.2]), (8.0, [7.0, 1.7, -3.0], [8.6, 0.4, -5.2]))
    t.sound((1.0, "voice_teacher_yawn", 0.8), (4.2, "treadmill_hum", 0.5))
    T[0] = t.back_to_play()

    t = Timeline(1, 6.0).begin()
    t.actor("TeacherActor", [(0, [8.6, 0.21, -5.0], 180)], [(0, "Run")])
    t.cam((0, [5.2, 1.9, -2.4], [8.6, 1.0, -5.0]), (6.0, [5.6, 1.5, -7.2], [8.6, 1.0, -5.0]))
    t.sound((0, "treadmill_hum", 0.7), (3.0, "treadmill_hum", 0.7))
    t.signal(6.0, "/TimelineManager", "TimelineManager", "isTimeLine", False)
    T[1] = t.signal(6.0, "/Dreda", "EnemySightNew", "IncrementIndex")

    t = Timeline(2, 6.0).begin()
    t.actor("TeacherActor", [(0, [8.6, 0.21, -5.0], 180), (1.9, [8.6, 0.21, -5.0], 180), (2.6, [8.6, 0.0, -3.6], 180),
                             (6.0, [8.6, 0.0, -3.6], 180)], [(0, "Run"), (1.9, "Fall")])
    t.kid([(0, [5.0, 0, -2.4], 135), (6.0, [5.3, 0, -2.7], 135)], [(0, "Idle"), (3.6, "Cheer")])
    t.cam((0, [5.2, 1.8, -7.4], [8.6, 1.0, -4.6]), (6.0, [5.8, 1.4, -6.6], [8.6, 0.4, -3.8]))
    t.sound((0, "treadmill_hum", 0.7), (1.9, "voice_teacher_scream"), (2.5, "fall_thud"), (3.7, "voice_kid_giggle", 0.8))
    T[2] = t.complete(1)

    # Level 2: the cage and the cat.
    T[22] = arrival(22, 3, [-14.0, 0, -2.0], [-14.0, 0, 6.0], 0, [-11.0, 2.2, -4.0], [-11.5, 1.8, 8.5])
    t = Timeline(3, 8.0).begin()
    t.actor("CatActor", [(0, [9.0, 0.1, 14.6], 200)], [(0, "Idle"), (2.0, "Hiss")])
    t.actor("BoyfriendActor", [(0, [-1.0, 0, 18.75], 180)], [(0, "Sit")])
    t.cam((0, [5.5, 1.6, 11.0], [9.0, 0.5, 14.5]), (3.0, [6.5, 1.2, 12.2], [9.0, 0.5, 14.5]),
          (3.01, [9.0, 2.0, 12.8], [12.6, 1.0, 17.2]), (5.5, [10.5, 1.7, 14.0], [12.6, 0.9, 17.6]),
          (5.51, [-1.0, 1.5, 14.5], [-1.0, 0.9, 18.6]), (8.0, [-1.0, 1.3, 15.5], [-1.0, 0.9, 18.6]))
    t.sound((0.5, "cat_meow"), (2.0, "cat_hiss", 0.7), (6.0, "voice_boyfriend_talk", 0.8))
    T[3] = t.back_to_play()

    t = Timeline(23, 4.0).begin()
    t.kid([(0, [8.9, 0, 12.9], 0)], [(0, "Idle"), (0.4, "Throw"), (1.5, "Throw")])
    t.until("/House/Garden/Cage/Door/Lock", 1.9)
    t.show(SET + "BrokenLock", 1.9, post="active")
    t.turn_local("/House/Garden/Cage/Door", [(0, [0, 0, 0]), (2.0, [0, 0, 0]), (2.8, [0, 105, 0])], "CageDoor")
    # Out of the cage and off to the garden table, where the real cat waits for her from now on.
    t.actor("CatActor", [(0, [9.0, 0.1, 14.6], 180), (2.6, [9.0, 0.1, 14.6], 180), (3.2, [7.6, 0, 12.2], 260),
                         (4.0, CAT_WAITS, 250)], [(0, "Hiss"), (2.6, "Run")])
    t.hide("/Cat", post="active")
    t.move("/Cat", [(0, CAT_WAITS, 250)])
    t.cam((0, [7.2, 1.5, 11.3], [9.0, 0.7, 13.8]), (4.0, [6.6, 1.7, 10.8], [8.4, 0.5, 13.2]))
    t.sound((0.7, "cage_break"), (1.8, "cage_break"), (2.3, "cat_meow"))
    T[23] = t.back_to_play()

    t = Timeline(24, 5.0).begin()
    t.actor("TeacherActor", [(0, [-1.0, 0, 11.0], 90), (1.5, [1.6, 0, 11.0], 90), (5.0, [1.8, 0, 11.0], 60)],
            [(0, "Walk"), (1.5, "Frightened"), (3.2, "Fall")])
    t.hide("/Cat")
    t.actor("CatActor", [(0, CAT_WAITS, 250), (1.2, CAT_WAITS, 250), (1.9, [2.0, 0.3, 11.2], 250),
                         (5.0, [2.0, 0.3, 11.2], 250)], [(0, "Hiss"), (1.2, "Pounce")])
    t.cam((0, [-2.5, 1.6, 8.8], [1.0, 1.0, 11.5]), (5.0, [-0.5, 1.4, 8.9], [2.0, 0.6, 11.2]))
    t.sound((1.1, "cat_hiss"), (1.6, "voice_teacher_scream"), (3.4, "fall_thud"))
    T[24] = t.chain(4)

    t = Timeline(4, 5.0).begin()
    t.hide("/Cat")
    t.actor("TeacherActor", [(0, [1.8, 0, 11.0], 60)], [(0, "Lie")])
    t.actor("CatActor", [(0, [2.0, 0.3, 11.2], 250), (5.0, [3.5, 0, 13.4], 30)], [(0, "Hiss"), (2.5, "Run")])
    t.kid([(0, [-1.2, 0, 13.8], 120)], [(0, "Cheer")])
    t.cam((0, [0.2, 1.4, 9.2], [1.8, 0.3, 11.0]), (5.0, [-2.6, 2.6, 8.6], [1.0, 0.5, 12.0]))
    t.sound((0.2, "voice_teacher_ouch"), (1.0, "voice_kid_giggle"), (3.0, "level_complete", 0.8))
    T[4] = t.complete(2)

    # Level 3: the cake.
    T[25] = arrival(25, 5, [-13.8, 0, 12.0], [-9.5, 0, 11.2], 100, [-13.5, 2.5, 7.5], [-9.5, 1.8, 13.8])
    t = Timeline(5, 7.0).begin()
    t.actor("TeacherActor", [(0, [-7.6, 0, 5.5], 180)], [(0, "Pick"), (1.2, "Idle")])
    t.cam((0, [-5.2, 1.6, 2.4], [-7.6, 0.9, 4.6]), (3.5, [-6.4, 1.2, 3.3], [-7.6, 0.85, 4.6]),
          (3.51, [0.2, 1.6, -3.6], [2.4, 0.8, -7.4]), (7.0, [1.2, 1.4, -5.4], [2.4, 0.8, -7.4]))
    t.sound((0.8, "voice_teacher_talk", 0.8))
    T[5] = t.back_to_play()

    t = Timeline(26, 4.0).begin()
    # The bang uses the firecracker up: it does not come back beside the ruined cake.
    t.until(SET + "CakeFirecracker", 1.5)
    t.show(SET + "Flash", 1.5, 1.8)
    t.until("/House/Kitchen/Cake", 1.5)
    t.show(SET + "CakeRuined", 1.5, post="active")
    t.cam((0, [-6.6, 1.35, 3.4], [-7.6, 0.85, 4.6]), (1.5, [-6.8, 1.25, 3.6], [-7.6, 0.85, 4.6]),
          (1.51, [-5.4, 1.8, 2.4], [-7.6, 0.8, 4.6]), (4.0, [-5.0, 2.0, 2.0], [-7.6, 0.8, 4.6]))
    t.sound((0, "spray_hiss", 0.4), (1.5, "bang"), (1.7, "cake_splat"))
    T[26] = t.back_to_play()

    t = Timeline(6, 6.0).begin()
    t.actor("TeacherActor", [(0, [-8.0, 0, 0.2], 0), (2.0, [-8.0, 0, 3.2], 0), (6.0, [-8.0, 0, 3.3], 20)],
            [(0, "Run"), (2.0, "Scream")])
    t.kid([(0, [-9.5, 0, 9.3], 180)], [(0, "Laugh")])
    t.cam((0, [-5.6, 1.7, 5.8], [-8.0, 1.0, 2.0]), (6.0, [-5.4, 1.5, 6.2], [-7.8, 1.0, 3.6]))
    t.sound((2.0, "voice_teacher_scream"), (3.4, "voice_teacher_angry"), (4.2, "voice_kid_giggle", 0.7))
    T[6] = t.complete(3)

    # Level 4: rats on her bed.
    T[27] = arrival(27, 7, [-2.0, 0, -19.0], [-6.0, 0, -12.0], -30, [0.5, 2.2, -17.5], [-4.0, 1.8, -10.2])
    t = Timeline(7, 7.0).begin()
    t.actor("TeacherActor", [(0, [6.8, 0, 3.0], 60)], [(0, "Idle")])
    t.cam((0, [5.0, 2.2, 3.0], [10.6, 0.6, 5.0]), (3.5, [6.6, 1.6, 2.6], [10.6, 0.6, 5.0]),
          (3.51, [10.0, 2.0, 13.0], [12.6, 1.0, 17.4]), (7.0, [11.2, 1.6, 14.4], [12.6, 1.0, 17.4]))
    t.sound((0.8, "voice_teacher_yawn", 0.8))
    T[7] = t.back_to_play()

    t = Timeline(28, 4.0).begin()
    t.show(SET + "RatsOnBed", 0.6, post="active")
    t.cam((0, [8.0, 1.6, 3.2], [10.6, 0.6, 5.0]), (4.0, [8.6, 1.3, 3.6], [10.6, 0.6, 5.0]))
    t.sound((0.6, "rats_squeak"), (2.2, "rats_squeak"))
    T[28] = t.back_to_play()

    t = Timeline(8, 6.0).begin()
    t.actor("TeacherActor", [(0, [6.0, 0, 1.0], 0), (1.8, [7.2, 0, 3.2], 60), (6.0, [6.6, 0, 2.6], 60)],
            [(0, "Walk"), (1.8, "Frightened"), (3.0, "Scream")])
    t.cam((0, [9.4, 1.6, 7.2], [6.8, 1.0, 2.4]), (6.0, [9.0, 1.5, 6.6], [6.8, 1.1, 2.6]))
    t.sound((1.8, "rats_squeak"), (2.0, "voice_teacher_scream"), (4.5, "level_complete", 0.8))
    T[8] = t.complete(4)

    # Level 5: the tyre and the barrier.
    T[29] = arrival(29, 9, [-12.0, 0, -21.0], [-7.0, 0, -19.2], 80, [-14.0, 2.0, -24.5], [-7.0, 1.8, -23.0])
    t = Timeline(9, 8.0).begin()
    t.actor("SellerActor", [(0, [-12.0, 0, -21.0], 90), (6.0, [-7.6, 0, -21.0], 90), (8.0, [-7.4, 0, -21.0], 90)],
            [(0, "Walk"), (6.0, "Wave")])
    t.cam((0, [4.0, 2.0, -11.0], [8.0, 0.6, -13.0]), (3.0, [5.2, 1.4, -11.4], [7.2, 0.4, -11.6]),
          (3.01, [6.0, 2.2, -14.6], [2.6, 0.6, -17.2]), (8.0, [6.6, 2.0, -16.0], [8.0, 0.6, -20.0]))
    t.sound((5.5, "voice_seller_talk", 0.8))
    T[9] = t.back_to_play()

    # Her car, limping off on its flat tyre, has just run its nose into the barrier across the
    # drive (the level stops its drive there): the knock back, the smoke, the last of the air.
    t = Timeline(30, 5.0).begin()
    x, _, z = D.STOP
    lean = D.LIMP_LEAN
    t.pose("/Car", [(0, [x, 0, z], lean), (0.12, [x, 0, z + 0.14], [0.3, D.YAW + 0.8, 1.8]), (0.45, [x, 0, z + 0.04], lean),
                    (5.0, [x, 0, z + 0.04], lean)], "Car")
    t.show("/Car/Smoke", 0.1, post="active")
    t.cam((0, [11.8, 1.4, -19.3], [8.4, 0.6, -16.0]), (5.0, [11.4, 1.7, -19.6], [8.2, 0.7, -15.6]))
    t.sound((0, "car_crash"), (0.9, "tyre_hiss", 0.6))
    T[30] = t.chain(10)

    t = Timeline(10, 5.0).begin()
    t.actor("TeacherActor", [(0, [6.6, 0, -15.6], 200), (1.2, [6.4, 0, -16.3], 160), (5.0, [6.4, 0, -16.3], 140)],
            [(0, "Walk"), (1.2, "Angry")])
    t.kid([(0, [2.2, 0, -13.8], 120)], [(0, "Cheer")])
    t.cam((0, [3.8, 1.6, -18.4], [6.4, 1.1, -16.0]), (5.0, [3.4, 1.8, -18.8], [5.5, 1.0, -15.5]))
    t.sound((1.2, "voice_teacher_angry"), (2.6, "voice_kid_giggle", 0.7), (3.8, "level_complete", 0.8))
    T[10] = t.complete(5)

    # Level 6: the bed on fire.
    T[31] = arrival(31, 11, [-14.6, 0, -6.0], [-13.2, 0, -0.4], 20, [-15.0, 2.0, -9.0], [-14.2, 1.7, 2.5])
    t = Timeline(11, 7.0).begin()
    t.actor("TeacherActor", [(0, [3.6, 0, 6.4], 180)], [(0, "Idle")])
    t.cam((0, [6.0, 2.1, 2.2], [10.6, 0.6, 5.0]), (3.5, [7.4, 1.6, 2.6], [10.6, 0.6, 5.0]),
          (3.51, [-9.0, 1.6, 4.5], [-11.6, 0.95, 5.0]), (7.0, [-9.8, 1.4, 5.0], [-11.6, 0.95, 5.0]))
    T[11] = t.back_to_play()

    t = Timeline(32, 4.0).begin()
    t.kid([(0, [9.0, 0, 3.7], 70)], [(0, "Work")])
    t.show(SET + "BedFire", 1.2, post="active")
    t.cam((0, [7.0, 1.5, 2.0], [10.0, 0.6, 4.6]), (4.0, [6.6, 1.8, 1.8], [10.2, 0.8, 5.0]))
    t.sound((1.0, "fire_whoosh"))
    T[32] = t.back_to_play()

    t = Timeline(33, 5.0).begin()
    t.actor("TeacherActor", [(0, [6.0, 0, 0.3], 0), (1.6, [7.4, 0, 3.2], 60), (5.0, [7.4, 0, 3.2], 70)],
            [(0, "Run"), (1.6, "Scream")])
    t.cam((0, [9.0, 1.6, 7.4], [6.8, 1.0, 2.0]), (5.0, [8.8, 1.7, 7.0], [8.4, 0.8, 4.0]))
    t.sound((1.6, "voice_teacher_scream"), (2.5, "fire_whoosh", 0.6))
    T[33] = t.chain(12)

    t = Timeline(12, 5.0).begin()
    t.actor("TeacherActor", [(0, [7.4, 0, 3.2], 70)], [(0, "Spray"), (3.0, "Frightened")])
    t.show(SET + "Foam", 0.4, 3.0)
    t.show(SET + "BedFire", 0, 2.0, post="inactive")
    t.show(SET + "BedSmoke", 1.5, post="active")
    t.kid([(0, [10.4, 0, 9.4], 180)], [(0, "Laugh")])
    t.cam((0, [6.0, 1.8, 1.6], [9.8, 0.7, 4.8]), (5.0, [5.6, 2.0, 1.4], [9.4, 0.8, 4.8]))
    t.sound((0.4, "spray_hiss"), (3.0, "voice_teacher_ouch"), (3.8, "level_complete", 0.8))
    T[12] = t.complete(6)

    # Level 7: the bath tub.
    T[34] = arrival(34, 13, [-10.0, 0, -17.0], [-7.0, 0, -10.6], 25, [-11.5, 2.0, -19.5], [-9.2, 1.7, -12.6])
    t = Timeline(13, 7.0).begin()
    t.actor("TeacherActor", [(0, [-0.2, 0, 4.2], 0)], [(0, "Idle")])
    t.cam((0, [0.8, 1.9, 3.0], [-1.4, 0.5, 7.4]), (3.5, [0.0, 1.6, 4.8], [-1.4, 0.5, 7.4]),
          (3.51, [0.4, 1.6, -4.0], [2.4, 0.8, -7.4]), (7.0, [1.4, 1.5, -5.6], [2.4, 0.8, -7.4]))
    t.sound((1.0, "voice_teacher_talk", 0.7))
    T[13] = t.back_to_play()

    t = Timeline(35, 4.0).begin()
    t.show(SET + "TubSparks", 0.8, post="active")
    t.cam((0, [0.2, 1.7, 5.0], [-1.4, 0.5, 7.4]), (4.0, [0.4, 1.5, 5.6], [-1.4, 0.5, 7.4]))
    t.sound((0.8, "electric_zap"), (2.4, "electric_zap", 0.6))
    T[35] = t.back_to_play()

    t = Timeline(36, 5.0).begin()
    t.actor("TeacherActor", [(0, [-1.4, 0, 6.45], 0)], [(0, "Shock")])
    t.show(SET + "ShockSparks", 0, 2.2)
    t.cam((0, [0.6, 1.6, 4.0], [-1.4, 1.0, 6.6]), (5.0, [0.9, 1.8, 3.7], [-1.4, 0.6, 6.4]))
    t.sound((0, "electric_zap"), (0.6, "voice_teacher_scream"), (2.2, "fall_thud"))
    T[36] = t.chain(14)

    t = Timeline(14, 5.0).begin()
    t.actor("TeacherActor", [(0, [-1.4, 0, 6.45], 0)], [(0, "Lie")])
    t.show(SET + "HairSmoke", 0)
    t.kid([(0, [-1.0, 0, 2.2], 0)], [(0, "Laugh")])
    t.cam((0, [1.2, 2.2, 4.4], [-1.4, 0.3, 6.0]), (5.0, [0.8, 2.6, 3.8], [-1.2, 0.3, 6.0]))
    t.sound((0.5, "voice_teacher_ouch"), (1.6, "voice_kid_giggle", 0.7), (3.6, "level_complete", 0.8))
    T[14] = t.complete(7)

    # Level 8: the key, the study and the doll.
    T[37] = arrival(37, 15, [-13.8, 0, 18.6], [-9.6, 0, 10.2], 155, [-12.0, 2.4, 6.8], [-11.8, 1.8, 12.0])
    t = Timeline(15, 8.0).begin()
    t.actor("TeacherActor", [(0, [-3.0, 0, 0.3], 90), (4.0, [0.2, 0, 0.3], 90)], [(0, "Walk")])
    t.cam((0, [4.0, 1.7, 0.6], [1.0, 1.0, -1.5]), (4.0, [3.0, 1.5, 0.4], [1.0, 1.0, -1.5]),
          (4.01, [1.8, 1.6, -4.0], [-1.88, 1.2, -2.9]), (8.0, [1.0, 1.5, -4.4], [-1.88, 1.2, -2.9]))
    t.sound((1.0, "door_locked"), (4.5, "voice_teacher_hmm", 0.7))
    T[15] = t.back_to_play()

    t = Timeline(16, 6.0).begin()
    t.actor("TeacherActor", [(0, [-4.0, 0, -2.0], 180), (2.2, [-9.4, 0, -5.6], 215), (3.0, [-9.4, 0, -5.6], 215),
                             (6.0, [-5.0, 0, -2.4], 45)], [(0, "Walk"), (2.2, "Scream"), (3.4, "Run")])
    t.show(SET + "DollOnChair", 0)
    t.cam((0, [-6.0, 1.8, -7.2], [-9.8, 0.9, -6.0]), (6.0, [-6.6, 1.6, -7.4], [-6.0, 1.0, -3.0]))
    t.sound((2.2, "voice_teacher_scream"), (4.0, "voice_kid_giggle", 0.7), (5.0, "level_complete", 0.8))
    T[16] = t.complete(8)

    # Level 9: the spear.
    T[38] = arrival(38, 17, [14.2, 0, -9.6], [13.6, 0, -1.0], -5, [15.4, 2.2, -12.0], [15.2, 1.8, -2.2])
    t = Timeline(17, 8.0).begin()
    t.actor("TeacherActor", [(0, [-7.0, 0.12, -9.0], 180)], [(0, "Angry")])
    t.actor("SellerActor", [(0, [-7.0, 0, -11.2], 0)], [(0, "Talk")])
    t.cam((0, [-4.4, 1.7, -12.6], [-7.0, 1.2, -10.0]), (4.0, [-5.2, 1.5, -13.2], [-7.0, 1.2, -10.0]),
          (4.01, [1.6, 1.7, -4.2], [-1.88, 1.4, -2.9]), (8.0, [0.6, 1.5, -4.2], [-1.88, 1.4, -2.9]))
    t.sound((0.4, "voice_teacher_angry"), (2.2, "voice_seller_talk"))
    T[17] = t.back_to_play()

    t = Timeline(18, 6.0).begin()
    t.show(SET + "Poof", 0, 2.5)
    t.actor("SellerActor", [(0, [-7.0, 0, -11.2], 0)], [(0, "Frightened"), (3.0, "Idle")])
    t.kid([(0, [-5.0, 0.12, -8.6], 220)], [(0, "Cheer")])
    t.cam((0, [-3.8, 1.6, -12.8], [-7.0, 0.9, -9.6]), (6.0, [-4.6, 2.2, -14.0], [-6.4, 0.9, -9.6]))
    t.sound((0, "poof"), (1.5, "voice_seller_talk"), (2.8, "voice_kid_giggle"), (4.2, "level_complete", 0.8))
    T[18] = t.complete(9)

    # Level 10: the party, against the clock.
    T[39] = arrival(39, 19, [13.8, 0, 12.0], [13.0, 0, 1.8], 200, [11.2, 2.4, 15.5], [11.0, 1.8, 4.0])
    t = Timeline(19, 8.0).begin()
    t.actor("TeacherActor", [(0, [-7.6, 0, 5.6], 180)], [(0, "Idle")])
    t.cam((0, [-5.4, 1.6, 2.6], [-7.6, 0.9, 4.6]), (3.0, [-6.2, 1.4, 3.0], [-7.6, 0.9, 4.6]),
          (3.01, [-6.4, 1.8, -3.0], [-10.6, 0.7, -6.6]), (8.0, [-7.4, 1.6, -3.6], [-10.6, 0.7, -6.6]))
    t.sound((0.8, "voice_teacher_talk", 0.8))
    T[19] = t.back_to_play()

    t = Timeline(20, 8.0).begin()
    t.actor("TeacherActor", [(0, [-6.6, 0, -3.0], 215), (2.4, [-10.45, 0, -6.45], 35), (8.0, [-10.45, 0, -6.45], 35)],
            [(0, "Walk"), (2.4, "Sit"), (3.0, "Frightened"), (4.4, "SitLaugh")])
    t.show(SET + "PartyBalloons", 0)
    t.show(SET + "Confetti", 3.0)
    t.kid([(0, [-6.4, 0, -6.8], 290)], [(0, "Idle"), (3.2, "Cheer")])
    t.actor("BoyfriendActor", [(0, [-4.2, 0, -3.0], 240)], [(0, "Idle"), (4.4, "Cheer")])
    t.cam((0, [-6.0, 1.7, -4.8], [-10.0, 0.9, -6.2]), (8.0, [-6.6, 1.9, -3.8], [-10.0, 0.9, -6.2]))
    t.sound((3.0, "balloon_pop"), (3.2, "balloon_pop", 0.7), (3.5, "balloon_pop", 0.8), (4.4, "voice_teacher_laugh"),
            (5.0, "voice_kid_giggle"), (6.0, "level_complete", 0.8))
    T[20] = t.complete(10)
    return T


# ---- The rig ----------------------------------------------------------------------------------

def fx_cluster(name, mat, center, spots, size, active=False):
    return node(name, position=center, active=active,
                children=[part("P%d" % (i + 1), "sphere", mat, p, [size * (1 - 0.1 * (i % 3))] * 3) for i, p in enumerate(spots)])


def set_pieces():
    ring = [[math.cos(a) * 0.5, 0.05 + 0.1 * (i % 3), math.sin(a) * 0.5] for i, a in enumerate(x * 0.7 for x in range(9))]
    bed = [[(i % 4 - 1.5) * 0.35, 0.1 + 0.12 * (i % 3), (i // 4 - 1) * 0.5] for i in range(12)]
    rats = [instance(CHAR_PREFABS + "rat_actor.json", name="Rat%d" % (i + 1), position=p, rotation=[0, y, 0])
            for i, (p, y) in enumerate([([10.2, 0.6, 4.6], 40), ([10.9, 0.6, 5.5], 200), ([10.4, 0.6, 5.9], 300)])]
    pieces = [
        node("BrokenLock", active=False, position=[8.9, 0, 13.4], children=[
            part("Body", "box", "door_handle", [0.1, 0.03, 0.0], [0.08, 0.05, 0.1], [0, 30, 80]),
            part("Shackle", "cylinder", "metal", [-0.12, 0.02, 0.08], [0.05, 0.06, 0.02], [80, 0, 0])]),
        node("CakeFirecracker", active=False, position=[-7.6, 1.02, 4.6], children=[
            part("Tube", "cylinder", "fabric_red", [0, 0.06, 0], [0.05, 0.14, 0.05]),
            part("Spark", "sphere", "spark", [0, 0.16, 0], [0.05, 0.05, 0.05])]),
        fx_cluster("Flash", "flame_core", [-7.6, 1.0, 4.6], [[0, 0, 0], [0.2, 0.1, 0], [-0.2, 0.05, 0.1]], 0.7),
        node("CakeRuined", active=False, position=[-7.6, 0.77, 4.6], children=[
            part("Plate", "cylinder", "ceramic", [0, 0.01, 0], [0.42, 0.02, 0.42]),
            part("Heap", "sphere", "cake_sponge", [0.02, 0.04, 0], [0.34, 0.08, 0.3]),
            part("Cream1", "sphere", "cake_frosting", [0.3, 0.0, 0.2], [0.18, 0.02, 0.14]),
            part("Cream2", "sphere", "cake_frosting", [-0.4, 0.0, -0.1], [0.22, 0.02, 0.16]),
            part("Cream3", "sphere", "cake_frosting", [0.1, -0.76, 0.7], [0.4, 0.02, 0.3]),
            part("Cream4", "sphere", "cake_frosting", [-0.3, 0.3, 0.48], [0.16, 0.12, 0.02]),
            part("Cherry", "sphere", "flower_red", [0.5, -0.75, -0.6], [0.05, 0.05, 0.05])]),
        node("RatsOnBed", active=False, children=rats),
        fx_cluster("BedFire", "fire", [10.4, 0.6, 5.0], bed, 0.34),
        fx_cluster("BedSmoke", "smoke", [10.4, 1.2, 5.0], [[0, 0, 0], [0.4, 0.3, 0.2], [-0.3, 0.5, -0.2], [0.1, 0.8, 0.1]], 0.7),
        fx_cluster("Foam", "ceramic", [10.0, 0.7, 4.8], bed[::2], 0.3),
        fx_cluster("TubSparks", "spark", [-1.4, 0.55, 7.48], ring, 0.12),
        fx_cluster("ShockSparks", "spark", [-1.4, 1.0, 6.45], [[0.3, 0, 0], [-0.3, 0.3, 0], [0, 0.6, 0.2], [0.2, -0.3, -0.1],
                                                             [-0.2, 0.8, -0.2], [0.1, 0.2, 0.3]], 0.12),
        fx_cluster("HairSmoke", "smoke", [-1.4, 0.4, 5.6], [[0, 0, 0], [0.1, 0.25, 0], [-0.05, 0.5, 0.05]], 0.3),
        fx_cluster("Poof", "smoke", [-7.0, 0.8, -9.0], [[0, 0, 0], [0.4, 0.3, 0], [-0.4, 0.4, 0.1], [0, 0.9, 0], [0.2, 0.5, -0.3]], 0.9),
        node("DollOnChair", active=False, position=[-10.5, 0.47, -6.5], rotation=[0, 35, 0], children=[
            part("Body", "capsule", "fabric_red", [0, 0.12, 0], [0.1, 0.18, 0.08]),
            part("Head", "sphere", "skin_light", [0, 0.26, 0], [0.1, 0.1, 0.1]),
            part("Hair", "sphere", "hair_dark", [0, 0.29, -0.01], [0.11, 0.08, 0.11])]),
        node("PartyBalloons", active=False, children=[
            part("Balloon%d" % (i + 1), "sphere", ("balloon_red", "balloon_blue", "balloon_yellow")[i % 3],
                 [-11.0 + (i % 5) * 1.7, 2.3 + 0.3 * (i % 2), -7.3 + (i // 5) * 2.6], [0.4, 0.48, 0.4]) for i in range(10)]),
        node("Confetti", active=False, children=[
            part("Bit%d" % (i + 1), "box", ("confetti_pink", "confetti_blue")[i % 2],
                 [-10.4 + ((i * 7) % 11) * 0.18, 0.7 + ((i * 5) % 9) * 0.2, -6.4 + ((i * 3) % 7) * 0.16], [0.05, 0.005, 0.05],
                 [i * 23 % 90, i * 41 % 180, 0]) for i in range(24)]),
    ]
    return node("SetPieces", children=pieces)


def rig():
    actors = []
    for who in ("teacher", "seller", "boyfriend", "boy", "girl"):
        actors.append(instance(CHAR_PREFABS + who + "_actor.json", name=who.capitalize() + "Actor", active=False,
                               position=OFFSTAGE))
    actors.append(instance(CHAR_PREFABS + "cat_actor.json", name="CatActor", active=False, position=OFFSTAGE))
    camera = node("CutsceneCamera", active=False, position=[0, 3, -6],
                  components=[{"type": "Camera", "fov": 55, "depth": 1}, {"type": "AudioSource", "playOnAwake": False}])
    return node("Cutscenes", children=[camera, node("Actors", children=actors), set_pieces()])


def generate(out):
    from .levels import first_lines
    T = build()
    # A level's opening ends by typing its first line (the player has the controls again).
    for index, line in first_lines().items():
        T[index].signal(T[index].duration, "/DialogueManager", "DialogueManager", "LoadDialogue", line)
    missing = [i for i in range(len(NAMES)) if i not in T]
    if missing:
        raise SystemExit("cutscenes without a timeline: %s" % missing)
    for i, t in sorted(T.items()):
        out.json("content/" + file_of(i), t.doc())
    out.json("content/" + RIG, prefab_doc(rig()))


def registry():
    """The registry's list, in the cutscene table's order."""
    return [file_of(i) for i in range(len(NAMES))]
