"""Level 5, flat tyre and shut gate: the wrench from the gym, her car's front-left tyre let
down, then the barrier slid across the drive before she comes out to drive off. Her car limps
into it.

Her routine (gen/levels.py): she argues with the newspaper seller on the porch (30 s, looking
down the front path), reads the paper in the living room, then walks out of the front door and
across the front yard to her car - past the barrier and the drive.

At her car she gets in and drives off (gen/drives.py): briskly on four good tyres, limping on
the flat one. Out through the gate the car trigger there loses the level (and tells the push,
should it end later, that she is gone); a barrier across the drive stops the limping car in
front of it, and the crash (30, then 10) wins.
"""

from .. import drives
from ..characters import PREFABS as CHARS
from ..common import instance, node
from ..levels import LEVELS, ON_HER_ROUTINE

CAR_POINT = LEVELS[4]["routine"][2][2]  # her movement point beside the car
TYRE_SPOT = [9.8, 0, -14.35]       # east of the front-left tyre (the car faces the gate)
PUSH_FROM = [-0.35, 0, -17.2]      # behind the barrier's back end; it slides east (+x)
PARKING_TARGET = [11.5, 0, -17.2]  # the push stops 3.5 short of it: the barrier across the drive
# The drive from the barrier's north face to the gate trigger: a car in it meets the barrier
# once that stands across, wherever it has got to.
GATE_Z = -20.0                     # the gate trigger: 1 m deep across the gateway
_HIT_SOUTH = GATE_Z + 0.55
BARRIER_HIT = ([8.0, 0, (drives.BARRIER_FACE + _HIT_SOUTH) / 2], [3.0, 2.0, drives.BARRIER_FACE - _HIT_SOUTH])


def pushers(kit):
    """The kid's pushing double behind the barrier, one per character, switched on when the player
    steps up to the barrier; the push moves the player to where the double ends."""
    def pusher(kind):
        return instance(CHARS + kind + "_pusher.json", name=kind.capitalize() + "Pusher", id=kit.id(kind.capitalize() + "Pusher"),
                        position=PUSH_FROM, rotation=[0, 90, 0], active=False, extra={
                            "components": [{
                                "type": "PushController", "Barier": "#barrier", "PushButton": "#pushButton",
                                "ParkingTarget": kit.ref("ParkingTarget"), "carTrigger": kit.ref("CarTrigger"),
                                "TargetReachedEvent": [kit.call("#gm", "GameManager", "ActivatePlayer"),
                                                       kit.show(kit.ref("PushZone"), False)] + kit.clear_help(),
                                "TaskCompletedEvent": [
                                    kit.say("The drive is shut. Now hide - she is coming out to her car!"),
                                    kit.show(kit.ref("LimpAway"), False), kit.show(kit.ref("LimpShut")),
                                    kit.show(kit.ref("BarrierHit"))]}],
                            "children": [node("PushCamera", position=[0.8, 2.2, -2.6], rotation=[20, -12, 0],
                                              components=[{"type": "Camera"}])]})
    return node("Pushers", id=kit.id("Pushers"), components=[
        {"type": "PlayerActivation", "Players": [kit.ref("BoyPusher"), kit.ref("GirlPusher")]}],
        children=[pusher("boy"), pusher("girl")])


def car_at(kit, name, player, line, active=True):
    """Her movement point beside the car: she gets in (out of sight inside it), and the level's
    timeline player `player` (DriveOff or LimpOff) drives the car away."""
    calls = ([kit.say(line)] if line else []) + [kit.show("#dreda", False),
                                                  kit.call(kit.ref(player), "PlayableDirector", "play")]
    return kit.set_piece(name, CAR_POINT, [3.0, 2.0, 3.0], calls, active=active)


def level(kit):
    push_zone = kit.area("PushZone", [PUSH_FROM[0] - 0.4, 0, PUSH_FROM[2]], [1.6, 2.0, 2.4], [{
        "type": "TriggerEvent", "simpleTrigger": [
            kit.call("#gm", "GameManager", "playerActive", False),
            kit.call(kit.ref("Pushers"), "PlayerActivation", "ActivateCurrentPlayer", True),
            kit.show("#pushButton")] + kit.help("Hold PUSH to slide the barrier across the drive")}], active=False)
    objects = [
        kit.item("wrench", "Wrench", [11.62, 0.87, -2.55], "sprites/items/wrench.png", [0, 90, 0],
                 fields={"PickEvent": [kit.hint_done("GymHint")]}),
        kit.spot("TyreSpot", TYRE_SPOT, {
            "type": "TyreOpening", "ObjectRequired": kit.ref("Wrench"), "CarTire": "#car/TyreFL",
            "OpenedTire": "#car/TyreFLFlat",
            "TaskEvent": [kit.call("#car", "AudioSource", "playClip", "sounds/tyre_hiss.wav")],
            "AfterTaskDoneEvent": [kit.show(kit.ref("PushZone")),
                                   kit.show(kit.ref("DriveAway"), False), kit.show(kit.ref("LimpAway")),
                                   kit.show(kit.ref("PushHint")),
                                   kit.say("Pssss... flat! Now the barrier on the lawn - slide it across the drive.")]},
                 also=[kit.hint("Tap USE to let the air out of her tyre", wanting="Her wrench is in the gym")]),
        push_zone,
        # Shown with the push zone once the tyre is flat.
        dict(kit.passing_hint("PushHint", [PUSH_FROM[0] - 0.4, 0, PUSH_FROM[2] + 2.8], [1.6, 2.0, 1.2],
                              "Step up behind the barrier and hold PUSH"), active=False),
        pushers(kit),
        node("ParkingTarget", id=kit.id("ParkingTarget"), position=PARKING_TARGET),
        # At her car she gets in and drives off: on good tyres, limping on the flat one (the
        # tyre task swaps the two), the same without a word once the drive is shut.
        car_at(kit, "DriveAway", "DriveOff", "She is getting into her car - too late!"),
        car_at(kit, "LimpAway", "LimpOff", "She is limping off on the flat tyre - shut the drive, quick!", active=False),
        car_at(kit, "LimpShut", "LimpOff", None, active=False),
        node("DriveOff", id=kit.id("DriveOff"), components=[{"type": "PlayableDirector", "playableAsset": drives.DRIVE}]),
        node("LimpOff", id=kit.id("LimpOff"), components=[{"type": "PlayableDirector", "playableAsset": drives.LIMP}]),
        # Either drive waits, honking, while the kid stands in front of the car.
        node("GiveWay", id=kit.id("GiveWay"), components=[{
            "type": "GiveWay", "Car": "#car", "Drives": [kit.ref("DriveOff"), kit.ref("LimpOff")], "nose": drives.HALF_LENGTH,
            "horn": "sounds/car_horn.wav"}]),
        # Her car out through the gate: the level is lost, and a push that ends after this
        # only hands the kid back. (The pusher that starts names itself here; the boy's stands
        # in until then, so a car that passes before anyone pushed still has one to tell.)
        kit.area("CarTrigger", [8.0, 0, GATE_Z], [6.0, 2.0, 1.0], [{
            "type": "TeacherCarTrigger", "pushController": kit.ref("BoyPusher"),
            "TriggerEvent": [kit.say("She got away - the drive was open!"), kit.call("#gm", "GameManager", "GameOver", 3.0)]}]),
        # The barrier across: the limping car stops at it and the crash plays (30, then 10).
        # She got in on her routine (her car point is a set piece too), so she is still on it.
        kit.area("BarrierHit", *BARRIER_HIT, [{"type": "TeacherCarTrigger", "pushController": kit.ref("BoyPusher"),
                                               "HerStates": ON_HER_ROUTINE,
                                               "TriggerEvent": [kit.call(kit.ref("LimpOff"), "PlayableDirector", "stop"),
                                                                kit.play(30)]}], active=False),
        # The player's ways in: the hall's east door and the gym door (she uses neither here).
        kit.door("EastDoor", "#hallEastDoor", [12.0, 0, 0.0], [3.0, 2.0, 2.2]),
        kit.door_sides("GymDoor", "#gymDoor", [([8.0, 0, -0.6], [1.4, 2.0, 1.4]), ([8.0, 0, -3.3], [1.4, 2.0, 1.0])]),
        kit.passing_hint("DriveHint", [11.0, 0, -18.4], [3.0, 2.0, 2.0], "Her wrench is in the gym - in by the east door"),
        kit.passing_hint("GymHint", [10.6, 0, -3.0], [1.6, 2.0, 2.0], "Walk up to the wrench and tap USE"),
    ]
    return {"objects": objects}
