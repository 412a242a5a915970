"""Level 4, rats in her bed: the box of rats from the garden shed, in by the east door, through
her bedroom's two-way door, the box opened on her bed. The squeaking calls her to bed.

Her routine (gen/levels.py): she reads in the living room, looks into the kitchen, walks the
hall to the bathroom - right across the player's way in from the east door - goes on into the
bedroom by the bathroom's back door and out again to the hall.
"""

from ..characters import PREFABS as CHARS
from ..common import instance, node
from ..props import PROPS, part
from ..layout import DOORS, WALLS
from ..levels import LEVELS

BEDROOM_POINT = 3          # her movement point in the bedroom
BED_SPOT = [10.0, 0, 3.35]  # where the player stands to open the box (south of the bed)
BED_WANTS = "Bring the box of rats from the shed"


def bedroom_door(kit):
    """Her bedroom door in this level: a two-way door the player opens from either side with the
    door button, and she by walking up to it. It swings away from whoever opens it: from the
    hall into the bedroom, from the bedroom out into the hall. Its two areas leave a gap wider
    than her body between them, so she is never in both."""
    _, c, width = DOORS["BedroomDoor"]
    wall_z = WALLS["HallNorth"][1]
    hinge = [c - width / 2, 0, wall_z]   # west jamb, yaw 0: "DoorInside" swings it into the hall
    door = kit.ref("BedroomDoor")

    def side(name, which, other, z):
        return node(name, id=kit.id(name), position=[c, 0, z], components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": [1.6, 2.0, 1.1]},
            {"type": "NewDoorController", "DoorAnimator": door, "door": which, "newDoorController": kit.ref(other),
             "ConditionalEvent": kit.help("Tap DOOR to open her bedroom door")}])

    # The wing would swing shut on her as she steps out of one area, so it gives way to her for
    # as long as she takes to pass; for the player it stays solid.
    wing = kit.ref("BedroomDoor") + "/Wing"
    passing = kit.area("BedroomDoorPassing", [c, 0, wall_z], [2.8, 2.0, 4.4], [{
        "type": "DredaTrigger", "eventwait": 9,
        "TriggerEvents": [kit.call(wing, "MeshCollider", "setEnabled", False)],
        "WaitEvent": [kit.call(wing, "MeshCollider", "setEnabled", True)]}])
    return [instance(PROPS + "door_twoway.json", name="BedroomDoor", id=kit.id("BedroomDoor"), position=hinge),
            side("BedroomDoorHall", "DoorOutside", "BedroomDoorRoom", wall_z - 0.75),
            side("BedroomDoorRoom", "DoorInside", "BedroomDoorHall", wall_z + 0.75), passing]


def rats(kit):
    """Two rats the box lets out: they scurry between the bed and the wardrobe, and freeze when
    the player comes close."""
    points = node("RatPoints", id=kit.id("RatPoints"), children=[
        node("ByTheBed", tag="WayPoint", position=[8.9, 0, 4.2], components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.3, 0], "size": [0.8, 0.6, 0.8]}]),
        node("ByTheWardrobe", tag="WayPoint", position=[5.6, 0, 6.6], components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.3, 0], "size": [0.8, 0.6, 0.8]}])])

    def rat(n, pos, yaw):
        return instance(CHARS + "rat.json", name="Rat%d" % n, id=kit.id("Rat%d" % n), position=pos, rotation=[0, yaw, 0],
                        extra={"components": [
                            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                            {"type": "SphereCollider", "isTrigger": True, "radius": 0.7, "center": [0, 0.1, 0]},
                            {"type": "NavMeshAgent", "speed": 1.6},
                            {"type": "AnimalAI2", "WayPoints": kit.ref("RatPoints")}]})

    return node("Rats", id=kit.id("Rats"), active=False, children=[
        points, rat(1, [9.2, 0, 3.9], 200), rat(2, [9.0, 0, 4.5], 140)])


def open_box():
    """What the placement leaves on the blanket: the box with its lid off."""
    return [part("Box", "box", "wood_light", [0, 0.12, 0], [0.36, 0.24, 0.26]),
            part("Holes", "box", "black", [0, 0.16, 0.131], [0.2, 0.04, 0.01]),
            part("Lid", "box", "wood_dark", [0.3, 0.02, 0.1], [0.38, 0.02, 0.28], [0, 30, 0])]


def level(kit):
    squeaks = ([kit.play(28), kit.say("The rats are out! Get out of her room before she comes."),
                kit.show(kit.ref("Rats")), kit.show(kit.ref("BedTrigger"))] +
               kit.help("Out of her room - quick! Through the bathroom or the hall"))
    # Her ears draw her to bed, from her reading too (a task she is sent away from ends).
    calls_her = [
        kit.call("#dreda", "EnemySightNew", "SetSpecificIndex", BEDROOM_POINT),
        kit.say("She heard the squeaking - she is coming to bed!")]
    objects = [
        kit.pickable("rat_box", "RatBox", [12.3, 0.92, 18.15], [0, 180, 0], fields={"TaskEvent": [kit.hint_done("ShedHint")]}),
        kit.spot("BedSpot", BED_SPOT, {
            "type": "ObjectPlacement", "Object": kit.ref("BoxOnBed"), "HelpText": BED_WANTS,
            "eventwait": 6, "objectplacementtrigger": squeaks, "WaitEvent": calls_her},
            also=[kit.hint("Tap PUT to open the box on her bed", wanting=BED_WANTS)]),
        node("BoxOnBed", id=kit.id("BoxOnBed"), active=False, position=[10.1, 0.6, 4.7], rotation=[0, -80, 0],
             children=open_box()),
        # Her bedroom point, armed by the rats: she walks in and finds them.
        kit.set_piece("BedTrigger", LEVELS[3]["routine"][BEDROOM_POINT][2], [2.0, 2.0, 2.0], [kit.play(8)]),
        rats(kit),
        kit.door("EastDoor", "#hallEastDoor", [12.0, 0, 0.0], [3.0, 2.0, 2.2]),
        # The back way out of her room through the bathroom to the hall: her doors, which she
        # walks through on her round and the player opens too here (Kit.her_door). Both swing
        # away from the hall (the bathroom door into the bathroom, hinged at its east jamb; the
        # back door into the bedroom, hinged at its south jamb). The areas on their swing sides
        # stand beside the doorway, clear of the wing's sweep and of her way to her next point.
        *kit.her_door("BathDoor", "#bathBedroomDoor", [([3.8, 0, 6.4], [1.0, 2.0, 1.2]), ([1.3, 0, 6.0], [1.2, 2.0, 1.0])]),
        *kit.her_door("BathHallDoor", "#bathroomDoor", [([-2.15, 0, 2.35], [0.9, 2.0, 1.3]), ([-1.0, 0, 0.75], [1.0, 2.0, 1.3])]),
        # Hints where the player needs them.
        kit.passing_hint("YardHint", [13.8, 0, -7.0], [4.0, 2.0, 1.6], "Round the side of the house to the garden shed"),
        kit.passing_hint("ShedHint", [12.6, 0, 15.2], [2.0, 2.0, 1.6], "Look at the box on the bench and tap PICK"),
        kit.passing_hint("DoorHint", [13.6, 0, 1.6], [2.4, 2.0, 1.4], "She walks the hall now and then: peek in before you go"),
    ] + bedroom_door(kit)
    opening = [
        # Her usual bedroom door makes way for the two-way one.
        kit.show("#bedroomDoor", False),
    ]
    return {"objects": objects, "opening": opening}
