"""Level 3, the cake: in by the back door once she has left the kitchen, through the hall to the
study for the firecracker on the desk, back to the kitchen while she reads in the bathroom,
the firecracker into the cake (4 s later it goes off and she is called to the kitchen), and
out of the back door. Her scream at the ruined cake completes the level.

Her doors on the way (kitchen, study) close behind anyone who walks out of their reach, so the
player gets a door button on each side of them: whichever side the player comes from, the
first tap opens the door."""

from ..layout import DOORS, WALLS

KITCHEN_POINT = 0  # her movement point at the kitchen table (gen/levels.py)


def two_sided(kit, door, swing):
    """A door button area on each side of a door in a wall running along x; `swing` is the side
    (+1 / -1 in z) the wing opens into: that side's area stands beyond the wing's sweep."""
    wall, x, _ = DOORS[door]
    z = WALLS[wall][1]
    ref = "#" + door[0].lower() + door[1:]
    return [kit.door(door + "Near", ref, [x, 0, z - swing * 0.75], [2.0, 2.0, 1.3]),
            kit.door(door + "Far", ref, [x, 0, z + swing * 1.9], [2.0, 2.0, 1.2])]


def level(kit):
    blow_up = [kit.play(26), kit.call("#dreda", "EnemySightNew", "SetSpecificIndex", KITCHEN_POINT),
               kit.show(kit.ref("SheSeesTheCake"))]
    cake = {"type": "ObjectPlacement", "Object": "#cutscenes/SetPieces/CakeFirecracker", "eventwait": 4,
            "HelpText": "Bring the firecracker from the study",
            "objectplacementtrigger": [kit.call("#gm", "GameManager", "ActionDoneSound"),
                                       kit.say("Four seconds... get out of the kitchen!")] + kit.help("Run!"),
            "WaitEvent": blow_up}
    return {"objects": [
        *two_sided(kit, "BackDoor", -1),
        *two_sided(kit, "KitchenDoor", +1),
        *two_sided(kit, "StudyDoor", -1),
        kit.pickable("firecracker", "Firecracker", [1.9, 0.8, -7.35]),
        kit.spot("CakeSpot", [-8.85, 0, 4.6], cake, also=[kit.hint("Hide the firecracker in her cake")]),
        # Back at her table after the bang: she finds what is left of her cake.
        kit.area("SheSeesTheCake", [-6.4, 0, 4.6], [1.6, 2.0, 1.6], [
            {"type": "DredaTrigger", "TriggerEvents": [kit.play(6)]}], active=False),
    ]}
