"""Level 8, the key and the doll: her study is locked. The laughing spray from the garden shed,
one good spray while she talks with her boyfriend on the bench, the key she drops while she
laughs, the study unlocked with it (for good: level 9 finds it open), the doll from the study
onto her reading chair - and she screams when she sits down to read.

Her routine (gen/levels.py): she locks the study (the opening), looks into the kitchen, goes out
by the back door to the bench where her boyfriend waits, talks with him, and comes back in to
read in her chair; then the hall's east end, and round again. The player starts in the garden by
the back door - right where she comes out.
"""

import frontend as F

from .. import hud
from ..common import instance, node, shape
from ..levels import LEVELS
from ..props import PROPS, glow, part
from . import CARRIED_AT, switch_on

TALK_POINT, CHAIR_POINT = 2, 3                 # her movement points (gen/levels.py)
HER_CHAIR = LEVELS[7]["routine"][CHAIR_POINT][2]
CAN_AT = [12.95, 0.92, 18.1]                   # on the shed's workbench
DOLL_AT = [-1.5, 1.31, -7.52]                  # on the study's filing cabinet
CHAIR_SPOT = [-9.55, 0, -6.75]                 # beside her reading chair, where the doll goes
CHAIR_WANTS = "Bring the doll from her study"
KEY_AT_HER_FEET = [0.35, 0.02, 0.55]           # from her, when she drops it
IN_HAND = CARRIED_AT
# Doors she walks through in this level stand open all level (Kit.held_open); the study door is
# locked for the player.
HER_DOORS = ["#kitchenDoor", "#backDoor", "#livingDoor"]


def spray_can(kit):
    """The laughing spray: a carried object that holds her `Spray` task. Carried, it points where
    the player looks; while SPRAY is held its mist shows and it sprays along the view."""
    mist = node("Mist", id=kit.id("Mist"), active=False, children=[
        shape("Puff%d" % (k + 1), "sphere", "smoke", [0, 0.2, 0.35 + 0.3 * k], [0.12 + 0.1 * k] * 3, static=False)
        for k in range(4)])
    return instance(PROPS + "spray_can.json", name="SprayCan", id=kit.id("SprayCan"), position=CAN_AT, extra={
        "components": [
            {"type": "Animator"},
            {"type": "AudioSource", "clip": "sounds/spray_hiss.wav", "playOnAwake": False, "loop": True},
            {"type": "Spray", "Key": kit.ref("Key"), "PerformTaskEvent": laugh_over(kit)},
            {"type": "Objects", "parent": "#holder", "position": IN_HAND, "drop": True, "thro": False,
             "glow": kit.ref("SprayCan") + "/Glow",
             "TaskEvent": [kit.show(kit.ref("SprayButton")), kit.hint_done("ShedHint"), kit.show_hint("SprayHint")]}],
        "children": [mist]})


def spraying(kit, on):
    """What SPRAY does while held, and when let go."""
    can = kit.ref("SprayCan")
    return [kit.call(can, "Spray", "SprayMagic", on), kit.call("#inventory", "InventoryManager", "Spray", on),
            kit.show(kit.ref("Mist"), on), kit.call(can, "AudioSource", "play" if on else "stop")]


def spray_button(kit):
    """SPRAY, a hold button in the free place of the action cluster; F holds it on a desktop. It
    lives on a canvas of the level's own and shows while the can is in hand."""
    b = hud.key_badge(F.obj(kit.id("SprayButton"), "SprayButton", [
        F.rect((1, 0), (hud.BUTTON, hud.BUTTON), (hud.COL[2], hud.ROW[0])), F.image(F.PURPLE),
        {"type": "PointerEvents", "onPointerDown": spraying(kit, True), "onPointerUp": spraying(kit, False)}],
        [F.label(kit.id("SprayLabel"), "SPRAY", hud.CAPTION)], active=False), "F")
    # Above the play HUD, whose look field covers the right half of the screen: drawn in scene
    # order below it, a finger (or F) on SPRAY would drag the view instead.
    return F.canvas(kit.id("Hud"), "Level8Hud", [b], sort=1)


def her_routines(kit, op):
    """Her tasks that run a routine of their own in this level: the laugh takes their place."""
    return [kit.call("#l8Point%d" % TALK_POINT, "TalkWithBoyFriend", op), kit.call("#l8Point%d" % CHAIR_POINT, "BookReading", op)]


def hit(kit):
    """The spray met her (her spray task shows the key): the key falls at her feet and stays
    there; whatever she was doing stops while she laughs."""
    mount = kit.ref("KeyMount")
    return ([kit.call(mount, "ParentConstraint", "setEnabled", False)] +
            her_routines(kit, "LerpObject") + spraying(kit, False) +
            [kit.hint_done("SprayHint"), kit.show_hint("KeyHint")])


def laugh_over(kit):
    """After 25 s of laughing she goes on (the spray task moves her to her next point: from the
    bench, in to read). A key still on the floor stays there and can still be taken: she never
    noticed she dropped it."""
    return [kit.call(kit.ref("Key"), "BoxCollider", "setEnabled", True)]


def relock(kit):
    """A key dropped before the study is unlocked takes the unlocking with it: DOOR says the
    study is locked again until the key is back in the pocket. `Relock` comes on with each drop
    and goes with each pick; once the study is unlocked its holder is off, so a drop then
    changes nothing."""
    return node("RelockHolder", id=kit.id("RelockHolder"), children=[
        node("Relock", id=kit.id("Relock"), active=False, components=[{"type": "TimelineEvents", "OnTimelineStart": [
            kit.show(kit.ref("StudyDoor"), False), kit.show(kit.ref("StudyDoorLocked")), kit.hint_clear("StudyHint")]}])])


def key(kit):
    """The study key, an inventory item (tag "Item"): her spray task shows it and switches on
    its box, so the player can walk up to it and take it with USE. Until then it hangs below
    `KeyMount`, which follows her; when it shows, the mount stops, so the key lies where she
    dropped it."""
    key_parts = [part("Bow", "cylinder", "flower_yellow", [0, 0.015, 0], [0.1, 0.02, 0.1]),
                 part("Blade", "box", "flower_yellow", [0.11, 0.015, 0], [0.14, 0.015, 0.03]),
                 part("Bit", "box", "flower_yellow", [0.16, 0.015, 0.025], [0.03, 0.015, 0.03])]
    study_key = node("StudyKey", id=kit.id("Key"), tag="Item", active=False, position=KEY_AT_HER_FEET, rotation=[0, 30, 0],
                     components=[
                         {"type": "Item", "ItemImage": "sprites/items/key.png", "OverridePosition": True,
                          "Position": [0, 0, 0.05],
                          # Taking the key takes both hands: the can is put down.
                          "PickEvent": [switch_on(kit.ref("Key") + "/Glow", False), kit.call(kit.ref("SprayCan"), "Objects", "Drop"),
                                        kit.show(kit.ref("SprayButton"), False), kit.show(kit.ref("Relock"), False),
                                        kit.show(kit.ref("StudyDoorLocked"), False), kit.show(kit.ref("StudyDoor")),
                                        kit.hint_done("KeyHint"), kit.say("Got the key! Now her study - it is off the hall."),
                                        kit.show_hint("StudyHint")],
                          "DropEvent": [switch_on(kit.ref("Key") + "/Glow"), kit.show(kit.ref("Relock"))]},
                         # The spray task switches this box (the item sense's) on and off; the
                         # small solid one below lets a dropped key land on the floor.
                         {"type": "BoxCollider", "isTrigger": True, "enabled": False, "center": [0, 0.2, 0], "size": [0.7, 0.5, 0.7]},
                         {"type": "BoxCollider", "center": [0.08, 0.015, 0], "size": [0.3, 0.03, 0.12]},
                         {"type": "TimelineEvents", "OnTimelineStart": hit(kit)}],
                     children=key_parts + [glow(key_parts)])
    return [node("KeyMount", id=kit.id("KeyMount"), components=[{"type": "ParentConstraint", "sources": ["#dreda"]}],
                 children=[study_key])]


def study_doors(kit):
    """Her study door, locked. Before the key is in the player's pocket DOOR only says so; with
    it, DOOR unlocks the study for good (Door1: level 9 finds it open) - hands free, as a key
    in the pocket needs a free hand."""
    area = [1.0, 0, -1.5], [1.6, 2.0, 2.6]
    locked = kit.door("StudyDoorLocked", "#studyDoor", *area, mode="LockedDoor", fields={
        "UnlockingObject": kit.ref("Key"), "LockedDoorIndex": 1, "Help": "Locked. She keeps the key on her - make her laugh"})
    unlock = kit.door("StudyDoor", "#studyDoor", *area, mode="LockedDoor", fields={
        "LockedDoorIndex": 1, "Help": "Your hands are full: put the spray can down (DROP)",
        "TaskEvents": [kit.show(kit.ref("RelockHolder"), False), kit.hint_done("StudyHint"),
                       kit.say("The doll is on her filing cabinet."), kit.show_hint("DollHint")]})
    unlock["active"] = False
    return [locked, unlock]


def level(kit):
    drivers, open_doors = kit.held_open(HER_DOORS)
    scream = kit.set_piece("ChairTrap", HER_CHAIR, [1.6, 2.0, 1.6], [kit.play(16)])
    objects = [
        spray_can(kit),
        spray_button(kit),
        kit.pickable("doll", "Doll", DOLL_AT, [0, 20, 0], fields={"position": IN_HAND, "rotation": [0, 180, 0],
                                                                  "TaskEvent": [kit.hint_done("DollHint")]}),
        kit.spot("ChairSpot", CHAIR_SPOT, {
            "type": "ObjectPlacement", "Object": "#cutscenes/SetPieces/DollOnChair", "HelpText": CHAIR_WANTS,
            "objectplacementtrigger": [kit.show(kit.ref("ChairTrap")),
                                       kit.say("The doll is in her chair. Hide before she comes to read!")]
            + kit.help("Out by the front door and round the corner!")},
            also=[kit.hint("Tap PUT to sit the doll in her chair", wanting=CHAIR_WANTS)]),
        # Lines that ask for something, shown as the level gets there and gone once it is done.
        kit.asked("SprayHint", "Creep up close behind her and hold SPRAY"),
        kit.asked("KeyHint", "She dropped the key! Walk up to it and tap USE"),
        kit.asked("StudyHint", "Take the key to the study door"),
        kit.asked("DollHint", "Look at the doll and tap PICK"),
        relock(kit),
        scream,
        kit.passing_hint("StartHint", LEVELS[7]["start"][0], [2.0, 2.0, 2.0], "She comes out here soon - the shed is east!", keep=8),
        kit.passing_hint("ShedHint", [12.6, 0, 15.6], [2.0, 2.0, 1.4], "Look at the spray can and tap PICK"),
        # Round the corner from the front door, out of sight of her chair.
        kit.passing_hint("CornerHint", [-2.6, 0, -9.0], [1.6, 2.0, 1.4], "Wait here till she sits down to read", keep=8),
    ] + key(kit) + study_doors(kit) + drivers
    # The study is locked for the player, not for her: she has the key, and her own door area
    # lets her through (her ways from the living room to the hall's east end, an alarm's or a
    # chase's, may lead through her study) and shuts it behind her; she starts beside the door,
    # out of that area, so it starts shut. The living room's door to the study stays shut for
    # the player (no button): the study is locked, whichever way the player comes.
    return {"objects": objects, "opening": open_doors}
