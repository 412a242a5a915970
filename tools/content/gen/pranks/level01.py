"""Level 1, the treadmill: in by the east door, across the hall into the gym while she reads in
the living room, oil the belt at the spot beside the treadmill, hide behind the weight bench.
Nine seconds after the oiling she is sent to the treadmill (her last movement point), whose
task plays the falling cutscene now that the oil is on; its end completes the level."""

TREADMILL_POINT = 4  # her movement point at the treadmill (gen/levels.py)


def level(kit):
    oil = {"type": "PlayerTreadmillOiling", "AnimationBool": "Oiling", "ThisTask": TREADMILL_POINT,
           "AfterTaskDoneEvent": [kit.call("#gm", "GameManager", "ActionDoneSound"),
                                  kit.say("Done. Now hide in the corner by the plant - she is coming!")] +
                                 kit.help("Hide in the corner by the plant")}
    return {"objects": [
        kit.door("EastDoorButton", "#hallEastDoor", [12.2, 0, 0], [3.0, 2.0, 2.4]),
        kit.door("GymDoorButton", "#gymDoor", [8.0, 0, -1.4], [2.4, 2.0, 2.8]),
        kit.spot("OilSpot", [7.7, 0, -5.2], oil, also=[kit.hint("Tap USE to oil the belt")]),
    ]}
