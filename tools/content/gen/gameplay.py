"""GamePlay: the scene all ten levels are played in.

The house with everyone in it (the same pieces as HouseTest), the player's side on top: both
kids in one rig that the level's start point places, the holder and hand they share, the
managers with every per-level array, the activities, and the gameplay HUD with its panels.

Each level's own objects and wiring come from its module in gen/pranks/ (level01.py ...
level10.py): see gen/pranks/__init__.py for what a module returns. Every level's objects sit
under /Levels/LevelN, which starts off and is switched on first thing by that level's activity,
so nothing of one level can act in another.
"""

from . import cutscenes as C
from . import hud
from . import levels as L
from . import pranks
from . import scenes as S
from .common import instance, node
from .characters import PREFABS as CHARS

SCENE = "content/scenes/GamePlay.json"
LEVEL_COUNT = len(L.LEVELS)

# What the activity does once the ending cutscene has completed it: the complete panel a
# moment later, over the ending's last view.
WIN_DELAY = 1.0


def kid(kind):
    """A playable kid in the rig: at the rig's origin, so the level's start point places it, with
    the look-at probe and the inventory's pick flow, both on the hand the kids share."""
    return instance(CHARS + kind + ".json", name=kind.capitalize(), id=kind, extra={"components": [
        {"type": "PlayerInteractionsController", "PlayerHand": "#sharedHand"},
        {"type": "Player1", "InteractabelRange": 2.5}]})


def player_rig():
    """GameManager places the object its `Player` names at the level's start before it takes the
    chosen kid: that object is this rig, so whichever kid is chosen starts there."""
    return node("PlayerRig", id="playerRig", children=[kid("boy"), kid("girl")])


def shared_holders():
    """Pickables are carried under one holder and items shown in one hand, whichever kid plays:
    both follow the active kid's camera and hand. The holder's parent is what a throw goes along."""
    return node("PlayerHands", children=[
        node("CarryPoint", id="carryPoint", components=[
            {"type": "ParentConstraint", "sources": ["#boy/Camera", "#girl/Camera"]}],
             children=[node("Holder", id="holder")]),
        node("Hand", id="sharedHand", components=[{"type": "ParentConstraint", "sources": ["#boy/Hand", "#girl/Hand"]}]),
    ])


def activity(i, level):
    on_init = [pranks.switch_on("#" + pranks.container_id(i))] + L.opening_calls(i) + level.get("opening", [])
    on_complete = level.get("complete") or [
        {"target": "#gm", "component": "GameManager", "call": "ActivityCompleted", "arg": WIN_DELAY}]
    a = {"type": "Activity", "OnInit": on_init, "OnComplete": on_complete}
    if level.get("failed"):
        a["OnFailed"] = level["failed"]
    return node("Level%d" % (i + 1), id=pranks.activity_id(i), components=[a])


def her_content(i, level):
    content = L.content(i, CHARS)
    content.setdefault("children", []).extend(level.get("her_content", []))
    return content


def build():
    levels = [pranks.level(i) for i in range(LEVEL_COUNT)]
    starts, hers = L.marks()
    objects = S.common_objects(
        LEVEL_COUNT, [lv["task"] for lv in L.LEVELS], ["#" + L.level_id(i, "Start") for i in range(LEVEL_COUNT)],
        ["#" + L.level_id(i, "Her") for i in range(LEVEL_COUNT)], ["#" + L.level_id(i, "Content") for i in range(LEVEL_COUNT)],
        [L.routine(i) for i in range(LEVEL_COUNT)], [activity(i, lv) for i, lv in enumerate(levels)])
    by_id = {o.get("id"): o for o in objects}
    gm = by_id["gm"]["components"][0]
    gm.update(hud.game_manager_fields())
    by_id["gm"]["components"].extend(hud.game_manager_components())
    gm["Player"] = "#playerRig"
    gm["spear"] = "sprites/items/spear.png"
    timelines = by_id["timelines"]["components"][0]
    timelines.update(hud.timeline_fields())
    # Children a level hangs below her own objects ("under" a part of the teacher prefab).
    for lv in levels:
        by_id["dreda"].setdefault("children", []).extend(lv.get("under_her", []))
    objects[objects.index(by_id["boy"])] = player_rig()
    objects.remove(by_id["girl"])
    objects.remove(by_id["canvas"])
    objects.insert(objects.index(by_id["dialogue"]) + 1, node("Inventory", id="inventory", components=[
        {"type": "InventoryManager", "ItemPickupInHand": "#sharedHand", "InventoryPanel": "#inventoryPanel",
         "ItemButton": "#itemSlot"}]))
    objects.append(shared_holders())
    objects.append(node("Marks", children=[node("PlayerStarts", children=starts), node("HerStarts", children=hers),
                                           node("HerContent", children=[her_content(i, lv) for i, lv in enumerate(levels)])]))
    objects.append(node("Levels", children=[
        node("Level%d" % (i + 1), id=pranks.container_id(i), active=False, children=lv.get("objects", []))
        for i, lv in enumerate(levels)]))
    objects.extend(hud.canvases())
    # Her view, the action buttons on offer and the hint go away with the capture: the punishment
    # fills the screen, and the kid, caught, can do none of it.
    gone = ["#dredaView", "#helpLabel"] + ["#" + b for b in hud.ACTION_BUTTONS]
    for punishment in by_id["dummies"]["children"]:
        punishment["components"].append({"type": "enemyActiveEvents",
                                          "enemyactiveevents": [pranks.switch_on(ref, False) for ref in gone]})
    return {"scene": "GamePlay", "objects": objects}


def generate(out):
    out.json(SCENE, build())
    hud.generate(out)
