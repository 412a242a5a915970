"""Poses and motions for the rigs, written as animator-state transform curves.

A motion is a dict: joint name -> {"rot": {axis: keys}, "pos": {...}, "scale": {...}}, keys
being [[time, value], ...]. `full_pose` fills every joint of a rig so a base-layer state
leaves no joint bent from the state before it.
"""

from .rig import HUMAN_JOINTS, ANIMAL_JOINTS

AXES = ("x", "y", "z")


def const(v):
    return [[0, round(v, 3)]]


def keys(*pairs):
    return [[round(t, 3), round(v, 3)] for t, v in pairs]


def loop(period, values):
    """Evenly spaced values over one period, closing on the first."""
    n = len(values)
    return [[round(period * i / n, 3), round(v, 3)] for i, v in enumerate(values)] + [[round(period, 3), round(values[0], 3)]]


def shifted(period, values, half=True):
    """The same cycle half a period later (the other leg, the other arm)."""
    n = len(values)
    k = n // 2 if half else 0
    return loop(period, values[k:] + values[:k])


def pose(**joints):
    """A still pose: joint -> (x, y, z) rotation; "RigY" lifts or lowers the whole body."""
    m = {}
    for j, v in joints.items():
        if j == "RigY":
            m.setdefault("Rig", {}).setdefault("pos", {})["y"] = const(v)
            continue
        if j == "RigZ":
            m.setdefault("Rig", {}).setdefault("pos", {})["z"] = const(v)
            continue
        m.setdefault(j, {})["rot"] = {a: const(c) for a, c in zip(AXES, v)}
    return m


def merge(*motions):
    out = {}
    for m in motions:
        for j, groups in m.items():
            dst = out.setdefault(j, {})
            for g, chans in groups.items():
                dst.setdefault(g, {}).update(chans)
    return out


def full_pose(m, joints, scale=False):
    """Every joint keyed: what the motion leaves out stands at rest."""
    out = merge(m)
    for j in joints:
        rot = out.setdefault(j, {}).setdefault("rot", {})
        for a in AXES:
            rot.setdefault(a, const(0))
    rig = out.setdefault("Rig", {})
    pos = rig.setdefault("pos", {})
    for a in AXES:
        pos.setdefault(a, const(0))
    if scale:
        sc = rig.setdefault("scale", {})
        for a in AXES:
            sc.setdefault(a, const(1))
    return out


def transforms(m, joints):
    out = []
    for j in joints:
        if j not in m:
            continue
        t = {"path": joints[j]}
        groups = {"pos": "position", "rot": "rotation", "scale": "scale"}
        for g, name in groups.items():
            if g in m[j]:
                t[name] = {a: m[j][g][a] for a in AXES if a in m[j][g]}
        out.append(t)
    return out


# ---- People -----------------------------------------------------------------------------------

REST = pose(ShoulderL=(0, 0, -5), ShoulderR=(0, 0, 5), ElbowL=(-8, 0, 0), ElbowR=(-8, 0, 0))


def idle(period=3.0):
    return merge(REST, {
        "Spine": {"rot": {"x": loop(period, [0, 2])}},
        "ShoulderL": {"rot": {"z": loop(period, [-5, -7])}},
        "ShoulderR": {"rot": {"z": loop(period, [5, 7])}},
        "Neck": {"rot": {"y": loop(period * 2, [0, 6, 0, -6])}},
    })


def walk(period=1.0, swing=1.0):
    s = swing
    hip = [-22 * s, -8 * s, 10 * s, 20 * s, 8 * s, -12 * s]
    knee = [6, 4, 6, 30, 55, 25]
    arm = [18 * s, 8 * s, -8 * s, -18 * s, -8 * s, 8 * s]
    return merge(REST, {
        "HipL": {"rot": {"x": loop(period, hip)}},
        "HipR": {"rot": {"x": shifted(period, hip)}},
        "KneeL": {"rot": {"x": loop(period, knee)}},
        "KneeR": {"rot": {"x": shifted(period, knee)}},
        "AnkleL": {"rot": {"x": loop(period, [-8, 0, 8, 15, -5, -10])}},
        "AnkleR": {"rot": {"x": shifted(period, [-8, 0, 8, 15, -5, -10])}},
        "ShoulderL": {"rot": {"x": loop(period, arm)}},
        "ShoulderR": {"rot": {"x": shifted(period, arm)}},
        "ElbowL": {"rot": {"x": const(-18)}},
        "ElbowR": {"rot": {"x": const(-18)}},
        "Spine": {"rot": {"y": loop(period, [-4, 0, 4, 0]), "x": const(3)}},
        "Rig": {"pos": {"y": loop(period / 2, [0, 0.025])}},
    })


def run(period=0.6):
    hip = [-45, -20, 15, 35, 10, -30]
    knee = [25, 15, 20, 70, 100, 60]
    arm = [45, 20, -20, -45, -20, 20]
    return merge(REST, {
        "HipL": {"rot": {"x": loop(period, hip)}},
        "HipR": {"rot": {"x": shifted(period, hip)}},
        "KneeL": {"rot": {"x": loop(period, knee)}},
        "KneeR": {"rot": {"x": shifted(period, knee)}},
        "AnkleL": {"rot": {"x": loop(period, [-10, 5, 15, 20, -10, -15])}},
        "AnkleR": {"rot": {"x": shifted(period, [-10, 5, 15, 20, -10, -15])}},
        "ShoulderL": {"rot": {"x": loop(period, arm)}},
        "ShoulderR": {"rot": {"x": shifted(period, arm)}},
        "ElbowL": {"rot": {"x": const(-85)}},
        "ElbowR": {"rot": {"x": const(-85)}},
        "Spine": {"rot": {"x": const(12), "y": loop(period, [-6, 0, 6, 0])}},
        "Rig": {"pos": {"y": loop(period / 2, [0, 0.06])}},
    })


def sneak(period=1.4):
    m = walk(period, 0.7)
    return merge(m, pose(Spine=(18, 0, 0), Neck=(-12, 0, 0), RigY=-0.06), {
        "KneeL": {"rot": {"x": loop(period, [25, 20, 25, 45, 60, 40])}},
        "KneeR": {"rot": {"x": shifted(period, [25, 20, 25, 45, 60, 40])}},
        "ShoulderL": {"rot": {"x": const(-30), "z": const(-15)}},
        "ShoulderR": {"rot": {"x": const(-30), "z": const(15)}},
        "ElbowL": {"rot": {"x": const(-70)}},
        "ElbowR": {"rot": {"x": const(-70)}},
    })


def reading():
    return merge(pose(ShoulderL=(-45, 0, 12), ShoulderR=(-45, 0, -12), ElbowL=(-65, 0, 0), ElbowR=(-65, 0, 0), Neck=(18, 0, 0)),
                 {"Neck": {"rot": {"y": loop(4.0, [-8, 8])}}})


def angry_talk(period=0.8):
    return merge(pose(ShoulderL=(-20, 0, -35), ElbowL=(-100, 0, 0), Spine=(5, 0, 0)), {
        "ShoulderR": {"rot": {"x": loop(period, [-70, -95]), "y": const(0), "z": const(10)}},
        "ElbowR": {"rot": {"x": loop(period, [-30, -60])}},
        "Neck": {"rot": {"y": loop(period * 2, [-12, 12]), "x": loop(period, [0, 8])}},
    })


def talk(period=1.6):
    return merge(REST, {
        "ShoulderR": {"rot": {"x": loop(period, [-25, -45, -30]), "z": const(15)}},
        "ElbowR": {"rot": {"x": loop(period, [-60, -80, -50])}},
        "ShoulderL": {"rot": {"x": loop(period, [-10, -20]), "z": const(-10)}},
        "ElbowL": {"rot": {"x": const(-40)}},
        "Neck": {"rot": {"x": loop(period, [0, 6]), "y": loop(period * 2, [-6, 6])}},
    })


def laugh(period=0.4):
    return merge(pose(ShoulderL=(-30, 0, 10), ShoulderR=(-30, 0, -10), ElbowL=(-100, 0, 0), ElbowR=(-100, 0, 0)), {
        "Spine": {"rot": {"x": loop(period, [-8, 6])}},
        "Neck": {"rot": {"x": loop(period, [-22, -6])}},
        "Rig": {"pos": {"y": loop(period, [0, 0.02])}},
    })


def investigate(period=2.4):
    return merge(pose(ShoulderR=(-125, 0, 25), ElbowR=(-95, 0, 0), ShoulderL=(0, 0, -25), ElbowL=(-95, 0, 0), Spine=(12, 0, 0)), {
        "Neck": {"rot": {"y": loop(period, [-28, 0, 28, 0]), "x": const(-5)}},
        "Spine": {"rot": {"y": loop(period, [-8, 0, 8, 0])}},
    })


def scream(period=0.3):
    return merge(pose(ShoulderL=(-160, 0, -25), ShoulderR=(-160, 0, 25), ElbowL=(-20, 0, 0), ElbowR=(-20, 0, 0), Spine=(-10, 0, 0)), {
        "Neck": {"rot": {"x": const(-25), "y": loop(period, [-5, 5])}},
    })


def frightened(period=0.25):
    return merge(pose(Spine=(22, 0, 0), ShoulderL=(-70, 30, -10), ShoulderR=(-70, -30, 10), ElbowL=(-115, 0, 0),
                      ElbowR=(-115, 0, 0), HipL=(-20, 0, 0), HipR=(-20, 0, 0), KneeL=(35, 0, 0), KneeR=(35, 0, 0),
                      AnkleL=(-15, 0, 0), AnkleR=(-15, 0, 0), Neck=(15, 0, 0), RigY=-0.06), {
        "Rig": {"rot": {"z": loop(period, [-1.5, 1.5]), "x": const(0), "y": const(0)}},
    })


def pick(length=1.0):
    d = length
    return merge(REST, {
        "Spine": {"rot": {"x": keys((0, 0), (0.4 * d, 55), (0.6 * d, 55), (d, 0))}},
        "HipL": {"rot": {"x": keys((0, 0), (0.4 * d, -30), (0.6 * d, -30), (d, 0))}},
        "HipR": {"rot": {"x": keys((0, 0), (0.4 * d, -30), (0.6 * d, -30), (d, 0))}},
        "KneeL": {"rot": {"x": keys((0, 0), (0.4 * d, 45), (0.6 * d, 45), (d, 0))}},
        "KneeR": {"rot": {"x": keys((0, 0), (0.4 * d, 45), (0.6 * d, 45), (d, 0))}},
        "ShoulderR": {"rot": {"x": keys((0, 0), (0.4 * d, -55), (0.6 * d, -55), (d, -20)), "z": const(5)}},
        "ElbowR": {"rot": {"x": keys((0, -8), (0.4 * d, -10), (0.6 * d, -10), (d, -60))}},
        "Rig": {"pos": {"y": keys((0, 0), (0.4 * d, -0.12), (0.6 * d, -0.12), (d, 0))}},
    })


def reach_down():
    """Held while a pick is under way (the pick booleans stay set until the item is in hand)."""
    return pose(Spine=(50, 0, 0), HipL=(-30, 0, 0), HipR=(-30, 0, 0), KneeL=(45, 0, 0), KneeR=(45, 0, 0), AnkleL=(-10, 0, 0),
                AnkleR=(-10, 0, 0), ShoulderR=(-60, 0, 5), ElbowR=(-10, 0, 0), ShoulderL=(-20, 0, -10), ElbowL=(-30, 0, 0),
                RigY=-0.1)


def put_in_bag():
    return pose(ShoulderR=(30, 0, 25), ElbowR=(-70, 0, 0), Spine=(0, 25, 0), Neck=(10, 20, 0), ShoulderL=(0, 0, -5),
                ElbowL=(-8, 0, 0))


def spray(period=0.5):
    return merge(pose(ShoulderR=(-88, 0, 0), ElbowR=(-5, 0, 0), ShoulderL=(0, 0, -8), ElbowL=(-10, 0, 0)), {
        "ShoulderR": {"rot": {"y": loop(period, [-8, 8])}},
    })


def put_object_up(length=1.0):
    d = length
    return merge(REST, {
        "ShoulderR": {"rot": {"x": keys((0, 0), (0.4 * d, -150), (0.7 * d, -150), (d, 0)), "z": const(8)}},
        "ShoulderL": {"rot": {"x": keys((0, 0), (0.4 * d, -140), (0.7 * d, -140), (d, 0)), "z": const(-8)}},
        "ElbowR": {"rot": {"x": keys((0, -8), (0.4 * d, -15), (0.7 * d, -15), (d, -8))}},
        "ElbowL": {"rot": {"x": keys((0, -8), (0.4 * d, -15), (0.7 * d, -15), (d, -8))}},
        "AnkleL": {"rot": {"x": keys((0, 0), (0.4 * d, 25), (0.7 * d, 25), (d, 0))}},
        "AnkleR": {"rot": {"x": keys((0, 0), (0.4 * d, 25), (0.7 * d, 25), (d, 0))}},
        "Rig": {"pos": {"y": keys((0, 0), (0.4 * d, 0.05), (0.7 * d, 0.05), (d, 0))}},
    })


def kneel_work(period=0.5):
    """Kneeling at a wheel, turning a wrench."""
    return merge(pose(HipL=(-80, 0, 0), KneeL=(80, 0, 0), HipR=(10, 0, 0), KneeR=(95, 0, 0), AnkleR=(40, 0, 0), Spine=(25, 0, 0),
                      Neck=(15, 0, 0), RigY=-0.3, ShoulderL=(-50, 0, -10), ElbowL=(-40, 0, 0)), {
        "ShoulderR": {"rot": {"x": loop(period, [-60, -80]), "z": const(10)}},
        "ElbowR": {"rot": {"x": loop(period, [-40, -70])}},
        "Spine": {"rot": {"y": loop(period, [-6, 6])}},
    })


def pour(period=0.8):
    """Kneeling beside the treadmill, pouring oil."""
    return merge(pose(HipL=(-80, 0, 0), KneeL=(80, 0, 0), HipR=(10, 0, 0), KneeR=(95, 0, 0), AnkleR=(40, 0, 0), Spine=(30, 0, 0),
                      Neck=(20, 0, 0), RigY=-0.3, ShoulderL=(-30, 0, -10), ElbowL=(-30, 0, 0), ElbowR=(-40, 0, 0)), {
        "ShoulderR": {"rot": {"x": const(-70), "z": loop(period, [10, -15])}},
    })


def push_pose(period=0.9):
    hip = [-25, -10, 10, 15, 0, -15]
    knee = [20, 15, 20, 40, 50, 30]
    return merge(pose(Spine=(28, 0, 0), ShoulderL=(-80, 0, 10), ShoulderR=(-80, 0, -10), ElbowL=(-25, 0, 0), ElbowR=(-25, 0, 0),
                      Neck=(-15, 0, 0)), {
        "HipL": {"rot": {"x": loop(period, hip)}},
        "HipR": {"rot": {"x": shifted(period, hip)}},
        "KneeL": {"rot": {"x": loop(period, knee)}},
        "KneeR": {"rot": {"x": shifted(period, knee)}},
        "Rig": {"pos": {"y": loop(period / 2, [-0.04, -0.02])}},
    })


def throw(length=0.8):
    d = length
    return merge(REST, {
        "ShoulderR": {"rot": {"x": keys((0, -20), (0.35 * d, -160), (0.55 * d, -60), (d, 0)), "z": const(10)}},
        "ElbowR": {"rot": {"x": keys((0, -20), (0.35 * d, -90), (0.55 * d, -10), (d, -8))}},
        "Spine": {"rot": {"y": keys((0, 0), (0.35 * d, -25), (0.55 * d, 20), (d, 0)), "x": keys((0, 0), (0.55 * d, 15), (d, 0))}},
        "ShoulderL": {"rot": {"x": keys((0, 0), (0.35 * d, -60), (d, 0)), "z": const(-10)}},
    })


def fall_back(length=0.8, vanish_at=None, total=None):
    """Tips over backwards and lies on her back; with `vanish_at` the body shrinks away then
    (her death: the effect takes her place)."""
    d = length
    m = merge(REST, {
        "Rig": {"rot": {"x": keys((0, 0), (0.3 * d, -20), (d, -88)), "y": const(0), "z": const(0)},
                "pos": {"y": keys((0, 0), (d, 0.12)), "z": keys((0, 0), (d, -0.2))}},
        "ShoulderL": {"rot": {"x": keys((0, 0), (d, -100)), "z": keys((0, -5), (d, -40))}},
        "ShoulderR": {"rot": {"x": keys((0, 0), (d, -100)), "z": keys((0, 5), (d, 40))}},
        "HipL": {"rot": {"x": keys((0, 0), (0.5 * d, -40), (d, -10))}},
        "HipR": {"rot": {"x": keys((0, 0), (0.5 * d, -20), (d, -5))}},
        "KneeL": {"rot": {"x": keys((0, 0), (0.5 * d, 40), (d, 10))}},
        "Neck": {"rot": {"x": keys((0, 0), (0.4 * d, 25), (d, -10))}},
    })
    if vanish_at is not None:
        m["Rig"]["scale"] = {a: keys((0, 1), (vanish_at - 0.15, 1), (vanish_at, 0.01)) for a in AXES}
    return m


def shock(length=3.0, collapse_at=2.0, vanish_at=2.95):
    jitter = [[round(i * 0.05, 3), (6 if i % 2 else -6)] for i in range(int(collapse_at / 0.05) + 1)]
    m = merge(pose(ShoulderL=(-10, 0, -80), ShoulderR=(-10, 0, 80), ElbowL=(0, 0, 0), ElbowR=(0, 0, 0), Neck=(-20, 0, 0)), {
        "Rig": {"rot": {"z": jitter + [[collapse_at + 0.3, 0]], "x": keys((0, 0), (collapse_at, 0), (collapse_at + 0.5, 85)),
                        "y": const(0)},
                "pos": {"y": keys((0, 0.03), (collapse_at, 0.03), (collapse_at + 0.5, 0.12))}},
        "HipL": {"rot": {"z": const(-8)}},
        "HipR": {"rot": {"z": const(8)}},
    })
    if vanish_at:
        m["Rig"]["scale"] = {a: keys((0, 1), (vanish_at - 0.15, 1), (vanish_at, 0.01)) for a in AXES}
    return m


def sit(back=0.0):
    """Seated on what stands behind the pivot; `back` more metres behind it for one whose pivot
    stands where he stands up, in front of his seat."""
    return pose(HipL=(-90, 0, 0), HipR=(-90, 0, 0), KneeL=(90, 0, 0), KneeR=(90, 0, 0), ShoulderL=(-30, 0, -5),
                ShoulderR=(-30, 0, 5), ElbowL=(-50, 0, 0), ElbowR=(-50, 0, 0), RigY=-0.44, RigZ=-0.1 - back)


def stand_up_wave(period=0.8):
    return merge(REST, {"ShoulderR": {"rot": {"x": const(-150), "z": loop(period, [20, 45])}}, "ElbowR": {"rot": {"x": const(-30)}}})


def hug():
    return pose(ShoulderL=(-75, 0, 25), ShoulderR=(-75, 0, -25), ElbowL=(-60, 40, 0), ElbowR=(-60, -40, 0))


def cheer(period=0.5):
    return merge(pose(ShoulderL=(-165, 0, -20), ShoulderR=(-165, 0, 20), ElbowL=(-15, 0, 0), ElbowR=(-15, 0, 0)), {
        "Rig": {"pos": {"y": loop(period, [0, 0.12])}},
        "KneeL": {"rot": {"x": loop(period, [25, 0])}},
        "KneeR": {"rot": {"x": loop(period, [25, 0])}},
        "HipL": {"rot": {"x": loop(period, [-20, 0])}},
        "HipR": {"rot": {"x": loop(period, [-20, 0])}},
    })


def lie():
    return merge(REST, pose(ShoulderL=(-100, 0, -40), ShoulderR=(-100, 0, 40), HipL=(-10, 0, 0), Neck=(-10, 0, 0)), {
        "Rig": {"rot": {"x": const(-88), "y": const(0), "z": const(0)}, "pos": {"y": const(0.12), "z": const(-0.2)}},
    })


def carry_front():
    return pose(ShoulderL=(-45, 0, 18), ShoulderR=(-45, 0, -18), ElbowL=(-55, 0, 0), ElbowR=(-55, 0, 0))


def carry_side():
    return pose(ShoulderR=(-25, 0, 6), ElbowR=(-75, 0, 0))


# Punishments, played by her and by the player's dummies together.
def punish_grab(length=0.5):
    return merge(REST, {"ShoulderR": {"rot": {"x": keys((0, 0), (length, -75)), "z": const(5)}},
                        "ElbowR": {"rot": {"x": keys((0, -8), (length, -20))}}, "Spine": {"rot": {"x": keys((0, 0), (length, 15))}}})


def spanking(period=0.45):
    return merge(pose(Spine=(20, 0, 0), ShoulderL=(-55, 0, 10), ElbowL=(-30, 0, 0)), {
        "ShoulderR": {"rot": {"x": loop(period, [-110, -30]), "z": const(12)}},
        "ElbowR": {"rot": {"x": loop(period, [-60, -10])}},
        "Neck": {"rot": {"x": const(20)}},
    })


def ear_pulling(period=0.6):
    return merge(pose(ShoulderL=(-20, 0, -40), ElbowL=(-100, 0, 0), Spine=(0, -10, 0)), {
        # The other hand wags a finger in front of her face, where it does not hide her head.
        "ShoulderR": {"rot": {"x": loop(period, [-70, -90]), "z": const(15)}},
        "ElbowR": {"rot": {"x": loop(period, [-70, -95])}},
        "Neck": {"rot": {"y": loop(period * 2, [-10, 10])}},
    })


def spanked(period=0.45):
    """The dummy bent over her knee, kicking."""
    return merge(pose(Spine=(75, 0, 0), Neck=(-30, 0, 0), ShoulderL=(-20, 0, -20), ShoulderR=(-20, 0, 20), ElbowL=(-30, 0, 0),
                      ElbowR=(-30, 0, 0), HipL=(-20, 0, 0), HipR=(-20, 0, 0), RigY=-0.05), {
        "KneeL": {"rot": {"x": loop(period, [20, 80])}},
        "KneeR": {"rot": {"x": shifted(period, [20, 80])}},
    })


def ear_pulled(period=0.3):
    """The dummy up on tiptoe, held by the ear, hands flapping."""
    return merge(pose(Neck=(0, 0, 25), Spine=(0, 0, 8), AnkleL=(35, 0, 0), AnkleR=(35, 0, 0), RigY=0.06), {
        "ShoulderL": {"rot": {"x": loop(period, [-60, -90]), "z": const(-40)}},
        "ShoulderR": {"rot": {"x": loop(period, [-90, -60]), "z": const(40)}},
        "ElbowL": {"rot": {"x": const(-60)}},
        "ElbowR": {"rot": {"x": const(-60)}},
    })


LIMP = {"ShoulderL": (-30, 0, -70), "ShoulderR": (-40, 0, 60), "ElbowL": (-40, 0, 0), "ElbowR": (-20, 0, 0), "HipL": (-30, 0, -15),
        "HipR": (-10, 0, 10), "KneeL": (40, 0, 0), "KneeR": (20, 0, 0), "Neck": (-20, 15, 0), "Spine": (10, 0, 8)}


# ---- Animals ----------------------------------------------------------------------------------


def animal_idle(period=2.0):
    return {"Tail": {"rot": {"x": const(-30), "y": loop(period, [-25, 25]), "z": const(0)}},
            "Neck": {"rot": {"x": loop(period * 2, [0, 8]), "y": loop(period * 3, [-10, 10]), "z": const(0)}}}


def animal_walk(period=0.6, swing=25):
    a = [-swing, swing]
    return merge(animal_idle(period * 2), {
        "LegFL": {"rot": {"x": loop(period, a)}},
        "LegBR": {"rot": {"x": loop(period, a)}},
        "LegFR": {"rot": {"x": shifted(period, a)}},
        "LegBL": {"rot": {"x": shifted(period, a)}},
        "Body": {"rot": {"z": loop(period, [-2, 2])}},
        "Rig": {"pos": {"y": loop(period / 2, [0, 0.01])}},
    })


def animal_run(period=0.36):
    a = [-45, 35]
    return merge(animal_idle(period), {
        "LegFL": {"rot": {"x": loop(period, a)}},
        "LegFR": {"rot": {"x": loop(period, a)}},
        "LegBL": {"rot": {"x": shifted(period, a)}},
        "LegBR": {"rot": {"x": shifted(period, a)}},
        "Body": {"rot": {"x": loop(period, [-8, 8])}},
        "Tail": {"rot": {"x": const(-10)}},
        "Rig": {"pos": {"y": loop(period, [0, 0.04])}},
    })


def animal_pounce(length=0.8):
    d = length
    return {
        "Body": {"rot": {"x": keys((0, 0), (0.3 * d, 15), (0.6 * d, -25), (d, 0))}},
        "Rig": {"pos": {"y": keys((0, 0), (0.3 * d, -0.03), (0.6 * d, 0.35), (d, 0)),
                        "z": keys((0, 0), (0.6 * d, 0.3), (d, 0.5))}},
        "LegFL": {"rot": {"x": keys((0, 0), (0.6 * d, -80), (d, 0))}},
        "LegFR": {"rot": {"x": keys((0, 0), (0.6 * d, -80), (d, 0))}},
        "LegBL": {"rot": {"x": keys((0, 0), (0.6 * d, 60), (d, 0))}},
        "LegBR": {"rot": {"x": keys((0, 0), (0.6 * d, 60), (d, 0))}},
        "Tail": {"rot": {"x": const(-60)}},
    }


def animal_hiss(period=0.2):
    return {"Body": {"rot": {"x": const(-6)}}, "Tail": {"rot": {"x": const(-80), "y": loop(period, [-5, 5])}},
            "Neck": {"rot": {"x": const(-15), "y": const(0)}}, "Rig": {"pos": {"y": const(0.03)}}}


def human_state(m, scale=False):
    return transforms(full_pose(m, HUMAN_JOINTS, scale), HUMAN_JOINTS)


def animal_state(m):
    return transforms(full_pose(m, ANIMAL_JOINTS), ANIMAL_JOINTS)


def arms_only(m):
    """An upper layer's curves: the arms alone, over whatever the base layer plays."""
    arms = {j: HUMAN_JOINTS[j] for j in ("ShoulderL", "ElbowL", "ShoulderR", "ElbowR")}
    return transforms(full_pose({k: v for k, v in m.items() if k in arms}, {}), arms) if m else []
