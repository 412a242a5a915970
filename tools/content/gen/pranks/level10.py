"""Level 10, the party, against the clock: her guests come in three minutes. The whoopee cushion
from the bathroom onto her reading chair and the balloons from the garden table up in the
living room, in either order; once both are in place the guests ring, she comes to sit in her
chair - pfft - and the balloons pop. The last level: its complete panel says the game is done.

Her routine (gen/levels.py): candles on the kitchen table, dressing up in the bedroom, then
through the middle of the house (the hall's west end, the living-room door) to her chair, and
round again. Down the hall to her bedroom she looks straight at the east door, and back along
it she looks at the bathroom door: the player waits for her to pass. The quick way: from the
east strip to the garden table, in by the back door once she has left the kitchen, the
balloons up while she dresses, the cushion from the bathroom and a wait there while she goes by
to her chair and back to the kitchen, then her chair, and out by the living room's open front
doorway.

The count-down (the HUD's MyTimer, 180 s) starts when the player has the controls, not while
the opening plays; running out fails the level through the timer itself. With both pranks in
place it stops: the party is set and only the hiding is left.
"""

from ..common import node
from ..props import part

CHAIR_POINT = 4                                           # her movement point at the chair (gen/levels.py)
START = [13.0, 0, 1.8]                                    # the player's start (gen/levels.py)
CUSHION_AT = [-3.62, 0.92, 3.4]                           # on the bathroom's washbasin cabinet
CHAIR_SPOT = [-9.55, 0, -6.75]                            # beside her reading chair
ON_THE_SEAT = [-10.6, 0.49, -6.6]                         # the cushion as it lies on her seat
BALLOONS_AT = [2.6, 0.78, 13.4]                           # on the garden table
BALLOON_SPOT = [-5.6, 0, -6.0]                            # the living room's free floor, by the front doorway
# The carried bunch floats low on the left, clear of the buttons on the right; its weight (the
# holder's point) hangs below the balloons.
BALLOONS_IN_HAND = [-0.5, -1.15, 0.85]
# Doors she walks through in this level stand open all level (Kit.held_open).
HER_DOORS = ["#kitchenDoor", "#livingDoor"]


def clock(kit):
    """The count-down starts the first time the kid stands at the start with the controls: the
    kid comes on there when the opening ends (or is skipped). `Clock` coming on switches the
    HUD timer on; showing it again does nothing, so walking back over the start never resets
    the count."""
    starter = kit.area("ClockStart", START, [1.6, 2.0, 1.6], [
        {"type": "TriggerEvent", "simpleTrigger": [kit.show(kit.ref("Clock"))]}])
    ticking = node("Clock", id=kit.id("Clock"), active=False, components=[
        {"type": "TimelineEvents", "OnTimelineStart": [kit.show("#timer")]}])
    return [starter, ticking]


def call_her(kit):
    """Both pranks are in place: the count stops and the guests ring; she is called to her
    chair at once, whatever she was doing (a routine task she is sent away from ends)."""
    calls = [kit.call("#timer", "MyTimer", "boolenbabled", False),
             kit.call("#dreda", "EnemySightNew", "SetSpecificIndex", CHAIR_POINT),
             kit.show(kit.ref("ChairTrap")),
             kit.call(kit.ref("Doorbell"), "AudioSource", "play"),
             kit.say("Ding-dong! Her guests! She is coming to sit down - hide!")]
    return calls + kit.help("Out of her sight - the front doorway!")


def progress(kit):
    """The two pranks in either order: `CushionDone` holds `BalloonsDone`, which holds `Ready`;
    each prank switches its own on, and `Ready` comes on - once - when both are."""
    ready = node("Ready", id=kit.id("Ready"), components=[{"type": "TimelineEvents", "OnTimelineStart": call_her(kit)}])
    bell = node("Doorbell", id=kit.id("Doorbell"), position=[-7.0, 1.5, -8.0], components=[
        {"type": "AudioSource", "clip": "sounds/doorbell.wav", "playOnAwake": False}])
    return [node("CushionDone", id=kit.id("CushionDone"), active=False, children=[
        node("BalloonsDone", id=kit.id("BalloonsDone"), active=False, children=[ready])]), bell]


def done(kit, what, line):
    """One prank in place: its line, and its part of `progress` last, so that the call to her
    (when this was the second) has the last word."""
    return [kit.call("#gm", "GameManager", "ActionDoneSound")] + kit.clear_help() + [kit.say(line),
            kit.show(kit.ref(what))]


def cushion(kit):
    """The whoopee cushion, an inventory item (USE takes it), and her chair's putting task: the
    cushion leaves the hand and lies flat on her seat."""
    item = kit.item("cushion", "Cushion", CUSHION_AT, "sprites/items/whoopee_cushion.png", rotation=[0, 90, 0],
                    fields={"PickEvent": [kit.hint_done("BathroomHint")] + kit.help("Now to her reading chair - mind the hall")},
                    components=[{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.1, 0], "size": [0.6, 0.5, 0.6]}])
    # The putting task drops the item at `CushionAside`, out of sight below the floor, and the
    # flat one on the seat takes its place (the chair's box would hold a dropped one up in the air).
    placed = [kit.show(kit.ref("Cushion"), False), kit.show(kit.ref("CushionOnSeat"))]
    chair = kit.spot("ChairSpot", CHAIR_SPOT, {
        "type": "PuttingObject", "ObjectRequired": kit.ref("Cushion"), "ObjectPosition": kit.ref("CushionAside"),
        "AfterTaskDoneEvent": placed + done(kit, "CushionDone", "The cushion is on her seat. Pfft!")},
        also=[kit.hint("Tap USE to hide the cushion on her seat", wanting="The whoopee cushion is in the bathroom")])
    on_seat = node("CushionOnSeat", id=kit.id("CushionOnSeat"), active=False, position=ON_THE_SEAT, rotation=[0, 35, 0], children=[
        part("Bag", "sphere", "fabric_red", [0, 0.03, 0], [0.3, 0.05, 0.3]),
        part("Neck", "cylinder", "rat_pink", [0, 0.03, 0.17], [0.05, 0.05, 0.06], [90, 0, 0])])
    aside = node("CushionAside", id=kit.id("CushionAside"), position=[ON_THE_SEAT[0], -2.0, ON_THE_SEAT[2]])
    # Until the cushion is taken (its pick's own line then replaces it).
    hint = kit.area("BathroomHint", [-2.6, 0, 3.4], [1.6, 2.0, 1.6], [kit.hint("Walk up to the cushion and tap USE")])
    return [item, chair, on_seat, aside, hint]


def balloons(kit):
    """The balloons (PICK; a look-at box round the whole bunch, so looking at any balloon
    will do) and the living room's placement spot: they go up under the ceiling."""
    bunch = kit.pickable("balloons", "Balloons", BALLOONS_AT, fields={
        "position": BALLOONS_IN_HAND, "TaskEvent": [kit.hint_done("TableHint")] + kit.help("Up in her living room with them!")},
        components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [0.6, 1.0, 0.5]}])
    spot = kit.spot("BalloonSpot", BALLOON_SPOT, {
        "type": "ObjectPlacement", "Object": "#cutscenes/SetPieces/PartyBalloons", "HelpText": "Bring the balloons from the garden table",
        "objectplacementtrigger": done(kit, "BalloonsDone", "The balloons are up!")},
        also=[kit.hint("Tap PUT to hang up the balloons", wanting="The balloons are on the garden table")])
    hint = kit.area("TableHint", [2.6, 0, 12.2], [2.0, 2.0, 1.2], [kit.hint("Look at the balloons and tap PICK")])
    return [bunch, spot, hint]


def last_level_panels(kit):
    """The panels of the last level: a win is the end of the game (NEXT plays a level at
    random), and the clock fails the level as well as she does."""
    def text(ref, component, s):
        return kit.call(ref, component, "setText", s)
    return [text("#completePanelTitle", "Text", "YOU DID IT!"),
            text("#completeLine", "RichText", "All ten pranks done - she even laughed! PLAY ON picks a level to play again."),
            text("#nextButtonLabel", "Text", "PLAY ON"),
            text("#failPanelTitle", "Text", "NO PARTY PRANK!"),
            text("#failLine", "RichText", "Caught, or the guests came first. Stay hidden and beat the clock!")]


def level(kit):
    drivers, open_doors = kit.held_open(HER_DOORS)
    trap = kit.set_piece("ChairTrap", [-9.4, 0, -5.4], [1.6, 2.0, 1.6], [kit.play(20)])
    objects = clock(kit) + cushion(kit) + balloons(kit) + progress(kit) + [
        trap,
        # Just inside the east door: the hall is hers at the start.
        kit.passing_hint("HallHint", [10.3, 0, 0.0], [1.0, 2.0, 2.6], "She walks this hall to her bedroom - let her pass"),
        # Round the corner from the front doorway, out of sight of her chair.
        kit.passing_hint("CornerHint", [-2.6, 0, -9.0], [1.6, 2.0, 1.4], "Wait here till she sits down", keep=8),
        kit.door("EastDoor", "#hallEastDoor", [12.0, 0, 0.0], [3.0, 2.0, 2.2]),
        kit.door_sides("BathroomDoor", "#bathroomDoor", [([-1.0, 0, 0.8], [1.4, 2.0, 1.2]), ([-1.0, 0, 3.3], [1.4, 2.0, 1.0])]),
        kit.door_sides("BackDoor", "#backDoor", [([-9.5, 0, 8.75], [2.0, 2.0, 1.3]), ([-9.5, 0, 6.1], [2.0, 2.0, 1.2])]),
    ] + drivers
    opening = open_doors + last_level_panels(kit)
    return {"objects": objects, "opening": opening}
