"""Level 6, fire in the bedroom: in by the hall's west door, the lighter from the kitchen
counter by the stove, along the hall while she reads in the living room, the lighter put to her
bed. The bed burns, she smells it and runs to her room; the player hides in the gym across the
hall.

Her routine (gen/levels.py): from her wardrobe she walks the hall to the living room and reads
in her chair, looks into the kitchen, comes back along the hall and goes to her room again - she
crosses the hall between kitchen and bedroom twice a round.
"""

from ..common import node
from ..props import part

BEDROOM_POINT = 0      # her wardrobe
BED_SPOT = [9.0, 0, 3.7]
# Where she sees the fire: her room from 1.2 m inside the bathroom door (x = 2) and the hall
# door (z = 1.5) to the far side of her bed.
FIRE_SEEN = ([5.15, 0, 5.35], [3.9, 2.0, 5.3])


def lit_lighter():
    """What the placement leaves on the blanket: the lighter, lit."""
    return [part("Body", "box", "fabric_blue", [0, 0.05, 0], [0.05, 0.1, 0.025]),
            part("Top", "box", "metal", [0, 0.11, 0], [0.05, 0.02, 0.025]),
            part("Flame", "sphere", "fire", [0, 0.16, 0], [0.04, 0.08, 0.04]),
            part("Core", "sphere", "flame_core", [0, 0.145, 0], [0.02, 0.04, 0.02])]


def level(kit):
    # The smell of smoke draws her to her room, from her reading too (a task she is sent away
    # from ends).
    smells_it = [
        kit.call("#dreda", "EnemySightNew", "SetSpecificIndex", BEDROOM_POINT),
        kit.show(kit.ref("SheFindsTheFire")),
        kit.say("She smells the smoke - she is running to her room!")]
    bed = {"type": "ObjectPlacement", "Object": kit.ref("LighterOnBed"), "eventwait": 5,
           "HelpText": "Bring the lighter from the kitchen",
           "objectplacementtrigger": [kit.play(32), kit.say("It is burning! Out of her room - hide in the gym!")] +
                                     kit.help("Hide in the gym across the hall"),
           "WaitEvent": smells_it}
    held, hold_calls = kit.held_open(["#kitchenDoor", "#bedroomDoor"])
    objects = [
        kit.pickable("lighter", "Lighter", [-11.45, 0.91, 4.25], [0, 90, 0], fields={"TaskEvent": [kit.hint_done("KitchenHint")]}),
        kit.spot("BedSpot", BED_SPOT, bed, also=[kit.hint("Put the lighter to her bed", wanting=bed["HelpText"])]),
        node("LighterOnBed", id=kit.id("LighterOnBed"), active=False, position=[9.6, 0.62, 4.1], rotation=[0, 30, 0],
             children=lit_lighter()),
        # Wherever she comes into her room from (the hall or the bathroom), the fire is what she
        # sees: her run in, her scream and the foam (33, 12), which wins. The area begins a
        # stride inside both doorways, so she has looked about the room first: a kid standing
        # in plain sight there is seen and chased instead.
        # The bedroom door, open all level, swings shut at the end of 33: in 12 the camera stands
        # in the doorway.
        kit.set_piece("SheFindsTheFire", FIRE_SEEN[0], FIRE_SEEN[1], [kit.play(33)], wait=4.6,
                      wait_events=[kit.call(kit.ref("HoldOpen2"), "DoorOpenClose", "DoorClose")]),
        # The player's doors: the hall's west door, and the gym door to hide behind (she uses
        # neither in this level); the kitchen and bedroom doors she walks through stand open.
        kit.door("WestDoor", "#hallWestDoor", [-12.0, 0, 0.0], [3.0, 2.0, 2.2]),
        kit.door("GymDoor", "#gymDoor", [8.0, 0, -0.6], [1.4, 2.0, 1.4]),
        kit.passing_hint("KitchenHint", [-8.0, 0, 2.6], [1.6, 2.0, 1.2], "The lighter is on the counter by the stove"),
        kit.passing_hint("HallHint", [-10.4, 0, 0.0], [1.4, 2.0, 2.6], "She walks this hall: wait till she sits down to read"),
    ] + held
    return {"objects": objects, "opening": hold_calls}
