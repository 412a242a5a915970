"""Level 1, the treadmill: in by the east door, across the hall into the gym while she reads in
the living room, oil the belt at the spot beside the treadmill, hide behind the weight bench.
Nine seconds after the oiling she is sent to the treadmill (her last movement point), whose
task plays the falling cutscene now that the oil is on; its end completes the level.

The east door is the player's (she never comes near it on her routine). The gym door is on her
way to the treadmill: its button holds it open beside her own area (Kit.her_door), so it stays
as the player left it."""

TREADMILL_POINT = 4  # her movement point at the treadmill (gen/levels.py)

# The gym door's button areas: in the hall, a little inside her own area (she always leaves it
# before hers); in the gym, beside the doorway west of the wing's sweep (it is hinged at the west
# jamb), off her way from the door to the treadmill.
GYM_DOOR = [([8.0, 0, -0.75], [1.0, 2.0, 1.3]), ([6.9, 0, -2.3], [0.9, 2.0, 1.3])]


def level(kit):
    oil = {"type": "PlayerTreadmillOiling", "AnimationBool": "Oiling", "ThisTask": TREADMILL_POINT,
           "AfterTaskDoneEvent": [kit.call("#gm", "GameManager", "ActionDoneSound"),
                                  kit.say("Done. Now hide in the corner by the plant - she is coming!")] +
                                 kit.help("Hide in the corner by the plant")}
    return {"objects": [
        kit.door("EastDoorButton", "#hallEastDoor", [12.2, 0, 0], [3.0, 2.0, 2.4]),
        *kit.her_door("GymDoorButton", "#gymDoor", GYM_DOOR),
        kit.spot("OilSpot", [7.7, 0, -5.2], oil, also=[kit.hint("Tap USE to oil the belt")]),
    ]}
