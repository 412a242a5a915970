"""The articulated rig every person in the game shares, and the four-legged one of the cat and
the rats: primitive shapes under joint objects that the animator controllers bend through
transform curves.

A person:
    Rig                       (whole-body moves: bob, fall, vanish)
      Hips                    at hip height
        Pelvis                shape
        Spine
          Torso               shape
          Neck
            Head ...          shapes
          ShoulderL / ShoulderR
            UpperArm          shape
            ElbowL / ElbowR
              LowerArm        shape
              HandL / HandR   (HandR/Hold is where carried things sit)
        HipL / HipR
          UpperLeg            shape
          KneeL / KneeR
            LowerLeg          shape
            AnkleL / AnkleR
              Foot            shape

Rotations follow the engine: a limb hanging down swings forward with a negative x angle; the
spine and the head lean forward with a positive one; +z turns a hanging left arm inward.
"""

from .common import node, renderer, vec

# Joint name -> path below the character's root.
HUMAN_JOINTS = {
    "Rig": "Rig",
    "Hips": "Rig/Hips",
    "Spine": "Rig/Hips/Spine",
    "Neck": "Rig/Hips/Spine/Neck",
    "ShoulderL": "Rig/Hips/Spine/ShoulderL",
    "ElbowL": "Rig/Hips/Spine/ShoulderL/ElbowL",
    "ShoulderR": "Rig/Hips/Spine/ShoulderR",
    "ElbowR": "Rig/Hips/Spine/ShoulderR/ElbowR",
    "HipL": "Rig/Hips/HipL",
    "KneeL": "Rig/Hips/HipL/KneeL",
    "AnkleL": "Rig/Hips/HipL/KneeL/AnkleL",
    "HipR": "Rig/Hips/HipR",
    "KneeR": "Rig/Hips/HipR/KneeR",
    "AnkleR": "Rig/Hips/HipR/KneeR/AnkleR",
}

HAND_R = "Rig/Hips/Spine/ShoulderR/ElbowR/HandR"
HOLD_R = HAND_R + "/Hold"
HAND_L = "Rig/Hips/Spine/ShoulderL/ElbowL/HandL"

ANIMAL_JOINTS = {
    "Rig": "Rig",
    "Body": "Rig/Body",
    "Neck": "Rig/Body/Neck",
    "Tail": "Rig/Body/Tail",
    "TailTip": "Rig/Body/Tail/TailTip",
    "LegFL": "Rig/Body/LegFL",
    "LegFR": "Rig/Body/LegFR",
    "LegBL": "Rig/Body/LegBL",
    "LegBR": "Rig/Body/LegBR",
}


def part(name, kind, mat, center, size, rotation=None, skinned=False):
    sx, sy, sz = size
    scl = [sx, sy / 2.0, sz] if kind in ("capsule", "cylinder") else [sx, sy, sz]
    comp = renderer(kind, mat, static=False, kind="SkinnedMeshRenderer" if skinned else "MeshRenderer")
    return node(name, position=center, rotation=rotation, scale=scl, components=[comp])


def joint(name, position, children):
    return node(name, position=position, children=children)


# ---- People -----------------------------------------------------------------------------------

ADULT_F = dict(leg_u=0.42, leg_l=0.40, foot_h=0.07, foot_l=0.22, pelvis=(0.34, 0.16, 0.22), torso=(0.38, 0.46, 0.22),
               neck=0.05, head=0.24, arm_u=0.28, arm_l=0.25, hand=0.085, arm_t=0.09, leg_t=0.12, shoulder=0.22, hip=0.095)
ADULT_M = dict(leg_u=0.45, leg_l=0.43, foot_h=0.07, foot_l=0.25, pelvis=(0.36, 0.16, 0.24), torso=(0.44, 0.5, 0.26),
               neck=0.06, head=0.25, arm_u=0.31, arm_l=0.28, hand=0.09, arm_t=0.1, leg_t=0.13, shoulder=0.26, hip=0.1)
KID = dict(leg_u=0.31, leg_l=0.29, foot_h=0.06, foot_l=0.18, pelvis=(0.28, 0.13, 0.18), torso=(0.32, 0.37, 0.19),
           neck=0.04, head=0.27, arm_u=0.22, arm_l=0.2, hand=0.075, arm_t=0.075, leg_t=0.1, shoulder=0.19, hip=0.08)


def hip_height(p):
    return p["leg_u"] + p["leg_l"] + p["foot_h"]


def height(p):
    return hip_height(p) + p["pelvis"][1] / 2 + p["torso"][1] + p["neck"] + p["head"]


def eye_height(p):
    return height(p) - p["head"] * 0.45


def person(name, p, look, extras=None):
    """Builds a person's body (the Rig object) from proportions `p` and the materials of
    `look`: skin, hair, shirt, sleeve, forearm, pants, shin, shoes. `extras` maps a joint name to
    more parts under it (hair styles, skirts, glasses, caps)."""
    extras = extras or {}
    hx = hip_height(p)
    pw, ph, pd = p["pelvis"]
    tw, th, td = p["torso"]
    head = p["head"]

    def arm(side):
        sx = -1 if side == "L" else 1
        hand_children = [part("Hand", "box", look["skin"], [0, 0, 0], [p["hand"] * 0.8, p["hand"], p["hand"] * 0.9])]
        if side == "R":
            hand_children.append(node("Hold", position=[0, -p["hand"] * 0.4, p["hand"] * 0.6]))
        lower = [part("LowerArm", "capsule", look["forearm"], [0, -p["arm_l"] / 2, 0], [p["arm_t"] * 0.9, p["arm_l"], p["arm_t"] * 0.9]),
                 joint("Hand" + side, [0, -p["arm_l"], 0], hand_children + extras.get("Hand" + side, []))]
        upper = [part("UpperArm", "capsule", look["sleeve"], [0, -p["arm_u"] / 2, 0], [p["arm_t"], p["arm_u"], p["arm_t"]]),
                 joint("Elbow" + side, [0, -p["arm_u"], 0], lower)]
        return joint("Shoulder" + side, [sx * p["shoulder"], th - p["arm_t"] * 0.6, 0], upper + extras.get("Shoulder" + side, []))

    def leg(side):
        sx = -1 if side == "L" else 1
        foot = [part("Foot", "box", look["shoes"], [0, -p["foot_h"] / 2, p["foot_l"] * 0.28], [p["leg_t"] * 0.95, p["foot_h"], p["foot_l"]])]
        lower = [part("LowerLeg", "capsule", look["shin"], [0, -p["leg_l"] / 2, 0], [p["leg_t"] * 0.9, p["leg_l"] + 0.04, p["leg_t"] * 0.9]),
                 joint("Ankle" + side, [0, -p["leg_l"], 0], foot)]
        upper = [part("UpperLeg", "capsule", look["pants"], [0, -p["leg_u"] / 2, 0], [p["leg_t"], p["leg_u"] + 0.05, p["leg_t"]]),
                 joint("Knee" + side, [0, -p["leg_u"], 0], lower)]
        return joint("Hip" + side, [sx * p["hip"], 0, 0], upper)

    eye_y = head * 0.55
    head_parts = [
        part("Head", "sphere", look["skin"], [0, head / 2, 0], [head * 0.92, head, head * 0.95]),
        part("Hair", "sphere", look["hair"], [0, head * 0.62, -head * 0.06], [head * 0.98, head * 0.8, head]),
        part("EyeL", "box", "eye", [-head * 0.2, eye_y, head * 0.45], [head * 0.09, head * 0.12, head * 0.05]),
        part("EyeR", "box", "eye", [head * 0.2, eye_y, head * 0.45], [head * 0.09, head * 0.12, head * 0.05]),
        part("Nose", "box", look["skin"], [0, head * 0.42, head * 0.5], [head * 0.1, head * 0.13, head * 0.1]),
        part("Mouth", "box", "rat_pink", [0, head * 0.24, head * 0.455], [head * 0.16, head * 0.025, head * 0.03]),
        part("Neck", "cylinder", look["skin"], [0, -p["neck"] / 2, 0], [head * 0.36, p["neck"] + 0.04, head * 0.36]),
    ] + extras.get("Neck", [])
    spine = [
        # The torso is the body's skinned renderer: her death hides the first one found.
        part("Torso", "box", look["shirt"], [0, th / 2, 0], [tw, th, td], skinned=True),
        part("Chest", "box", look["shirt"], [0, th * 0.72, td * 0.08], [tw * 1.02, th * 0.4, td * 0.98]),
        joint("Neck", [0, th, 0], [node("HeadPivot", position=[0, p["neck"], 0], children=head_parts)]),
        arm("L"), arm("R"),
    ] + extras.get("Spine", [])
    hips = [part("Pelvis", "box", look["pants"], [0, 0, 0], [pw, ph, pd]),
            joint("Spine", [0, ph / 2, 0], spine), leg("L"), leg("R")] + extras.get("Hips", [])
    return node("Rig", children=[joint("Hips", [0, hx, 0], hips)])


# The looks and the extra parts of each person.
def teacher_body():
    p = ADULT_F
    h = p["head"]
    look = dict(skin="skin_light", hair="hair_dark", shirt="teacher_blouse", sleeve="teacher_blouse", forearm="skin_light",
                pants="teacher_dress", shin="skin_light", shoes="shoes")
    extras = {
        "Neck": [part("Bun", "sphere", "hair_dark", [0, h * 0.75, -h * 0.5], [h * 0.5, h * 0.5, h * 0.5]),
                 part("RimL", "box", "eye", [-h * 0.2, h * 0.645, h * 0.505], [h * 0.28, 0.01, 0.012]),
                 part("RimR", "box", "eye", [h * 0.2, h * 0.645, h * 0.505], [h * 0.28, 0.01, 0.012]),
                 part("GlassBridge", "box", "eye", [0, h * 0.6, h * 0.505], [h * 0.14, 0.01, 0.012])],
        "Hips": [part("Skirt", "cone", "teacher_dress", [0, -0.2, 0], [0.56, 0.62, 0.44])],
        "Spine": [part("Collar", "box", "teacher_dress", [0, p["torso"][1] * 0.98, 0.02], [0.26, 0.04, 0.2]),
                  part("Brooch", "box", "book_yellow", [0.08, p["torso"][1] * 0.78, p["torso"][2] * 0.55], [0.04, 0.04, 0.02])],
    }
    return p, person("Rig", p, look, extras)


def boy_body():
    p = KID
    h = p["head"]
    look = dict(skin="skin_tan", hair="hair_brown", shirt="boy_shirt", sleeve="boy_shirt", forearm="skin_tan",
                pants="boy_jeans", shin="boy_jeans", shoes="sneakers")
    extras = {"Neck": [part("Cap", "sphere", "boy_cap", [0, h * 0.78, -h * 0.02], [h * 1.0, h * 0.55, h * 1.02]),
                       part("Visor", "box", "boy_cap", [0, h * 0.74, h * 0.55], [h * 0.8, 0.02, h * 0.45])]}
    return p, person("Rig", p, look, extras)


def girl_body():
    p = KID
    h = p["head"]
    look = dict(skin="skin_light", hair="hair_blond", shirt="girl_shirt", sleeve="girl_shirt", forearm="skin_light",
                pants="girl_leggings", shin="girl_leggings", shoes="sneakers")
    extras = {"Neck": [part("Ponytail", "capsule", "hair_blond", [0, h * 0.5, -h * 0.6], [h * 0.3, h * 0.8, h * 0.3], [25, 0, 0]),
                       part("Bow", "box", "girl_skirt", [0, h * 0.85, -h * 0.45], [h * 0.4, h * 0.14, h * 0.1])],
              "Hips": [part("Skirt", "cone", "girl_skirt", [0, -0.09, 0], [0.42, 0.36, 0.34])]}
    return p, person("Rig", p, look, extras)


def seller_body():
    p = dict(ADULT_M, leg_u=0.42, leg_l=0.41, torso=(0.42, 0.48, 0.26))
    h = p["head"]
    look = dict(skin="skin_brown", hair="hair_dark", shirt="seller_vest", sleeve="boyfriend_shirt", forearm="skin_brown",
                pants="seller_pants", shin="seller_pants", shoes="shoes")
    extras = {"Neck": [part("Cap", "cylinder", "seller_cap", [0, h * 0.86, 0], [h * 0.95, h * 0.3, h * 0.95]),
                       part("Visor", "box", "seller_cap", [0, h * 0.76, h * 0.52], [h * 0.7, 0.02, h * 0.4])],
              "Spine": [part("Strap", "box", "wood_dark", [0, p["torso"][1] * 0.55, 0.0], [0.05, 0.62, p["torso"][2] + 0.02], [0, 0, 40])],
              "Hips": [part("Satchel", "box", "wood_dark", [0.26, 0.02, 0.04], [0.12, 0.3, 0.32]),
                       part("Papers", "box", "newspaper", [0.26, 0.18, 0.04], [0.08, 0.08, 0.26])]}
    return p, person("Rig", p, look, extras)


def boyfriend_body():
    p = ADULT_M
    h = p["head"]
    look = dict(skin="skin_light", hair="hair_grey", shirt="boyfriend_jacket", sleeve="boyfriend_jacket",
                forearm="boyfriend_jacket", pants="boyfriend_pants", shin="boyfriend_pants", shoes="shoes")
    extras = {"Neck": [part("Moustache", "box", "hair_grey", [0, h * 0.33, h * 0.47], [h * 0.4, h * 0.06, h * 0.06])],
              "Spine": [part("Shirt", "box", "boyfriend_shirt", [0, p["torso"][1] * 0.78, p["torso"][2] * 0.47], [0.12, 0.2, 0.02]),
                        part("Tie", "box", "barrier_red", [0, p["torso"][1] * 0.7, p["torso"][2] * 0.5], [0.05, 0.26, 0.02])]}
    return p, person("Rig", p, look, extras)


BODIES = {
    "teacher": teacher_body,
    "boy": boy_body,
    "girl": girl_body,
    "seller": seller_body,
    "boyfriend": boyfriend_body,
}


# ---- Animals ----------------------------------------------------------------------------------

CAT = dict(leg=0.2, length=0.46, body=0.2, head=0.17, tail=0.3, fur="cat_fur", belly="cat_belly")
RAT = dict(leg=0.05, length=0.18, body=0.08, head=0.07, tail=0.18, fur="rat_fur", belly="rat_pink")


def animal(a):
    L, B, H, leg = a["length"], a["body"], a["head"], a["leg"]

    def leg_joint(name, x, z):
        return joint(name, [x, 0, z], [part("Leg", "capsule", a["fur"], [0, -leg / 2, 0], [B * 0.28, leg + B * 0.2, B * 0.28]),
                                        part("Paw", "box", a["belly"], [0, -leg + 0.01, 0.01], [B * 0.3, B * 0.14, B * 0.36])])

    head = [part("Head", "sphere", a["fur"], [0, 0, H * 0.3], [H, H * 0.9, H]),
            part("Snout", "sphere", a["belly"], [0, -H * 0.15, H * 0.75], [H * 0.5, H * 0.36, H * 0.4]),
            part("Nose", "box", "rat_pink", [0, -H * 0.05, H * 0.95], [H * 0.14, H * 0.1, H * 0.1]),
            part("EyeL", "box", "eye", [-H * 0.22, H * 0.12, H * 0.72], [H * 0.14, H * 0.16, H * 0.08]),
            part("EyeR", "box", "eye", [H * 0.22, H * 0.12, H * 0.72], [H * 0.14, H * 0.16, H * 0.08]),
            part("EarL", "cone", a["fur"], [-H * 0.3, H * 0.48, H * 0.2], [H * 0.32, H * 0.4, H * 0.2], [0, 0, 15]),
            part("EarR", "cone", a["fur"], [H * 0.3, H * 0.48, H * 0.2], [H * 0.32, H * 0.4, H * 0.2], [0, 0, -15])]
    tail = [part("TailBase", "capsule", a["fur"], [0, 0, -a["tail"] / 4], [B * 0.18, a["tail"] / 2, B * 0.18], [90, 0, 0]),
            joint("TailTip", [0, 0, -a["tail"] / 2], [
                part("Tip", "capsule", a["fur"] if a is CAT else a["belly"], [0, 0, -a["tail"] / 4], [B * 0.14, a["tail"] / 2, B * 0.14],
                     [90, 0, 0])])]
    body = [part("Torso", "capsule", a["fur"], [0, 0, 0], [B, L, B * 0.95], [90, 0, 0], skinned=True),
            part("Belly", "capsule", a["belly"], [0, -B * 0.15, 0.02], [B * 0.8, L * 0.8, B * 0.7], [90, 0, 0]),
            joint("Neck", [0, B * 0.3, L / 2 - 0.02], head),
            joint("Tail", [0, B * 0.1, -L / 2], tail),
            leg_joint("LegFL", -B * 0.32, L * 0.32), leg_joint("LegFR", B * 0.32, L * 0.32),
            leg_joint("LegBL", -B * 0.32, -L * 0.32), leg_joint("LegBR", B * 0.32, -L * 0.32)]
    return node("Rig", children=[joint("Body", [0, leg + B * 0.15, 0], body)])


def pose_node(rig, pose, joints):
    """Sets joint rotations straight in the prefab (the rag doll's limp pose)."""
    paths = {path: name for name, path in joints.items()}

    def walk(n, prefix):
        here = (prefix + "/" if prefix else "") + n["name"]
        if here in paths and paths[here] in pose:
            n["rotation"] = vec(pose[paths[here]])
        for c in n.get("children", []):
            walk(c, here)

    walk(rig, "")
    return rig
