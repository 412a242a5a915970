"""The characters: prefabs of the boy and the girl (players, cutscene doubles, punishment
dummies, rag dolls), the teacher, the newspaper seller, the boyfriend, the cat and the rats,
with their animator controllers.

Her controller and the visitors' are built on the game's existing antagonist controllers
(content/controllers/antagonist*.json): the same parameters, states, transitions and state
behaviours, with walking and running split off the standing state and a pose for every state.
"""

import copy
import json
import os

from . import motions as M
from .common import material, node, prefab_doc
from .rig import (BODIES, CAT, RAT, animal, eye_height, height, hip_height, pose_node, HUMAN_JOINTS, HOLD_R)

CONTROLLERS = "controllers/characters/"
PREFABS = "prefabs/characters/"


def fit(curve, length):
    """Repeats a looping curve to fill a state whose length is a whole number of its periods,
    so every curve of a state runs on the state's own clock."""
    if len(curve) < 2:
        return curve
    end = curve[-1][0]
    if end >= length - 1e-6 or end <= 0 or abs(curve[0][1] - curve[-1][1]) > 1e-6:
        return curve
    n = length / end
    if abs(n - round(n)) > 1e-3:
        return curve
    out = list(curve)
    for k in range(1, int(round(n))):
        out += [[round(t + k * end, 3), v] for t, v in curve[1:]]
    return out


def trim(curve, length):
    """Cuts a curve at the state's end, closing on the value it has there."""
    if curve[-1][0] <= length + 1e-6:
        return curve
    kept = [k for k in curve if k[0] <= length + 1e-6]
    after = next(k for k in curve if k[0] > length + 1e-6)
    before = kept[-1]
    f = (length - before[0]) / (after[0] - before[0])
    if before[0] < length - 1e-6:
        kept.append([round(length, 3), round(before[1] + (after[1] - before[1]) * f, 3)])
    return kept


def fitted(transforms, length, loop=True):
    for t in transforms:
        for g in ("position", "rotation", "scale"):
            for a, c in t.get(g, {}).items():
                t[g][a] = trim(fit(c, length) if loop else c, length)
    return transforms


def state(name, motion, length, loop=True, transitions=None, curves=None, human=True, scale=False, behaviours=None,
          events=None):
    s = {"name": name, "length": length, "loop": loop}
    if motion is not None:
        tr = M.human_state(motion, scale) if human else M.animal_state(motion)
        s["transforms"] = fitted(tr, length, loop)
    if curves:
        s["curves"] = curves
    if transitions:
        s["transitions"] = transitions
    if behaviours:
        s["behaviours"] = behaviours
    if events:
        s["events"] = events
    return s


def cond(param, op=None, value=None):
    c = {"param": param}
    if op:
        c["op"] = op
    if value is not None:
        c["value"] = value
    return c


def to(target, *conditions, exit_time=None):
    t = {"to": target}
    if conditions:
        t["conditions"] = list(conditions)
    if exit_time is not None:
        t["exitTime"] = exit_time
    return t


def read_controller(repo, rel):
    with open(os.path.join(repo, "content", rel)) as f:
        return json.load(f)


# ---- Her controller ---------------------------------------------------------------------------

# State name in the antagonist controller -> (motion, length). Lengths of the states that
# something times (Pick's exit, Punish, Die and EShock) stay as they are.
TEACHER_MOTIONS = {
    "Locomotion": (M.idle(3.0), 6.0),
    "Reading": (M.reading(), 12.0),
    "AngryTalk": (M.angry_talk(0.8), 4.8),
    "Talk": (M.talk(1.6), 6.4),
    "Laugh": (M.laugh(0.4), 2.0),
    "Investigate": (M.investigate(2.4), 7.2),
    "Scream": (M.scream(0.3), 2.4),
    "Frightened": (M.frightened(0.25), 2.0),
    "Pick": (M.pick(1.0), None),
    "Punish": (M.punish_grab(0.5), None),
    "Punishment0": (M.spanking(0.45), 0.45 * 8),
    "Punishment1": (M.ear_pulling(0.6), 0.6 * 6),
    "Die": (M.fall_back(0.8, vanish_at=2.95), None),
    "EShock": (M.shock(3.0, 2.0, 2.95), None),
}


def voice(t, clip):
    """A sound from the character's own audio source at a moment of a pose: her voice's
    stand-ins, her steps, the punishment."""
    return {"time": t, "call": "playClip", "component": "AudioSource", "arg": "sounds/" + clip + ".wav"}


# What she says and does aloud in each state: one line a pass (the looping states are long
# enough that a line does not crowd the next), her steps in the gait.
TEACHER_SOUNDS = {
    "Reading": [voice(6.0, "voice_teacher_yawn")],
    "AngryTalk": [voice(0.2, "voice_teacher_angry")],
    "Talk": [voice(0.2, "voice_teacher_talk")],
    "Laugh": [voice(0.05, "voice_teacher_laugh")],
    "Investigate": [voice(0.1, "voice_teacher_hmm"), voice(4.0, "voice_teacher_who")],
    "Scream": [voice(0.05, "voice_teacher_scream")],
    "Frightened": [voice(0.1, "voice_teacher_ouch")],
    "Punish": [voice(0.0, "voice_teacher_gotcha")],
    "Punishment0": [voice(0.1, "punish_spank")],
    "Punishment1": [voice(0.1, "punish_ears")],
    "Die": [voice(0.7, "fall_thud"), voice(2.8, "poof")],
    "EShock": [voice(0.0, "electric_zap"), voice(0.2, "voice_teacher_scream"), voice(2.4, "fall_thud")],
    "Walk": [voice(0.0, "footstep_1"), voice(0.55, "footstep_2")],
    "Run": [voice(0.0, "footstep_3"), voice(0.3, "footstep_4")],
}


def teacher_controller(base):
    c = copy.deepcopy(base)
    c["controller"] = "Teacher"
    layer = c["layers"][0]
    states = layer["states"]
    by_name = {s["name"]: s for s in states}
    missing = [n for n in TEACHER_MOTIONS if n not in by_name]
    if missing:
        raise SystemExit("antagonist controller has no states " + ", ".join(missing))
    for s in states:
        motion, length = TEACHER_MOTIONS.get(s["name"], (M.idle(), None))
        if length:
            s["length"] = length
        tr = M.human_state(motion, scale=True)
        s["transforms"] = fitted(tr, s["length"], s.get("loop", False))
    # Standing, walking and running: the motor's "Forward" picks the gait. Walking and running
    # leave for the same states standing does.
    loco = by_name["Locomotion"]
    exits = [t for t in loco.get("transitions", [])]
    walk = state("Walk", M.walk(1.1), 1.1, transitions=exits + [to("Run", cond("Forward", "greater", 0.6)),
                                                                 to("Locomotion", cond("Forward", "less", 0.05))], scale=True)
    run = state("Run", M.run(0.6), 0.6, transitions=exits + [to("Walk", cond("Forward", "less", 0.55))], scale=True)
    loco["transitions"] = exits + [to("Walk", cond("Forward", "greater", 0.05))]
    i = states.index(loco)
    states[i + 1:i + 1] = [walk, run]
    for st in states:
        if st["name"] in TEACHER_SOUNDS:
            st["events"] = st.get("events", []) + TEACHER_SOUNDS[st["name"]]
    return c


# ---- The visitors -----------------------------------------------------------------------------

def seller_controller(base):
    c = copy.deepcopy(base)
    c["controller"] = "NewspaperSeller"
    motions = {"Idle": (M.idle(3.0), 6.0), "Talking": (M.talk(1.6), 6.4), "Pick": (M.pick(1.0), None)}
    for s in c["layers"][0]["states"]:
        motion, length = motions[s["name"]]
        if length:
            s["length"] = length
        tr = M.human_state(motion)
        s["transforms"] = fitted(tr, s["length"], s.get("loop", False))
        if s["name"] == "Talking":
            s["events"] = [voice(0.5, "voice_seller_talk")]
    return c


# The boyfriend stands where his feet are when he gets up, this far in front of his seat; seated,
# his body sits back on it.
BOYFRIEND_STEP = 0.55


def boyfriend_controller(base):
    c = copy.deepcopy(base)
    c["controller"] = "Boyfriend"
    for s in c["layers"][0]["states"]:
        motion, length = {"Sitting": (M.sit(BOYFRIEND_STEP), 1.0), "Standing": (M.idle(3.0), 6.0)}[s["name"]]
        s["length"] = length
        s["transforms"] = fitted(M.human_state(motion), length)
    # Layer 2 is the hug his task sets to full weight while they talk.
    for layer in c["layers"][1:]:
        for s in layer["states"]:
            if s["name"] == "Hug":
                s["transforms"] = M.arms_only(M.hug())
    return c


def animal_controller(base):
    c = copy.deepcopy(base)
    c["controller"] = "Animal"
    motions = {"Idle": (M.animal_idle(2.0), 4.0), "Walk": (M.animal_walk(0.6), 0.6), "Run": (M.animal_run(0.36), 0.36)}
    for s in c["layers"][0]["states"]:
        motion, length = motions[s["name"]]
        s["length"] = length
        s["transforms"] = fitted(M.animal_state(motion), length)
    return c


# ---- The player -------------------------------------------------------------------------------

ZERO_PUSH = {"PushValue": [[0, 0]]}


def event(t, call):
    return {"time": t, "call": call, "component": "PlayerInteractionsController"}


def player_controller():
    # Standing, walking and running by the stick; the actions by the interaction booleans and
    # triggers; falls, shocks and death from anywhere. Every base state that is not a push
    # holds "PushValue" at 0, so a pushing character only moves while it pushes.
    #
    # "Pick" stays true from a pick until the item leaves the hand or a slot request settles
    # the pose, so after the pick pose the kid stands, walks and runs in the holding states,
    # which never start the pick again; from them a slot tap's "PutInBag" plays the put-in-bag
    # pose, and a drop ("Pick" false) leads back to the empty-handed ones. Every action returns
    # to whichever of the two the booleans say.
    def gait(prefix):
        return [to(prefix + "Walk", cond("Forward", "greater", 0.05))]

    def back(*conditions):
        """Back from an action: to the holding states while "Pick" is still up, else to Idle."""
        return [to("HoldIdle", *conditions, cond("Pick", "true"), exit_time=1.0), to("Idle", *conditions, exit_time=1.0)]

    def held_back(*conditions):
        """Back from an action that lasts while a boolean holds."""
        return [to("HoldIdle", *conditions, cond("Pick", "true")), to("Idle", *conditions)]

    carrying = [
        to("PutInBag", cond("PutInBag", "true")),
        to("Spray", cond("Spray", "true")),
        to("PushBegin", cond("Push", "true")),
        to("PutObjectUp", cond("PutObjectUp")),
        to("Work", cond("Work")),
        to("Throw", cond("Throw")),
    ]
    actions = [to("Reach", cond("Pick", "true"))] + carrying
    put_down = [to("Idle", cond("Pick", "false"))]
    base = [
        state("Idle", M.idle(3.0), 6.0, transitions=actions + gait(""), curves=ZERO_PUSH),
        state("Walk", M.walk(0.8), 0.8, transitions=actions + [to("Run", cond("Forward", "greater", 0.6)),
                                                                to("Idle", cond("Forward", "less", 0.05))], curves=ZERO_PUSH),
        state("Run", M.run(0.5), 0.5, transitions=actions + [to("Walk", cond("Forward", "less", 0.55))], curves=ZERO_PUSH),
        # The pick flow's steps run on these poses' events, in the order the interaction
        # controller expects: the item to the hand, placed, the body free again.
        state("Reach", M.reach_down(), 1.0, loop=False, transitions=[to("HoldIdle", exit_time=1.0)], curves=ZERO_PUSH,
              events=[event(0.4, "PickItem"), event(0.6, "PlaceItem"), event(0.9, "PickDisable")]),
        state("HoldIdle", M.idle(3.0), 6.0, transitions=put_down + carrying + gait("Hold"), curves=ZERO_PUSH),
        state("HoldWalk", M.walk(0.8), 0.8, transitions=put_down + carrying + [
            to("HoldRun", cond("Forward", "greater", 0.6)), to("HoldIdle", cond("Forward", "less", 0.05))], curves=ZERO_PUSH),
        state("HoldRun", M.run(0.5), 0.5, transitions=put_down + carrying + [to("HoldWalk", cond("Forward", "less", 0.55))],
              curves=ZERO_PUSH),
        state("PutInBag", M.put_in_bag(), 0.6, loop=False, transitions=back(), curves=ZERO_PUSH,
              events=[event(0.3, "PlaceItemInBag"), event(0.5, "DisablePutInBag")]),
        state("Spray", M.spray(0.5), 0.5, transitions=held_back(cond("Spray", "false")), curves=ZERO_PUSH),
        state("PutObjectUp", M.put_object_up(1.0), 1.0, loop=False, transitions=back(), curves=ZERO_PUSH),
        state("Work", M.kneel_work(0.5), 2.0, transitions=back(), curves=ZERO_PUSH),
        state("Throw", M.throw(0.8), 0.8, loop=False, transitions=back(), curves=ZERO_PUSH),
        state("PushBegin", M.push_pose(0.9), 0.4, loop=False,
              transitions=held_back(cond("Push", "false")) + [to("Pushing", exit_time=1.0)],
              curves={"PushValue": [[0, 0], [0.4, 1.0]]}),
        state("Pushing", M.push_pose(0.9), 0.9, transitions=held_back(cond("Push", "false")),
              curves={"PushValue": [[0, 1.0]]}),
        state("Falling", M.fall_back(0.8), 0.8, loop=False, transitions=[to("Down", exit_time=1.0)], curves=ZERO_PUSH),
        state("Shocked", M.shock(2.5, 2.0, None), 2.5, loop=False, transitions=[to("Down", exit_time=1.0)], curves=ZERO_PUSH),
        state("Down", M.lie(), 1.0, curves=ZERO_PUSH),
    ]
    layers = [
        {"name": "Base", "default": "Idle", "anyState": [
            to("Falling", cond("Die", "true")),
            to("Shocked", cond("Shock")),
            to("Falling", cond("Fall")),
        ], "states": base},
        # Layer 1 carries an upper item in both hands, layer 2 a lower item in the right.
        {"name": "UpperItem", "weight": 0, "default": "Carry",
         "states": [{"name": "Carry", "length": 1, "loop": True, "transforms": M.arms_only(M.carry_front())}]},
        {"name": "LowerItem", "weight": 0, "default": "Carry",
         "states": [{"name": "Carry", "length": 1, "loop": True, "transforms": M.arms_only(M.carry_side())}]},
        # The treadmill oiling: its boolean stays set once the task has begun, so the pose plays
        # once and the layer rests in a state with no curves of its own; a task broken off puts
        # the boolean back and the pose stops.
        {"name": "Task", "weight": 1, "default": "None", "states": [
            {"name": "None", "length": 1, "loop": True, "transitions": [to("Oiling", cond("Oiling", "true"))]},
            dict(state("Oiling", M.pour(0.8), 4.0, transitions=[to("None", cond("Oiling", "false")), to("Done", exit_time=1.0)])),
            {"name": "Done", "length": 1, "loop": True, "transitions": [to("None", cond("Oiling", "false"))]},
        ]},
    ]
    params = [
        {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
        {"name": "OnGround", "type": "bool", "default": True},
        {"name": "Pick", "type": "bool"}, {"name": "InHand", "type": "bool"}, {"name": "PutInBag", "type": "bool"},
        {"name": "Spray", "type": "bool"}, {"name": "Oiling", "type": "bool"}, {"name": "Push", "type": "bool"},
        {"name": "PushValue", "type": "float"}, {"name": "Die", "type": "bool"},
        {"name": "PutObjectUp", "type": "trigger"}, {"name": "Work", "type": "trigger"}, {"name": "Throw", "type": "trigger"},
        {"name": "Shock", "type": "trigger"}, {"name": "Fall", "type": "trigger"},
    ]
    return {"controller": "Player", "parameters": params, "layers": layers}


# ---- Cutscene actors --------------------------------------------------------------------------

ACTOR_STATES = [
    ("Idle", M.idle(3.0), 6.0, True),
    ("Walk", M.walk(1.0), 1.0, True),
    ("Run", M.run(0.6), 0.6, True),
    ("Sneak", M.sneak(1.4), 1.4, True),
    ("Sit", M.sit(), 1.0, True),
    ("SitRead", M.merge(M.sit(), M.reading()), 4.0, True),
    ("SitLaugh", M.merge(M.laugh(0.4), M.sit()), 0.4, True),
    ("Talk", M.talk(1.6), 3.2, True),
    ("Angry", M.angry_talk(0.8), 1.6, True),
    ("Laugh", M.laugh(0.4), 0.4, True),
    ("Scream", M.scream(0.3), 0.3, True),
    ("Frightened", M.frightened(0.25), 0.25, True),
    ("Read", M.reading(), 4.0, True),
    ("Investigate", M.investigate(2.4), 2.4, True),
    ("Pick", M.pick(1.0), 1.0, False),
    ("Throw", M.throw(0.8), 0.8, False),
    ("Fall", M.fall_back(0.8), 0.8, False),
    ("Lie", M.lie(), 1.0, True),
    ("Shock", M.shock(2.5, 2.0, None), 2.5, False),
    ("Cheer", M.cheer(0.5), 0.5, True),
    ("Push", M.push_pose(0.9), 0.9, True),
    ("Work", M.kneel_work(0.5), 1.0, True),
    ("Pour", M.pour(0.8), 0.8, True),
    ("Spray", M.spray(0.5), 0.5, True),
    ("Carry", M.merge(M.walk(1.0), M.carry_front()), 1.0, True),
    ("Wave", M.stand_up_wave(0.8), 0.8, True),
    ("Hug", M.merge(M.idle(3.0), M.hug()), 6.0, True),
    ("Spank", M.spanking(0.45), 0.45, True),
    ("EarPull", M.ear_pulling(0.6), 0.6, True),
    ("Spanked", M.spanked(0.45), 0.45, True),
    ("EarPulled", M.ear_pulled(0.3), 0.3, True),
]

ACTOR_ENDS = {"Pick": "Idle", "Throw": "Idle", "Fall": "Lie", "Shock": "Lie"}


def actor_controller():
    """A cutscene actor: each state has a trigger of its own name, so a timeline signal
    (Animator.setTrigger "Walk") switches the pose."""
    params, states, any_state = [], [], []
    for name, motion, length, loop in ACTOR_STATES:
        params.append({"name": name, "type": "trigger"})
        tr = [to(ACTOR_ENDS[name], exit_time=1.0)] if name in ACTOR_ENDS else None
        states.append(state(name, motion, length, loop, tr))
        any_state.append(to(name, cond(name)))
    return {"controller": "Actor", "parameters": params,
            "layers": [{"name": "Base", "default": "Idle", "anyState": any_state, "states": states}]}


def animal_actor_controller():
    motions = [("Idle", M.animal_idle(2.0), 4.0, True), ("Walk", M.animal_walk(0.6), 0.6, True),
               ("Run", M.animal_run(0.36), 0.36, True), ("Pounce", M.animal_pounce(0.8), 0.8, False),
               ("Hiss", M.animal_hiss(0.2), 0.2, True)]
    params, states, any_state = [], [], []
    for name, motion, length, loop in motions:
        params.append({"name": name, "type": "trigger"})
        states.append(state(name, motion, length, loop, [to("Hiss", exit_time=1.0)] if name == "Pounce" else None, human=False))
        any_state.append(to(name, cond(name)))
    return {"controller": "AnimalActor", "parameters": params,
            "layers": [{"name": "Base", "default": "Idle", "anyState": any_state, "states": states}]}


def dummy_controller(name, motion, period):
    return {"controller": name, "parameters": [],
            "layers": [{"name": "Base", "default": name, "states": [state(name, motion, period)]}]}


# ---- Prefabs ----------------------------------------------------------------------------------


ALL_LAYERS = 0xFFFFFFFF
PLAYER_LAYER = 8  # "Player" in content/settings/project.json


def on_layer(tree, layer):
    tree["layer"] = layer
    for child in tree.get("children", []):
        on_layer(child, layer)


def capsule_for(p, radius):
    h = height(p)
    return {"type": "CapsuleCollider", "radius": radius, "height": round(h, 3), "center": [0, round(h / 2, 3), 0]}


def player(kind):
    """The playable kid, first person. What the level's interaction behaviours need is here:
    the camera (the look-at probe casts along it) with the Holder that carried pickables hang
    from, the Hand that inventory items show in, and ItemSense, the trigger that feels items
    nearby. The level adds PlayerInteractionsController ("PlayerHand": "#boy/Hand") and Player1."""
    p, rig = BODIES[kind]()
    eye = eye_height(p)
    # In front of the face, so the cap's visor and the nose stay out of the view, and still
    # inside the body's capsule, so the look-at ray does not start by hitting it.
    # The body is on the player's layer and the eye leaves that layer out: bent over to pick or
    # carry, the kid's own head and cap would otherwise fill the bottom of the view. Her camera,
    # the cutscene cameras and the shadows still see the kid.
    on_layer(rig, "Player")
    cam = node("Camera", tag="MainCamera", position=[0, eye, 0.22],
               components=[{"type": "Camera", "fov": 65, "cullingMask": ALL_LAYERS & ~(1 << PLAYER_LAYER)}],
               children=[node("Holder", position=[0.22, -0.3, 0.55])])
    sense = node("ItemSense", components=[{"type": "SphereCollider", "isTrigger": True, "radius": 0.9,
                                           "center": [0, round(hip_height(p), 2), 0]}])
    hand = node("Hand", position=[0.25, round(eye - 0.45, 2), 0.4])
    return node(kind.capitalize(), tag="Player", layer="Player", components=[
        {"type": "Rigidbody", "mass": 40, "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]},
        capsule_for(p, 0.25),
        {"type": "Animator", "controller": CONTROLLERS + "player.json"},
        {"type": "FirstPersonController", "camera": "#camera", "walkSpeed": 2.6, "runSpeed": 4.6},
        {"type": "UserControl"},
        {"type": "AudioSource", "clip": "sounds/footstep_1.wav", "playOnAwake": False},
        {"type": "Footsteps"},
    ], children=[rig, dict(cam, id="camera"), sense, hand])


def pusher(kind):
    """The character that pushes the barrier: the same body with the player's controller and
    nothing that reads input; the level moves it with the barrier. It stands in for the kid
    (PlayerActivation names it to the level), so it has the kid's body for her lanes to meet:
    she sees it where it pushes. Not the kid's tag: the kid's triggers are not for it."""
    p, rig = BODIES[kind]()
    return node(kind.capitalize() + "Pusher", components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        capsule_for(p, 0.25),
        {"type": "Animator", "controller": CONTROLLERS + "player.json"}], children=[rig])


def actor(kind):
    p, rig = BODIES[kind]()
    return node(kind.capitalize() + "Actor", components=[{"type": "Animator", "controller": CONTROLLERS + "actor.json"}],
                children=[rig])


def dummy(kind, which):
    p, rig = BODIES[kind]()
    return node(kind.capitalize() + which, components=[
        {"type": "Animator", "controller": CONTROLLERS + "dummy_" + which.lower() + ".json"}], children=[rig])


def ragdoll(kind):
    p, rig = BODIES[kind]()
    pose_node(rig, M.LIMP, HUMAN_JOINTS)
    return node(kind.capitalize() + "RagDoll", components=[
        {"type": "Rigidbody", "mass": 30},
        capsule_for(p, 0.22),
    ], children=[rig])


def teacher():
    p, rig = BODIES["teacher"]()
    poof = [node("Puff%d" % i, position=pos, scale=[s, s, s], components=[
        {"type": "MeshRenderer", "shape": "sphere", "material": material(mat)}])
            for i, (pos, s, mat) in enumerate([([0, 0.4, 0], 0.8, "smoke"), ([0.3, 0.8, 0.1], 0.6, "smoke"),
                                               ([-0.3, 0.7, -0.1], 0.6, "smoke"), ([0, 1.1, 0], 0.5, "spark"),
                                               ([0.2, 0.3, 0.3], 0.3, "spark")])]
    return node("Teacher", id="teacher", tag="AI", components=[
        {"type": "Rigidbody", "mass": 60, "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
        # The hearing sphere.
        {"type": "SphereCollider", "isTrigger": True, "radius": 3.0, "center": [0, 1.0, 0]},
        {"type": "Animator", "controller": CONTROLLERS + "teacher.json"},
        # Her doors open for her and let her through their leaves: her ways need not go round
        # where a leaf rests.
        {"type": "PathAgent", "maxSpeed": 0.2, "passThroughKeepClear": True},
        {"type": "DestinationSetter"},
        {"type": "ThirdPersonCharacter"},
        # Her eyes: high enough that the cast sphere clears the floor; anything taller than
        # about 0.6 m in a lane hides what is behind it.
        {"type": "EnemySightNew", "DeathParticle": "#deathParticle", "heightMultiplier": 1.1},
        {"type": "Punish"},
        {"type": "HexmasterAnimationsControls", "HexmasterAnimator": "#teacher"},
        {"type": "AudioSource", "clip": "sounds/voice_teacher_hmm.wav", "playOnAwake": False},
    ], children=[
        node("ScareCapsule", tag="ScarryEnemy", components=[
            {"type": "CapsuleCollider", "radius": 0.28, "height": 1.6, "center": [0, 0.85, 0]}]),
        hand_items(rig),
        node("DeathParticle", id="deathParticle", active=False, children=poof),
        # Where the punished player's double stands, in front of her.
        node("DummyMark", position=[0, 0, 0.75], rotation=[0, 180, 0]),
        # What the HUD's view of her follows: at her eyes, just in front of her face so her own
        # head stays out of the picture, looking where she looks.
        node("ViewPoint", position=[0, round(eye_height(p), 2), 0.18], rotation=[6, 0, 0]),
    ])


def newspaper():
    return node("NewsPaper", active=False, position=[0, -0.02, 0.08], rotation=[0, 0, 90], children=[
        node("Sheet", scale=[0.3, 0.02, 0.22], components=[{"type": "MeshRenderer", "shape": "box",
                                                          "material": material("newspaper")}])])


def book():
    return node("Book", active=False, position=[0, -0.02, 0.06], children=[
        node("Cover", scale=[0.16, 0.04, 0.22], components=[{"type": "MeshRenderer", "shape": "box",
                                                          "material": material("book_red")}])])


def hand_items(rig, items=None):
    """What a routine passes through the right hand: her paper from the seller and the book she
    puts down; the seller's paper. They start hidden; the tasks show and hide them."""
    hold = rig
    for name in HOLD_R.split("/")[1:]:
        hold = next(c for c in hold["children"] if c["name"] == name)
    hold.setdefault("children", []).extend(items if items is not None else [newspaper(), book()])
    return rig


def seller():
    p, rig = BODIES["seller"]()
    return node("NewspaperSeller", components=[
        {"type": "Animator", "controller": CONTROLLERS + "seller.json"},
        capsule_for(p, 0.28),
        {"type": "AudioSource", "clip": "sounds/voice_seller_talk.wav", "playOnAwake": False},
    ], children=[hand_items(rig, [newspaper()])])


def boyfriend():
    p, rig = BODIES["boyfriend"]()
    return node("Boyfriend", components=[
        {"type": "Animator", "controller": CONTROLLERS + "boyfriend.json"},
        {"type": "AudioSource", "clip": "sounds/voice_boyfriend_talk.wav", "playOnAwake": False},
    ], children=[rig])


def cat(controller="animal.json", name="Cat"):
    return node(name, components=[
        {"type": "Animator", "controller": CONTROLLERS + controller},
        {"type": "AudioSource", "clip": "sounds/cat_meow.wav", "playOnAwake": False},
    ], children=[animal(CAT)])


def rat(controller="animal.json", name="Rat"):
    return node(name, components=[{"type": "Animator", "controller": CONTROLLERS + controller}], children=[animal(RAT)])


def generate(out, repo):
    base = read_controller(repo, "controllers/antagonist.json")
    out.json("content/" + CONTROLLERS + "teacher.json", teacher_controller(base))
    out.json("content/" + CONTROLLERS + "seller.json", seller_controller(read_controller(repo, "controllers/antagonist_seller.json")))
    out.json("content/" + CONTROLLERS + "boyfriend.json",
             boyfriend_controller(read_controller(repo, "controllers/antagonist_boyfriend.json")))
    out.json("content/" + CONTROLLERS + "animal.json", animal_controller(read_controller(repo, "controllers/antagonist_agent.json")))
    out.json("content/" + CONTROLLERS + "player.json", player_controller())
    out.json("content/" + CONTROLLERS + "actor.json", actor_controller())
    out.json("content/" + CONTROLLERS + "animal_actor.json", animal_actor_controller())
    out.json("content/" + CONTROLLERS + "dummy_spank.json", dummy_controller("Spanked", M.spanked(0.45), 0.45))
    out.json("content/" + CONTROLLERS + "dummy_ears.json", dummy_controller("EarPulled", M.ear_pulled(0.3), 0.3))

    prefabs = {
        "teacher": teacher(), "seller": seller(), "boyfriend": boyfriend(), "cat": cat(), "rat": rat(),
        "cat_actor": cat("animal_actor.json", "CatActor"), "rat_actor": rat("animal_actor.json", "RatActor"),
    }
    for kind in ("boy", "girl"):
        prefabs[kind] = player(kind)
        prefabs[kind + "_pusher"] = pusher(kind)
        prefabs[kind + "_actor"] = actor(kind)
        prefabs[kind + "_dummy_spank"] = dummy(kind, "Spank")
        prefabs[kind + "_dummy_ears"] = dummy(kind, "Ears")
        prefabs[kind + "_ragdoll"] = ragdoll(kind)
    for kind in ("teacher", "seller", "boyfriend"):
        prefabs[kind + "_actor"] = actor(kind)
    for name, root in prefabs.items():
        out.json("content/" + PREFABS + name + ".json", prefab_doc(root))
