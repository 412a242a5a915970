"""Level 7, the shocking bath: her hair dryer from the study desk into her bath water, then out
of the bathroom before she comes for her bath - and off the wet floor.

Her routine (gen/levels.py): she reads in the living room, checks her study desk - the room the
dryer is in -, crosses the hall, looks into the kitchen and walks to the tub. The player comes in
by the front door while she reads, takes the dryer once she has left the study, drops it in the
bath (a putting task: the dryer is carried in the hand, like every inventory item) and leaves by
the bathroom's back door to the bedroom. The live water leaves the floor in front of the tub
wet: a kid who steps in it is shocked (the level fails); she steps in it and gets the shock.
"""

from ..common import instance, node, shape
from ..levels import LEVELS
from ..props import PROPS, door_placement

TUB_POINT = 4                   # her movement point at the tub (gen/levels.py)
HER_TUB = LEVELS[6]["routine"][TUB_POINT][2]
DRYER_AT = [1.95, 0.79, -7.38]  # on the study desk's west end, clear of the chair
TUB_SPOT = [0.05, 0, 7.3]       # the tub's east end, where the player drops the dryer in
IN_THE_WATER = [-1.0, 0.62, 7.45]
# The wet floor in front of the tub: her tub point stands in it, the player's spot does not.
WET_CENTER, WET_SIZE = [-1.6, 0, 6.4], [1.9, 1.0, 1.5]
# Doors she walks through in this level stand open all level (Kit.held_open).
HER_DOORS = ["#livingDoor", "#livingStudyDoor", "#studyDoor", "#kitchenDoor", "#bathroomDoor"]


def front_door(kit):
    """The house's double front door, shut in this level: the player's way in. Not locked (she
    left it on the latch), so DOOR opens it without anything in hand."""
    pos, yaw = door_placement("FrontDoor")
    return instance(PROPS + "door_double.json", name="FrontDoor", id=kit.id("FrontDoor"), position=pos, rotation=[0, yaw, 0])


def dryer(kit):
    """Her hair dryer: an inventory item: walking up to it offers USE, which puts it in the hand;
    the bath's putting task asks for exactly this item."""
    return kit.item("cable", "Dryer", DRYER_AT, "sprites/items/hair_dryer.png", rotation=[0, 70, 0],
                    fields={"PickEvent": [kit.hint_done("DeskHint")]}, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.1, 0], "size": [0.6, 0.5, 0.6]}])


def wet_floor(kit):
    """The floor in front of the tub once the water is live: WaterConditioner fails the level
    for a kid who steps in. The puddle and a few sparks show where it is."""
    w, _, d = WET_SIZE
    return node("WetFloor", id=kit.id("WetFloor"), position=WET_CENTER, active=False, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": WET_SIZE},
        {"type": "WaterConditioner"}], children=[
        shape("Puddle", "box", "confetti_blue", [0, 0.012, 0], [w, 0.01, d], static=False)] + [
        shape("Spark%d" % (k + 1), "sphere", "spark", [x, 0.04, z], [0.09, 0.09, 0.09], static=False)
        for k, (x, z) in enumerate([(-0.7, 0.5), (-0.2, -0.4), (0.3, 0.3), (0.7, -0.5), (-0.5, -0.2), (0.1, 0.6)])])


def level(kit):
    drivers, open_doors = kit.held_open(HER_DOORS)
    # The dryer is in: the sparks. The dryer stays in the water, held still (the putting task has
    # used it up: the kid's item sense no longer offers it back).
    dryer_ref = kit.ref("Dryer")
    live = [kit.call(dryer_ref, "Rigidbody", "setKinematic", True),
            kit.play(35), kit.call(kit.ref("AfterBath"), "DredaTrigger", "InvokeFunction")]
    objects = [
        dryer(kit),
        node("DryerInTheWater", id=kit.id("DryerInTheWater"), position=IN_THE_WATER),
        kit.spot("TubSpot", TUB_SPOT, {"type": "PuttingObject", "ObjectRequired": kit.ref("Dryer"),
                                       "ObjectPosition": kit.ref("DryerInTheWater"), "AfterTaskDoneEvent": live},
                 also=[kit.hint("Tap USE to drop the dryer in the bath", wanting="Her hair dryer is on the study desk")]),
        # Once the sparks have died down: the wet floor, and her tub point armed.
        node("AfterBath", id=kit.id("AfterBath"), components=[{
            "type": "DredaTrigger", "eventwait": 4.2,
            "WaitEvent": [kit.show(kit.ref("WetFloor")), kit.show(kit.ref("TubTrap")),
                          kit.say("Zzzt! The water is live. Keep off the wet floor and get out before she comes!")]
            + kit.help("Out by the bedroom door - not the wet floor!")}]),
        wet_floor(kit),
        # Her bath: she steps into the live water.
        kit.set_piece("TubTrap", HER_TUB, [1.6, 2.0, 1.4], [kit.call("#dreda", "EnemySightNew", "PerformEShock"), kit.play(36)]),
        # The player's way in and out.
        front_door(kit),
        kit.area("FrontDoorButton", [-7.0, 0, -8.0], [3.0, 2.0, 3.2], [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "LockedDoor", "Left": kit.ref("FrontDoor") + "/Left", "Right": kit.ref("FrontDoor") + "/Right",
             "DoorUnlocked": True, "dooropen": "sounds/door_swing_open.wav", "doorclose": "sounds/door_swing_close.wav"}]),
        kit.door("BedroomBackDoor", "#bathBedroomDoor", [2.0, 0, 6.0], [2.4, 2.0, 1.6]),
        # Hints where the player needs them.
        kit.passing_hint("PorchHint", [-7.0, 0, -9.6], [2.6, 2.0, 1.2], "She reads in there: go in when she has left"),
        kit.passing_hint("DeskHint", [1.6, 0, -6.6], [1.6, 2.0, 1.4], "Tap USE to take the hair dryer"),
    ] + drivers
    opening = open_doors
    return {"objects": objects, "opening": opening}
