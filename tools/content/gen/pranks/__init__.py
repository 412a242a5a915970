"""Each level's own content: one module per level, level01.py ... level10.py, each with

    def level(kit):
        return {
            "objects": [...],       # the level's objects; they live under /Levels/LevelN, which
                                    # the level's activity switches on before anything else, so
                                    # they start with the level and never act in another one
            "opening": [...],       # calls added to the activity's OnInit, after the standard
                                    # ones (level objects on, her route on, the arrival cutscene)
            "complete": [...],      # the activity's OnComplete; by default the complete panel
                                    # 1 s after the ending cutscene completes the activity
            "failed": [...],        # the activity's OnFailed (optional)
            "her_content": [...],   # more children of her per-level content (switched on by
                                    # GameManager at start; triggers on her route belong here
                                    # or in "objects")
            "under_her": [...],     # children of her own instance, each with "under": a path in
                                    # the teacher prefab ("DeathParticle"); they act in every
                                    # level, so let them only switch on something of the level's
        }

Every key is optional: a module returning {} is a valid level (her routine, the opening, the
task text and the start points come from gen/levels.py). `kit` (below) names the level's ids
and builds the pieces most levels use.
"""

import importlib

from ..common import instance, node
from ..levels import ON_HER_ROUTINE
from ..props import PROPS

# Where a carried object sits before the eye (the shared holder is at the eye): low and to the
# right, so it never hides what the player looks at.
CARRIED_AT = [0.2, -0.28, 0.6]

COUNT = 10


def container_id(i):
    return "l%dObjects" % (i + 1)


def activity_id(i):
    return "l%dActivity" % (i + 1)


def switch_on(ref, on=True):
    return {"target": ref, "component": "GameObject", "call": "setActive", "arg": on}


def level(i):
    module = importlib.import_module(".level%02d" % (i + 1), __name__)
    return module.level(Kit(i))


def areas(boxes):
    """Trigger boxes standing on the floor, given as (center, size) pairs in world coordinates,
    for an object placed at the first center."""
    at = boxes[0][0]
    return [{"type": "BoxCollider", "isTrigger": True, "center": [c[0] - at[0], 1.0, c[2] - at[2]], "size": size}
            for c, size in boxes]


class Kit:
    """Builders for one level. Ids are made unique by the level's prefix: kit.id("Oil") is "l1Oil"
    in level 1, kit.ref("Oil") is "#l1Oil"."""

    def __init__(self, i):
        self.index = i
        self.number = i + 1

    def id(self, name):
        return "l%d%s" % (self.number, name)

    def ref(self, name):
        return "#" + self.id(name)

    # ---- calls for event lists ---------------------------------------------------------------

    @staticmethod
    def call(target, component, op, arg=None):
        c = {"target": target, "component": component, "call": op}
        if arg is not None:
            c["arg"] = arg
        return c

    def show(self, ref, on=True):
        return switch_on(ref, on)

    def play(self, cutscene):
        """Plays a registry cutscene by its number."""
        return self.call("#timelines", "TimelineManager", "PlayFromTimelines", cutscene)

    def say(self, line):
        """Types a line in the dialogue panel, which shows for 6 s."""
        return self.call("#dialogue", "DialogueManager", "LoadDialogue", line)

    def complete(self, delay=None):
        """Completes the level's activity (its OnComplete then shows the complete panel)."""
        return self.call("#" + activity_id(self.index), "Activity", "ActivityComplete", delay)

    def help(self, text):
        """Shows a line in the help label (it stays until a door's help hides it or another
        line replaces it). A hint that asks for something is better a HelpHint (hint(),
        passing_hint(), asked()), which goes once what it asks is done."""
        return [self.call("#helpLabel", "RichText", "setText", text), switch_on("#helpLabel")]

    def clear_help(self):
        """Takes whatever line the help label shows away."""
        return [self.call("#helpLabel", "RichText", "setText", ""), switch_on("#helpLabel", False)]

    # ---- pieces ------------------------------------------------------------------------------

    def pickable(self, look, name, position, rotation=None, kind="Objects", fields=None, components=None):
        """A pickable from the props (prefabs/house/props/<look>.json) with its behaviour, carried
        under the kids' shared holder. `kind` is Objects, Doll or Spear."""
        behaviour = {"type": kind, "parent": "#holder", "position": CARRIED_AT, "glow": self.ref(name) + "/Glow"}
        if kind == "Objects":
            behaviour.update({"drop": True, "thro": False})
        behaviour.update(fields or {})
        extra = [{"type": "Animator"}] if kind == "Objects" else []
        return instance(PROPS + look + ".json", name=name, id=self.id(name), position=position,
                        rotation=rotation or [0, 0, 0], extra={"components": extra + (components or []) + [behaviour]})

    def item(self, look, name, position, image, rotation=None, fields=None, components=None):
        """An inventory item from the props (tag "Item", an `Item` behaviour): the kid's item sense
        offers it on the action button, the pick puts it in the shared hand with a slot button
        showing `image` (e.g. "sprites/items/hammer.png"). A putting spot's `ObjectRequired`
        names it."""
        behaviour = {"type": "Item", "ItemImage": image, "positionType": "UpperItem", "OverridePosition": True,
                     "Position": [0, 0, 0.05], "OverrideRotation": True, "Rotation": [0, 90, 0]}
        behaviour.update(fields or {})
        # An item has no glow field: its pick and drop hide and show the glow, so what is in hand
        # shows in its own colours.
        glow = self.ref(name) + "/Glow"
        behaviour["PickEvent"] = [switch_on(glow, False)] + behaviour.get("PickEvent", [])
        behaviour["DropEvent"] = [switch_on(glow)] + behaviour.get("DropEvent", [])
        return instance(PROPS + look + ".json", name=name, id=self.id(name), position=position,
                        rotation=rotation or [0, 0, 0], extra={"tag": "Item", "components": (components or []) + [behaviour]})

    # The list of each kind of spot that runs when its work is done.
    DONE_LIST = {"ObjectPlacement": "objectplacementtrigger"}

    def spot(self, name, position, task, radius=0.6, rotation=None, also=None):
        """A glowing task spot (prefabs/house/props/task_spot.json) carrying a task behaviour such as
        PlayerTreadmillOiling, PuttingObject, TyreOpening or ObjectPlacement; `also`: more
        behaviours on the spot (its hint()). The spot shows its hint itself, and once its work
        is done it stops glowing and its hint goes (and the item a putting task used up stops
        glowing too)."""
        task = dict(task)
        done = self.DONE_LIST.get(task["type"], "AfterTaskDoneEvent")
        # A putting task drops its item, which shows the item's glow; the item is used up.
        used = [switch_on(task["ObjectRequired"] + "/Glow", False)] if task["type"] == "PuttingObject" else []
        task[done] = self.spot_done(name) + used + task.get(done, [])
        return instance(PROPS + "task_spot.json", name=name, id=self.id(name), position=position,
                        rotation=rotation or [0, 0, 0], extra={"components": [task] + (also or [])})

    def hint(self, text, wanting=None, once=False, keep=0):
        """A HelpHint: on a spot, the spot's line while its task is on offer (`wanting` while it
        cannot be done yet: the item it needs is not in hand); on an area, the line the player
        gets walking in. `once`: the first walk-in only; `keep`: seconds it stays."""
        h = {"type": "HelpHint", "Text": text}
        h.update({k: v for k, v in (("Wanting", wanting), ("Once", once), ("Keep", keep)) if v})
        return h

    def door(self, name, door_ref, center, size, mode="SimpleDoor", fields=None):
        """The player's door button for a house door (DoorOpenClose): an area at `center` (world)
        of `size`, toggling the door `door_ref` (e.g. "#hallEastDoor")."""
        d = {"type": "DoorOpenClose", "doormode": mode, "Door": door_ref}
        d.update(fields or {})
        return node(name, id=self.id(name), position=center, components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": size}, d])

    def area(self, name, position, size, components, active=True):
        """A trigger box standing on the floor at `position`, with the given behaviours."""
        return node(name, id=self.id(name), position=position, active=active, components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, size[1] / 2, 0], "size": size}] + components)

    def set_piece(self, name, position, size, events, active=False, wait=None, wait_events=None):
        """A trigger box that sets a prank off at her as she walks in (a DredaTrigger firing
        `events`, and `wait_events` `wait` s later), only while she is on her routine or
        standing to look: never at her mid-chase or while she catches the kid. Off at first by
        default: what arms the prank switches it on."""
        trigger = {"type": "DredaTrigger", "TriggerEvents": events, "HerStates": ON_HER_ROUTINE}
        if wait is not None:
            trigger.update({"eventwait": wait, "WaitEvent": wait_events or []})
        return self.area(name, position, size, [trigger], active=active)

    def passing_hint(self, name, position, size, text, keep=6):
        """An area that shows `text` in the help label the first time the player steps in and
        takes it away `keep` s later unless another line has replaced it (for hints on the way,
        where nothing else would replace them). Walking through it again says nothing."""
        return self.area(name, position, size, [self.hint(text, once=True, keep=keep)])

    def asked(self, name, text):
        """A hint shown by a call (show_hint) rather than by an area: for a line that asks for
        something, which hint_done takes away once it is done."""
        return node(name, id=self.id(name), components=[self.hint(text)])

    def show_hint(self, name):
        return self.call(self.ref(name), "HelpHint", "Show", True)

    def hint_clear(self, name):
        """Takes the hint `name`'s line away if it still shows; it can show again."""
        return self.call(self.ref(name), "HelpHint", "Clear")

    def hint_done(self, name):
        """What the hint `name` asks for is done: it shows no more, and goes if it still shows."""
        return self.call(self.ref(name), "HelpHint", "Finish")

    def held_open(self, doors):
        """Her doors that stand open all level: (objects, opening calls). One door driver each (a
        DoorOpenClose without an area: no button) swings them open. Their own areas stay on:
        they find the door open and leave it so, and let her through the open leaf, which her
        ways do not go round."""
        drivers, calls = [], []
        for k, door in enumerate(doors):
            name = "HoldOpen%d" % (k + 1)
            drivers.append(node(name, id=self.id(name), components=[{"type": "DoorOpenClose", "Door": door}]))
            calls.append(self.call(self.ref(name), "DoorOpenClose", "DoorOpen"))
        return drivers, calls

    def door_sides(self, name, door_ref, boxes, mode="SimpleDoor", fields=None):
        """The player's door button for a house door with an area on each side (DoorOpenClose):
        one where the door swings away from the player, one on its swing side standing clear of
        the wing's sweep, so the opening wing never shoves the player out of reach. `boxes`:
        (center, size) pairs in world coordinates; the object stands at the first one."""
        d = {"type": "DoorOpenClose", "doormode": mode, "Door": door_ref}
        d.update(fields or {})
        return node(name, id=self.id(name), position=boxes[0][0], components=areas(boxes) + [d])

    def her_door(self, name, door, boxes, passing=None):
        """The player's DOOR on one of her doors, a door she walks through too. Her own area
        (DredaDoor_Open_Close) drives the door's "Open"; the player's button holds the door open
        through its second hold ("DoorInside", a NewDoorController whose status is that hold), so
        the two never stand on each other's bool: the door stands open while she or the player
        holds it, her coming and going never undoes the player's tap, and every tap shuts or
        opens it. `door` is the door object ("#kitchenDoor"); `boxes` are (center, size) pairs in
        world coordinates, one on each side of the door, as for door_sides. The controller's
        other side ("DoorOutside") has no area (the door swings one way only); it stands at the
        last box.

        Where she walks through the button's areas the controller opens a shut door for her and
        shuts it behind her (its rule for her body, as her area's); the area on the swing side
        stands clear of the wing's sweep (an opening wing would shove the player) and of her ways.

        A wing the player left open stays solid until she is in her own area: `passing` (center,
        size) is where she comes up beside the open wing before that (None where her ways keep
        clear of it): the wing gives way to her there, and is solid again as soon as she walks
        out of the door's own area."""
        side = name + "Other"
        pieces = [node(name, id=self.id(name), position=boxes[0][0], components=areas(boxes) + [
                    {"type": "NewDoorController", "DoorAnimator": door, "door": "DoorInside", "newDoorController": self.ref(side)}]),
                  node(side, id=self.id(side), position=boxes[-1][0], components=[
                    {"type": "NewDoorController", "DoorAnimator": door, "door": "DoorOutside", "newDoorController": self.ref(name)}])]
        if passing:
            pieces.append(self.area(name + "Passing", passing[0], passing[1], [{
                "type": "DredaTrigger", "TriggerEvents": [self.call(door + "/Wing", "MeshCollider", "setEnabled", False)]}]))
        return pieces

    def spot_done(self, name):
        """Calls that put out a used task spot's ring and beacon (the spot itself stays on: its
        placement routine, with the WaitEvent still to come, lives on its object)."""
        return [self.show(self.ref(name) + "/Ring", False), self.show(self.ref(name) + "/Beacon", False)]
