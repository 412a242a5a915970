"""Level 9, the spear: the spear from her study wall, and one throw while she argues with the
newspaper seller on the porch, her back to the house. She vanishes in a puff.

Her routine (gen/levels.py): she starts in her study, walks out along the hall and through the
living room to the porch, argues with the seller there for 30 s, then reads in her chair and goes
back to the study. The player comes in by the hall's east door behind her. The study is locked
unless level 8 unlocked it (Door1); its spare key lies on the hall table.
"""

from ..common import node
from . import CARRIED_AT

KEY_AT = [3.0, 0.83, 1.15]         # on the hall's east console table
SPEAR_AT = [-1.76, 1.45, -2.9]     # across the pegs of the rack on the study's west wall
IN_HAND = CARRIED_AT
SPEAR_IN_HAND = [0.22, -0.22, 0.35]
# Doors she walks through: the living room door stands open all level (Kit.held_open).
HER_DOORS = ["#livingDoor"]


def study_door(kit):
    """Her study door, locked for the player until the spare key is carried to it (or for good
    since level 8); she opens it for herself."""
    return kit.door("StudyDoor", "#studyDoor", [1.0, 0, -1.5], [1.6, 2.0, 2.6], mode="LockedDoor", fields={
        "UnlockingObject": kit.ref("Key"), "LockedDoorIndex": 1, "Help": "Locked. Her spare key is on the hall table",
        "TaskEvents": kit.help("Look at the spear on the wall and tap PICK")})


def spear(kit):
    """The spear on its rack: PICK, then THROW. Hitting her kills her (see ending())."""
    p = kit.pickable("spear", "Spear", SPEAR_AT, kind="Spear", fields={
        "position": SPEAR_IN_HAND, "SpearSFX": "sounds/spear_land.wav",
        "TaskEvent": [kit.say("Now the porch: she argues with the paper boy there, her back to the door.")]
        + kit.help("Throw from inside the front door - closer and she hears you")},
        components=[{"type": "AudioSource", "playOnAwake": False}])
    p["set"] = {"Rigidbody.isKinematic": True}   # it hangs on the rack until taken
    return p


def spare_key(kit):
    """The study's spare key, an object carried to the door (a locked door opens for the object
    in hand); twice the size of her own, so it is easy to look at."""
    k = kit.pickable("key", "Key", KEY_AT, [0, 20, 0], fields={"position": IN_HAND})
    k["scale"] = [2, 2, 2]
    return k


def ending(kit):
    """3 s after the hit she goes up in her death effect: a child below it switches on
    `l9Ending`, which plays the ending (18). Only in this level does that do anything (elsewhere
    the level's container is off), and it plays while she is still there to be hidden by the
    cutscene; she is removed 2 s later. (The spear's own ConditionalEvents, 7 s after the hit,
    would come after her removal.)"""
    hook = {"under": "DeathParticle", "name": "Level9Ending", "components": [
        {"type": "TimelineEvents", "OnTimelineStart": [kit.show(kit.ref("Ending"))]}]}
    return [hook], node("Ending", id=kit.id("Ending"), active=False, components=[
        {"type": "TimelineEvents", "OnTimelineStart": [kit.play(18)]}])


def level(kit):
    under_her, ending_object = ending(kit)
    drivers, open_doors = kit.held_open(HER_DOORS)
    objects = [
        kit.door("EastDoor", "#hallEastDoor", [12.2, 0, 0], [3.0, 2.0, 2.4]),
        spare_key(kit),
        study_door(kit),
        spear(kit),
        kit.passing_hint("EastHint", [13.2, 0, -1.0], [1.6, 2.0, 2.0], "Tap DOOR, and follow her at a distance"),
        kit.passing_hint("DoorwayHint", [-7.0, 0, -6.6], [1.6, 2.0, 1.0], "Look at her and tap THROW", keep=4),
        ending_object,
    ] + drivers
    return {"objects": objects, "opening": open_doors, "under_her": under_her}
