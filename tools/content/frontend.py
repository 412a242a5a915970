#!/usr/bin/env python3
"""Writes the front end's content: the splash screen, the main menu, the character screen with
its mode panel, the level screen, the models on show, their animations, and the lock sprite.
The gameplay scene and its HUD are written by tools/content/generate.py (gen/gameplay.py, gen/hud.py),
which takes this file's palette and button style.

Run from the repository root after changing a layout: python3 tools/content/frontend.py
The output is checked in; `prankhouse check content` validates it.

Canvases keep at least 1440 x 1080 units on every screen (a 4:3 screen is exactly that), so a
wider phone only adds room at the sides and a narrow or upright screen above and below:
everything a thumb needs is anchored to a corner, an edge or the centre, nothing runs off a
1440-unit width, and nothing is placed in the top 90 units where an ad banner may sit.
"""
import json
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# ---- Palette ----------------------------------------------------------------------------------

NIGHT = [0.075, 0.094, 0.18, 1]
PANEL = [0.13, 0.17, 0.31, 1]
TRACK = [0.05, 0.07, 0.14, 1]
ORANGE = [1.0, 0.62, 0.11, 1]
GREEN = [0.18, 0.74, 0.37, 1]
BLUE = [0.24, 0.35, 0.72, 1]
PURPLE = [0.52, 0.3, 0.78, 1]
RED = [0.86, 0.25, 0.27, 1]
GREY = [0.32, 0.35, 0.45, 1]
WHITE = [1, 1, 1, 1]
MUTED = [0.72, 0.77, 0.9, 1]

# ---- Object helpers ---------------------------------------------------------------------------


def obj(id_, name=None, components=(), children=(), active=True, **extra):
    o = {"id": id_, "name": name or id_[0].upper() + id_[1:]}
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, anchor_max=None):
    r = {"type": "Rect", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "size": list(size),
         "position": list(pos)}
    r["pivot"] = list(pivot if pivot is not None else anchor)
    return r


def stretch(margin=0):
    return {"type": "Rect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
            "size": [-2 * margin, -2 * margin]}


def image(color, **extra):
    i = {"type": "Image", "color": color}
    i.update(extra)
    return i


def text(s, size, color=WHITE, align="MiddleCenter", target=False):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": target}


def call(target, component, op, arg=None):
    c = {"target": "#" + target, "component": component, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


def show(target, on=True):
    return {"target": "#" + target, "component": "GameObject", "call": "setActive", "arg": on}


def label(id_, s, size, color=WHITE, align="MiddleCenter", margin=0):
    return obj(id_, "Label", [stretch(margin), text(s, size, color, align)])


def button(id_, name, caption, r, color, clicks, caption_size=64, interactable=True, children=()):
    b = {"type": "Button", "onClick": clicks}
    if not interactable:
        b["interactable"] = False
    return obj(id_, name, [r, image(color), b], [label(id_ + "Label", caption, caption_size)] + list(children))


def canvas(id_, name, children, components=(), sort=0):
    # At least 1440 x 1080 units on every screen: a layout that holds at 4:3 holds on a wider
    # phone (room at the sides) and on a narrow or upright one (room above and below).
    c = {"type": "Canvas", "referenceResolution": [1440, 1080], "screenMatchMode": "Expand"}
    if sort:
        c["sortOrder"] = sort
    return obj(id_, name, [c, stretch()] + list(components), children)


def backdrop(color=NIGHT):
    # Its own canvas below the screen's, so the screen's children keep the order the
    # behaviours expect (the menu's title is its first child).
    return canvas("backdrop", "Backdrop", [obj("backdropImage", "Background", [stretch(), image(color)])], sort=-10)


def bar(id_, track_rect):
    """A loading bar: a dark track with an orange fill image (filled from the left)."""
    fill = obj(id_ + "Fill", "Fill", [stretch(6), image(ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])
    return obj(id_, "Bar", [track_rect, image(TRACK)], [fill])


def loading_screen(id_, indicator):
    """The full-screen loading screen, off until a loading routine switches it on. While it
    shows, back does nothing (its handler, the last one switched on, swallows the key)."""
    return obj(id_, "Loading", [stretch(), image(NIGHT), {"type": "BackHandler"}], [
        obj(id_ + "Title", "Title", [rect((0.5, 0.5), (1300, 140), (0, 90)), text("PRANK HOUSE", 96, ORANGE)]),
        obj(id_ + "Text", "Text", [rect((0.5, 0.5), (1000, 80), (0, -30)), text("Loading...", 52, MUTED)]),
        indicator,
    ], active=False)


def image_bar_loading(id_):
    return loading_screen(id_, bar(id_ + "Bar", rect((0.5, 0.5), (1000, 44), (0, -130))))


def slider_loading(id_):
    slider = obj(id_ + "Slider", "Bar", [rect((0.5, 0.5), (1000, 44), (0, -130)),
                                         {"type": "Slider", "value": 0, "interactable": False,
                                          "fillColor": ORANGE, "backgroundColor": TRACK, "handleColor": [0, 0, 0, 0]}])
    return loading_screen(id_, slider)


def sky_title(id_, r, s, align="MiddleCenter"):
    """A title over the 3D stage's pale sky: orange alone is hard to read there, so a dark copy
    sits a few units below and to the right of it (both objects, the shadow first)."""
    shadow_rect = dict(r)
    shadow_rect["position"] = [r["position"][0] + 5, r["position"][1] - 5]
    return [obj(id_ + "Shadow", "TitleShadow", [shadow_rect, text(s, 96, [0.04, 0.05, 0.1, 0.85], align)]),
            obj(id_, "Title", [r, text(s, 96, ORANGE, align)])]


def key(b, name):
    """The key that taps this button on a desktop (Escape stands for a phone's back button)."""
    b["components"].append({"type": "KeyShortcut", "key": name})
    return b


SHADE = [0.04, 0.05, 0.1, 0.78]


def quit_prompt(owner):
    """"Leave the game?", over everything on a screen whose back button would leave the game.
    `owner` carries the QuitPrompt and the back handler that opens it."""
    box = obj("quitBox", "Box", [rect((0.5, 0.5), (900, 420)), image(PANEL)], [
        obj("quitTitle", "Title", [rect((0.5, 1), (820, 120), (0, -50)), text("Leave the game?", 72, ORANGE)]),
        key(button("quitNo", "No", "NO", rect((0.5, 0), (300, 120), (-170, 60)), GREY, [call(owner, "QuitPrompt", "Close")], 56),
            "Escape"),
        key(button("quitLeave", "Leave", "LEAVE", rect((0.5, 0), (300, 120), (170, 60)), RED, [call(owner, "QuitPrompt", "Quit")], 56),
            "Return"),
    ])
    return obj("quitPanel", "QuitPanel", [stretch(), image(SHADE)], [box], active=False)


def asks_to_quit(owner):
    """The components that make back ask whether to leave the game (with quit_prompt's panel)."""
    return [{"type": "QuitPrompt", "Panel": "#quitPanel"},
            {"type": "BackHandler", "onBack": [call(owner, "QuitPrompt", "Open")]}]


def back_button(id_, clicks):
    # Esc on a desktop is the phone's back key: it taps the back button a finger could reach.
    return key(button(id_, "Back", "BACK", rect((0, 0), (300, 130), (60, 60)), GREY, clicks, 56), "Escape")


def scene(name, objects):
    return {"scene": name, "objects": objects}


# ---- Models on show ---------------------------------------------------------------------------


def part(id_, shape, pos, scale, color, children=()):
    return obj(id_, id_[0].upper() + id_[1:], [{"type": "MeshRenderer", "shape": shape, "color": color}],
               children, position=list(pos), scale=list(scale))


def joint(id_, pos, children):
    return obj(id_, id_[0].upper() + id_[1:], [], children, position=list(pos))


def model(name, shirt, trousers, hair, long_hair):
    skin = [0.96, 0.8, 0.66, 1]
    parts = [
        part("legs", "capsule", (0, 0.45, 0), (0.34, 0.45, 0.24), trousers),
        part("body", "box", (0, 1.05, 0), (0.5, 0.56, 0.28), shirt),
        part("head", "sphere", (0, 1.56, 0), (0.36, 0.38, 0.36), skin),
        part("hair", "sphere", (0, 1.66, 0.03), (0.39, 0.24, 0.39), hair),
        joint("armL", (-0.33, 1.28, 0), [part("armLPart", "capsule", (0, -0.27, 0), (0.13, 0.27, 0.13), shirt)]),
        joint("armR", (0.33, 1.28, 0), [part("armRPart", "capsule", (0, -0.27, 0), (0.13, 0.27, 0.13), shirt)]),
    ]
    if long_hair:
        # Behind the head (the model's front is +z) and wider than it, so from the front it
        # frames the face down to the shoulders instead of covering it.
        parts.append(part("ponytail", "box", (0, 1.45, -0.12), (0.46, 0.5, 0.1), hair))
    root = obj("model", name, [{"type": "Animator", "controller": "controllers/character_select.json"}], parts)
    root["rotation"] = [0, 180, 0]  # facing the camera, which looks along +z
    return {"object": root}


SELECT_CONTROLLER = {
    "controller": "CharacterSelect",
    "parameters": [{"name": "Select", "type": "bool", "default": False}],
    "layers": [{
        "name": "Base",
        "default": "Idle",
        "states": [
            {"name": "Idle", "length": 2.0, "loop": True,
             "transforms": [{"path": "ArmL", "rotation": {"z": [[0, -4], [1.0, -8], [2.0, -4]]}},
                            {"path": "ArmR", "rotation": {"z": [[0, 4], [1.0, 8], [2.0, 4]]}}],
             "transitions": [{"to": "Select", "conditions": [{"param": "Select", "op": "true"}]}]},
            # A wave: the arm goes up and swings twice.
            {"name": "Select", "length": 1.0,
             "transforms": [{"path": "ArmR", "rotation": {"z": [[0, 4], [0.25, 150], [0.45, 125], [0.65, 150],
                                                                 [0.85, 125], [1.0, 140]]}}],
             "transitions": [{"to": "Idle", "conditions": [{"param": "Select", "op": "false"}]}]},
        ],
    }],
}

MENU_INTRO = {
    "controller": "MenuIntro",
    "layers": [{
        "name": "Base",
        "default": "Intro",
        "states": [
            # Once the title has settled, the play button starts to pulse.
            {"name": "Intro", "length": 1.5, "events": [{"time": 1.4, "call": "Animation_On", "component": "MainMenu"}],
             "transitions": [{"to": "Idle", "exitTime": 1.0}]},
            {"name": "Idle", "loop": True},
        ],
    }],
}

MENU_TITLE = {
    "controller": "MenuTitle",
    "layers": [{
        "name": "Base",
        "default": "Breathe",
        "states": [{"name": "Breathe", "length": 1.4, "loop": True,
                    "transforms": [{"path": "", "scale": {"x": [[0, 1], [0.7, 1.05], [1.4, 1]],
                                                          "y": [[0, 1], [0.7, 1.05], [1.4, 1]]}}]}],
    }],
}

BUTTON_PULSE = {
    "animation": "ButtonPulse",
    "length": 1.2,
    "loop": True,
    "transforms": [{"path": "", "scale": {"x": [[0, 1], [0.6, 1.08], [1.2, 1]], "y": [[0, 1], [0.6, 1.08], [1.2, 1]]}}],
}

# ---- The lock sprite --------------------------------------------------------------------------


def lock_png(size=64):
    """A padlock: a rounded body with a keyhole under a shackle, white on transparent."""
    px = bytearray()
    for y in range(size):
        px.append(0)  # filter: none
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            body = 0.2 <= u <= 0.8 and 0.45 <= v <= 0.9
            cx, cy, r = u - 0.5, v - 0.45, (((u - 0.5) ** 2 + (v - 0.45) ** 2) ** 0.5)
            shackle = v <= 0.45 and 0.17 <= r <= 0.27 and cy <= 0
            hole = ((u - 0.5) ** 2 + (v - 0.62) ** 2) ** 0.5 <= 0.06 or (abs(u - 0.5) <= 0.025 and 0.62 <= v <= 0.78)
            if (body and not hole) or shackle:
                px += bytes([255, 255, 255, 255])
            else:
                px += bytes([0, 0, 0, 0])

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(px), 9)) + chunk(b"IEND", b"")


# ---- Splash -----------------------------------------------------------------------------------


def splash_scene():
    screen = canvas("splashCanvas", "SplashCanvas", [
        obj("title", "Title", [rect((0.5, 0.5), (1360, 220), (0, 130)), text("PRANK HOUSE", 160, ORANGE)]),
        obj("tagline", "Tagline", [rect((0.5, 0.5), (1360, 90), (0, -10)), text("Sneak in. Pull the prank. Don't get caught.", 52, MUTED)]),
        bar("splashBar", rect((0.5, 0), (900, 40), (0, 150))),
        quit_prompt("splashCanvas"),
    ], [{"type": "splash", "Bar": "#splashBarFill"}] + asks_to_quit("splashCanvas"))
    return scene("Splash", [
        # The ads' boot object lives from the first scene on.
        {"prefab": "prefabs/ads.json", "id": "ads"},
        backdrop(),
        screen,
    ])


# ---- Main menu --------------------------------------------------------------------------------


def main_menu_scene():
    click = lambda op: [call("menu", "MainMenu", "PlayAudio"), call("menu", "MainMenu", op)]
    title = obj("title", "Title", [rect((0.5, 1), (1360, 220), (0, -140)), text("PRANK HOUSE", 150, ORANGE),
                                   {"type": "Animator", "controller": "controllers/menu_title.json"}])
    play = key(button("playButton", "Play", "PLAY", rect((0.5, 0.5), (560, 190), (0, -70)), GREEN, click("Play"), 100), "Return")
    play["components"].append({"type": "Animation", "clip": "animations/button_pulse.json", "enabled": False})
    # Opaque, like the mode screen: the menu's title and buttons showing through would cross its lines.
    offline = obj("offlinePanel", "NoNetworkPanel", [stretch(), image(NIGHT)], [
        obj("offlineTitle", "Title", [rect((0.5, 0.5), (1360, 130), (0, 150)), text("No internet connection", 84, WHITE)]),
        obj("offlineText", "Text", [rect((0.5, 0.5), (1360, 80), (0, 40)), text("Connect to a network to play.", 50, MUTED)]),
        key(button("exitButton", "Exit", "EXIT", rect((0.5, 0.5), (420, 150), (0, -150)), RED,
                   [call("menu", "InternetChecker", "ExitGame")], 70), "X"),
    ], active=False)
    menu = canvas("menu", "MainMenu", [
        title,  # the first child: Animation_On stops its animator
        obj("subtitle", "Subtitle", [rect((0.5, 1), (1360, 80), (0, -370)), text("The teacher is home. Keep quiet.", 52, MUTED)]),
        play,
        key(button("rateButton", "Rate", "RATE US", rect((0, 0), (400, 140), (80, 70)), BLUE, click("RateUs"), 56), "R"),
        key(button("moreButton", "MoreGames", "MORE GAMES", rect((0.5, 0), (440, 140), (0, 70)), BLUE, click("MoreGames"), 56), "M"),
        key(button("privacyButton", "Privacy", "PRIVACY", rect((1, 0), (400, 140), (-80, 70)), BLUE, click("privacypolicy"), 56), "P"),
        image_bar_loading("menuLoading"),
        offline,  # it covers everything while the device is offline
        quit_prompt("menu"),  # last: back asks over whatever shows, the offline panel too
    ], asks_to_quit("menu") + [
        {"type": "MainMenu", "loading": "#menuLoading", "Bar": "#menuLoadingBarFill", "AnimButton": ["#title", "#playButton"],
         "myAudio": "#menu"},
        {"type": "AudioSource", "clip": "sounds/click.wav", "playOnAwake": False},
        {"type": "Animator", "controller": "controllers/menu_intro.json"},
        {"type": "InternetChecker", "internetCheckerPanel": "#offlinePanel"},
    ])
    return scene("MainMenu", [backdrop(), menu])


# ---- Character screen and its mode panel ------------------------------------------------------


def show_stage(model_objects, at=(0, 0, 0)):
    """A camera before a round platform; the models stand on it at `at`."""
    return [
        obj("camera", "Camera", [{"type": "Camera", "fov": 40}], position=[0, 1.05, -6.2], rotation=[3, 0, 0]),
        obj("stage", "Stage", [], [
            part("platform", "cylinder", (at[0], -0.05, at[2]), (2.2, 0.05, 2.2), [0.22, 0.26, 0.42, 1]),
            part("floor", "plane", (0, -0.1, 0), (30, 1, 30), [0.1, 0.12, 0.22, 1]),
        ]),
    ] + model_objects


def model_instance(id_, prefab, active, pos=(0, 0, 0)):
    o = {"prefab": prefab, "id": id_, "position": list(pos)}
    if not active:
        o["active"] = False
    return o


def character_card(id_, caption, side, selected, op):
    anchor = (0, 0.5) if side == "left" else (1, 0.5)
    x = 110 if side == "left" else -110
    border = {"type": "Image", "color": ORANGE}
    if not selected:
        border["enabled"] = False
    pick = button(id_ + "Button", caption.capitalize(), caption, stretch(14), BLUE,
                  [call("select", "CharacterSelection", op)], 84)
    # The arrow on the card's side picks it on a desktop.
    key(pick, "Left" if side == "left" else "Right")
    return obj(id_ + "Border", caption.capitalize() + "Card", [rect(anchor, (380, 380), (x, -10)), border], [pick])


def mode_panel():
    lock = obj("modeLock", "Lock", [rect((1, 1), (110, 110), (-20, -20)), image(WHITE, sprite="sprites/lock.png",
                                                                            raycastTarget=False)])
    sensitivity = obj("sensitivity", "Sensitivity", [
        rect((0.5, 0.5), (800, 56), (0, -300)),
        {"type": "Slider", "value": 0.2, "minValue": 0.05, "maxValue": 1.0,
         "onValueChanged": [call("modePanel", "ModeSelection", "setSensitivity")]},
    ])
    # Opaque: the character screen's title and buttons showing through read as part of this one.
    return obj("modePanel", "ModeScreen", [stretch(), image(NIGHT),
                                             {"type": "ModeSelection", "loading": "#modeLoading",
                                              "sliderBar": "#modeLoadingSlider", "ModeNotPlayable": "#modeMessage",
                                              "lockbtn": "#modeLock", "SensitivitSlider": "#sensitivity"}], [
        obj("modeTitle", "Title", [rect((0.5, 1), (1360, 140), (0, -130)), text("CHOOSE A MODE", 96, ORANGE)]),
        # On a desktop the arrows pick the mode on their side, and Enter goes on with the story.
        key(key(button("firstMode", "FirstMode", "STORY", rect((0.5, 0.5), (560, 300), (-330, 60)), GREEN,
                       [call("modePanel", "ModeSelection", "FirstModeSelection")], 84), "Left"), "Return"),
        key(button("secondMode", "SecondMode", "HARD", rect((0.5, 0.5), (560, 300), (330, 60)), PURPLE,
                   [call("modePanel", "ModeSelection", "SecondModeSelection")], 84, children=[lock]), "Right"),
        obj("modeMessage", "Message", [rect((0.5, 0.5), (1360, 80), (0, -160)), text("", 52, ORANGE)], active=False),
        obj("sensitivityLabel", "SensitivityLabel", [rect((0.5, 0.5), (800, 60), (0, -235)), text("LOOK SENSITIVITY", 44, MUTED)]),
        sensitivity,
        back_button("modeBack", [call("modePanel", "ModeSelection", "Back")]),
        slider_loading("modeLoading"),
    ], active=False)


def character_scene():
    select = canvas("select", "CharacterScreen", [
        *sky_title("selectTitle", rect((0.5, 1), (1360, 140), (0, -130)), "CHOOSE YOUR PRANKSTER"),
        character_card("boy", "BOY", "left", True, "SelectBoy"),
        character_card("girl", "GIRL", "right", False, "SelectGirl"),
        back_button("selectBack", [call("select", "CharacterSelection", "Back")]),
        # The mode screen comes between this screen and the level screen.
        key(button("nextButton", "Next", "NEXT", rect((1, 0), (380, 150), (-60, 60)), GREEN, [show("modePanel")], 72), "Return"),
        image_bar_loading("selectLoading"),
        mode_panel(),
    ], [{"type": "CharacterSelection", "loading": "#selectLoading", "Bar": "#selectLoadingBarFill", "Boy": "#boyModel",
         "Girl": "#girlModel", "BorderBoy": "#boyBorder", "BorderGirl": "#girlBorder"}])
    stage = show_stage([model_instance("boyModel", "prefabs/frontend/boy_model.json", True),
                        model_instance("girlModel", "prefabs/frontend/girl_model.json", False)])
    return scene("CharacterSelection", stage + [select])


# ---- Level screen -----------------------------------------------------------------------------


def level_button(i):
    col, row = i % 5, i // 5
    # Small and tight in the corner, clear of a two-digit number.
    lock = obj("lock%d" % i, "Lock", [rect((1, 1), (44, 44), (-8, -8)),
                                      image(WHITE, sprite="sprites/lock.png", raycastTarget=False),
                                      {"type": "ButtonLock"}])
    b = button("level%d" % (i + 1), "Level%d" % (i + 1), str(i + 1),
               rect((0, 1), (180, 180), (30 + col * 215, -30 - row * 215)), BLUE,
               [call("levelScreen", "LevelSelection", "PlayLevel", i)], 84, interactable=False, children=[lock])
    # Locked levels read as solid grey, not as see-through blue.
    next(c for c in b["components"] if c["type"] == "Button")["disabledColor"] = [0.42, 0.45, 0.55, 1]
    # The number keys pick the levels in their order, 0 the tenth.
    b["components"].append({"type": "KeyShortcut", "key": "1", "numbered": True})
    return b


CHOSEN_AT = (2.2, 0, 0)


def level_scene():
    grid = obj("levels", "Levels", [rect((0, 0.5), (1105, 460), (120, 0), pivot=(0, 0.5)), image(PANEL)],
               [level_button(i) for i in range(10)])
    screen = canvas("levelScreen", "LevelScreen", [
        *sky_title("levelTitle", rect((0, 1), (1100, 140), (120, -120)), "CHOOSE A LEVEL", "MiddleLeft"),
        grid,
        back_button("levelBack", [call("levelScreen", "LevelSelection", "BackButton")]),
        image_bar_loading("levelLoading"),
    ], [{"type": "LevelSelection", "loading": "#levelLoading", "Bar": "#levelLoadingBarFill", "levels": "#levels"}])
    # The chosen character waits at the right of the grid, clear of it on a 16:9 screen (the
    # narrowest a phone held sideways has; wider ones only add room).
    models = obj("chosen", "ChosenCharacter", [{"type": "SelectedPlayer", "Boy": "#boyModel", "Girl": "#girlModel"}], [
        model_instance("boyModel", "prefabs/frontend/boy_model.json", False, CHOSEN_AT),
        model_instance("girlModel", "prefabs/frontend/girl_model.json", False, CHOSEN_AT),
    ])
    return scene("LevelSelection", show_stage([], CHOSEN_AT) + [models, screen])


# ---- Writing ----------------------------------------------------------------------------------


def write_json(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write_json("scenes/Splash.json", splash_scene())
    write_json("scenes/MainMenu.json", main_menu_scene())
    write_json("scenes/CharacterSelection.json", character_scene())
    write_json("scenes/LevelSelection.json", level_scene())
    write_json("prefabs/frontend/boy_model.json", model("BoyModel", [0.85, 0.25, 0.25, 1], [0.2, 0.3, 0.6, 1], [0.3, 0.2, 0.1, 1], False))
    write_json("prefabs/frontend/girl_model.json", model("GirlModel", [0.6, 0.32, 0.82, 1], [0.2, 0.22, 0.35, 1], [0.85, 0.6, 0.2, 1], True))
    write_json("controllers/character_select.json", SELECT_CONTROLLER)
    write_json("controllers/menu_intro.json", MENU_INTRO)
    write_json("controllers/menu_title.json", MENU_TITLE)
    write_json("animations/button_pulse.json", BUTTON_PULSE)
    with open(os.path.join(CONTENT, "sprites", "lock.png"), "wb") as f:
        f.write(lock_png())


if __name__ == "__main__":
    main()
