"""Level 3, the cake: in by the back door once she has left the kitchen, through the hall to the
study for the firecracker on the desk, back to the kitchen while she reads in the bathroom,
the firecracker into the cake (4 s later it goes off and she is called to the kitchen), and
out of the back door. Her scream at the ruined cake completes the level.

The back door and the study door are the player's here (she never walks through them on her
routine): one door button with an area on each side. The kitchen door is on her way too: its
button holds it open beside her own area (Kit.her_door), so it stays as the player left it
after she has walked through."""

from ..layout import DOORS, WALLS

KITCHEN_POINT = 0  # her movement point at the kitchen table (gen/levels.py)

# The kitchen door's button areas: in the hall, a little inside her own area (she always leaves
# it before hers); in the kitchen, in front of the doorway beyond the wing's sweep and west of
# the wing's open place (it is hinged at the east jamb), off her way between the door and her
# table.
KITCHEN_DOOR = [([-8.0, 0, 0.75], [1.0, 2.0, 1.3]), ([-8.3, 0, 3.5], [1.4, 2.0, 1.2])]
# Where she passes the open wing on her way between the doorway and her table.
KITCHEN_PASSING = ([-7.2, 0, 2.6], [1.4, 2.0, 2.0])


def sides(door, swing):
    """The two button areas of a door in a wall running along x; `swing` is the side (+1 / -1
    in z) the wing opens into: that side's area stands beyond the wing's sweep."""
    wall, x, _ = DOORS[door]
    z = WALLS[wall][1]
    return [([x, 0, z - swing * 0.75], [2.0, 2.0, 1.3]), ([x, 0, z + swing * 1.9], [2.0, 2.0, 1.2])]


def level(kit):
    blow_up = [kit.play(26), kit.call("#dreda", "EnemySightNew", "SetSpecificIndex", KITCHEN_POINT),
               kit.show(kit.ref("SheSeesTheCake"))]
    cake = {"type": "ObjectPlacement", "Object": "#cutscenes/SetPieces/CakeFirecracker", "eventwait": 4,
            "HelpText": "Bring the firecracker from the study",
            "objectplacementtrigger": [kit.call("#gm", "GameManager", "ActionDoneSound"),
                                       kit.say("Four seconds... get out of the kitchen!")] + kit.help("Run!"),
            "WaitEvent": blow_up}
    return {"objects": [
        kit.door_sides("BackDoor", "#backDoor", sides("BackDoor", -1)),
        *kit.her_door("KitchenDoor", "#kitchenDoor", KITCHEN_DOOR, KITCHEN_PASSING),
        kit.door_sides("StudyDoor", "#studyDoor", sides("StudyDoor", -1)),
        kit.pickable("firecracker", "Firecracker", [1.9, 0.8, -7.35]),
        kit.spot("CakeSpot", [-8.85, 0, 4.6], cake,
                 also=[kit.hint("Hide the firecracker in her cake", wanting=cake["HelpText"])]),
        # Back at her table after the bang: she finds what is left of her cake.
        kit.set_piece("SheSeesTheCake", [-6.4, 0, 4.6], [1.6, 2.0, 1.6], [kit.play(6)]),
    ]}
