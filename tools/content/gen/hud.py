"""The gameplay HUD: what the player touches while playing, the dialogue line, the cutscene skip
and the level's panels, in the front end's palette and button style.

Three canvases, laid out like the menus on a canvas that keeps at least 1440 x 1080 units on
every screen (a 4:3 screen is exactly that; wider phones add room at the sides, narrow screens
and portrait above and below):
    PlayHud   (#hud)      the controls; the registry fades it out in cutscenes
    Overlay              the dialogue panel and the cutscene skip button
    Panels               task, pause, skip prompt, fail, complete, fade and loading
The screen is two columns that never meet, so no text runs under a button and no button
covers another on any screen:
    the right column (the action cluster's width, from the right edge): her view's toggle at the
        top, her view below it, the action cluster of three rows of three at the bottom:
        PICK, DOOR, and the other DOOR on top; USE, PUT, PUSH in the middle; THROW, DROP (and a
        level's own hold button) at the bottom;
    the left column, the rest: the top buttons (II, TASK, SKIP) and level 10's timer in one row,
        the inventory's slots below them, the hint in the middle on a dark backing, the dialogue
        line at the bottom.
Every button has a key of its own, since two of them may be offered at once (a pickable by a
door): E picks, G opens doors, R uses, T puts, Q drops, Enter throws, F holds PUSH, 1 to 5 tap
the inventory's slots, C opens and closes her view, Tab shows the task, K the skip prompt and
Esc pauses (and resumes); Enter skips a cutscene. On the panels Enter taps the way on (GO!, TRY
AGAIN, NEXT, SKIP), Esc the way back (RESUME, NO, MENU after a win or a capture), R plays again
and M goes to the menu from the pause. Once the keys are in use a badge in each button's corner
shows its key. Nothing sits in the top 90 units, where a banner may show.
"""

import frontend as F

from .common import node

CONTROLLER = "controllers/hud/pop.json"
VIEW_CONTROLLER = "controllers/hud/her_view.json"

BUTTON = 150
GAP = 18
EDGE = 60  # the cluster's margin from the screen's corner
# The action cluster, from the bottom-right corner: (x, y) of each button's lower right corner.
COL = [-EDGE, -EDGE - BUTTON - GAP, -EDGE - 2 * (BUTTON + GAP)]
ROW = [EDGE, EDGE + BUTTON + GAP, EDGE + 2 * (BUTTON + GAP)]
# The right column's width: the cluster with its margin.
RIGHT = EDGE + 3 * BUTTON + 2 * GAP
# The left column runs from this margin to 40 units short of the right column.
LEFT = 40
LEFT_END = RIGHT + 40
# The top row (below a banner's 90 units) and the row below it.
TOP_ROW = -110
SECOND_ROW = -230
# The bag's row leaves room below the top row for the keys' badges hanging under its buttons.
BAG_ROW = -290

SHADE = [0.04, 0.05, 0.1, 0.78]
# The toggle of her view shows the view's state: the small picture while it is closed, the
# large one while it is open.
MINIMIZE = "sprites/hud/camera_minimize.png"
MAXIMIZE = "sprites/hud/camera_maximize.png"
HELP = [1.0, 0.86, 0.4, 1]
# Behind a hint: dark enough for yellow text to read on a white wall or the sky.
HELP_BACKING = [0.04, 0.05, 0.1, 0.72]


def gm_call(op, arg=None):
    return F.call("gm", "GameManager", op, arg)


def rich(s, size, color=F.WHITE, align="MiddleCenter"):
    return {"type": "RichText", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}


def left_column(y, height, pivot_y=0.5, anchor_y=0.5):
    """A rectangle across the left column at height `y` (from its anchor, `anchor_y` of the
    screen's height)."""
    return {"type": "Rect", "anchorMin": [0, anchor_y], "anchorMax": [1, anchor_y], "pivot": [0.5, pivot_y],
            "position": [(LEFT - LEFT_END) / 2, y], "size": [-(LEFT + LEFT_END), height]}


def key_badge(b, key, numbered=False, below=False):
    """The key that taps the button `b`, with a badge in its top left corner (or `below` it, for
    a button whose caption fills it) that shows it to keyboard players: the shortcut writes the
    key's caption into it and shows it once keys are in use."""
    # A letter or a digit fits a small square; "Enter", "Esc" and "Tab" need a longer cap.
    width, size = (64, 34) if len(key) == 1 else (116, 30)
    if below:
        place = F.rect((0.5, 0), (width, 52), (0, -10), pivot=(0.5, 1))
    else:
        place = F.rect((0, 1), (width, 52), (8, -8))
    badge = F.obj(b["id"] + "Key", "KeyBadge", [place,
                                                F.image([0.04, 0.05, 0.1, 0.55], raycastTarget=False),
                                                F.text("", size, F.WHITE)], active=False)
    b.setdefault("children", []).append(badge)
    shortcut = {"type": "KeyShortcut", "key": key, "label": "#" + badge["id"]}
    if numbered:
        shortcut["numbered"] = True
    b["components"].append(shortcut)
    return b


# The action buttons, which the capture takes off the screen (gameplay.py).
ACTION_BUTTONS = ("interactionButton", "doorOpenButton", "doorButton", "actionButton", "actionButton1", "throwButton",
                  "dropButton", "pushButton")


def action(id_, name, caption, col, row, color, key):
    """A shared button: off until a behaviour offers its action on it."""
    assert id_ in ACTION_BUTTONS, id_ + " is not in ACTION_BUTTONS, which a capture switches off"
    b = F.button(id_, name, caption, F.rect((1, 0), (BUTTON, BUTTON), (COL[col], ROW[row])), color, [], CAPTION)
    key_badge(b, key)
    b["active"] = False
    return b


def top_button(id_, name, caption, x, width, clicks, color=F.GREY):
    return F.button(id_, name, caption, F.rect((0, 1), (width, 100), (x, TOP_ROW)), color, clicks, 40)


SLOT = 110
# The action buttons' captions: "THROW" fits a button with its key's badge in the corner.
CAPTION = 38


def play_hud():
    # The slots line up in a row under the top buttons, in pick-up order; a dropped item's slot
    # leaves no gap. Five fit in the left column of the narrowest canvas.
    inventory = F.obj("inventoryPanel", "InventoryPanel", [F.rect((0, 1), (5 * SLOT + 4 * 16, 130), (LEFT, BAG_ROW)),
                                                           {"type": "HorizontalLayoutGroup", "spacing": 16,
                                                            "childAlignment": "MiddleLeft"}])
    # The slot copied for each item waits (off) where the first copy goes.
    slot = key_badge(F.obj("itemSlot", "ItemSlot", [F.rect((0, 1), (SLOT, SLOT), (LEFT, BAG_ROW - 10)), F.image([0.95, 0.95, 1, 0.92]),
                                                    {"type": "Button"}, {"type": "ItemUI", "image": "#itemSlot"}],
                           active=False), "1", numbered=True)
    # In the top row after SKIP (level 10, the only level with a timer, has no SKIP).
    timer = F.obj("timer", "Timer", [F.rect((0, 1), (200, 100), (562, TOP_ROW)), F.image([0.05, 0.06, 0.1, 0.7], raycastTarget=False),
                                     {"type": "MyTimer", "timerText": "#timerText", "levelTime": 180}],
                  [F.obj("timerText", "TimerText", [F.stretch(), rich("3:0", 52)])], active=False)
    # Across the left column in the middle, between the bag and the dialogue line; the backing
    # hugs the lines it shows.
    help_text = rich("", 44, HELP)
    help_text.update({"minFontSize": 34, "backing": HELP_BACKING, "backingPadding": 18})
    help_label = F.obj("helpLabel", "HelpLabel", [left_column(0, 150), help_text], active=False)
    children = [
        # Under everything: the left half steers, the right half looks.
        F.obj("touchStick", "TouchStick", [F.rect((0, 0), (0, 0), anchor_max=(0.5, 1), pivot=(0.5, 0.5)),
                                          F.image([1, 1, 1, 0]), {"type": "TouchStick"}]),
        F.obj("touchField", "TouchField", [F.rect((0.5, 0), (0, 0), anchor_max=(1, 1), pivot=(0.5, 0.5)),
                                          F.image([1, 1, 1, 0]), {"type": "FixedTouchField"}]),
        # The top row's captions fill their buttons: the badges hang below them.
        key_badge(top_button("pauseButton", "Pause", "II", LEFT, 110, [gm_call("Pause")]), "Escape", below=True),
        key_badge(top_button("taskButton", "Task", "TASK", 166, 180, [gm_call("LevelTask")], F.BLUE), "Tab", below=True),
        key_badge(top_button("skipLevelButton", "SkipLevel", "SKIP", 362, 180, [gm_call("SkipOpen")]), "K", below=True),
        inventory, slot, timer, help_label,
        action("interactionButton", "InteractionButton", "PICK", 0, 2, F.GREEN, "E"),
        action("doorOpenButton", "DoorOpenButton", "DOOR", 1, 2, F.BLUE, "G"),
        action("doorButton", "DoorButton", "DOOR", 2, 2, F.BLUE, "G"),
        action("actionButton", "ActionButton", "USE", 0, 1, F.ORANGE, "R"),
        action("actionButton1", "ActionButton1", "PUT", 1, 1, F.ORANGE, "T"),
        action("throwButton", "ThrowButton", "THROW", 0, 0, F.RED, "Return"),
        action("dropButton", "DropButton", "DROP", 1, 0, F.GREY, "Q"),
        action("pushButton", "PushButton", "PUSH", 2, 1, F.PURPLE, "F"),
        her_view(),
    ]
    return F.canvas("hud", "PlayHud", children, [{"type": "CanvasGroup"}])


# Her view: a 16:9 picture at the top of the right column, under its toggle and clear of the
# action cluster's top row on the shortest canvas (1080 units: the cluster ends 546 units up).
VIEW_SIZE = (RIGHT - EDGE, round((RIGHT - EDGE) * 9 / 16))
VIEW_FRAME = 6


def her_view():
    """The teacher's view: her eyes' camera drawn over a corner of the play view while it is
    open, and the toggle that opens and closes it. The camera is the view's first child and the
    toggle, whose picture shows the state, its second; the camera draws into the picture inside
    the frame, a widget laid out with the HUD. Closed at the start of a level: while closed the
    camera is off and the scene is drawn once."""
    t = VIEW_FRAME

    def bar(name, anchor, anchor_max, pivot, size):
        return {"name": name, "components": [F.rect(anchor, size, (0, 0), pivot, anchor_max),
                                             F.image(F.ORANGE, raycastTarget=False)]}

    w, h = VIEW_SIZE
    picture = F.obj("dredaViewPicture", "Picture", [F.stretch(t)])
    frame = {"id": "dredaViewFrame", "name": "Frame",
             "components": [F.rect((1, 1), (w + 2 * t, h + 2 * t), (-EDGE + t, SECOND_ROW + t))],
             "children": [bar("Top", (0, 1), (1, 1), (0.5, 1), (0, t)), bar("Bottom", (0, 0), (1, 0), (0.5, 0), (0, t)),
                          bar("Left", (0, 0), (0, 1), (0, 0.5), (t, 0)), bar("Right", (1, 0), (1, 1), (1, 0.5), (t, 0)),
                          picture]}
    camera = F.obj("dredaCamera", "DredaCamera", [
        # Above the play camera and below the full-screen cutscene and punishment cameras, which
        # paint over it (so it is not drawn behind them). It sees the kid as she does.
        {"type": "Camera", "enabled": False, "fov": 60, "depth": 0.5, "rect": [0.6, 0.6, 0.35, 0.3], "nearClipPlane": 0.1,
         "farClipPlane": 60},
        {"type": "WidgetViewport", "widget": "#dredaViewPicture"},
        {"type": "ParentConstraint", "sources": ["#dreda/ViewPoint"]},
        {"type": "Animator", "controller": VIEW_CONTROLLER}], [frame])
    toggle = F.obj("dredaCameraButton", "DredaCameraButton", [
        F.rect((1, 1), (130, 100), (-EDGE, TOP_ROW)), F.image(F.WHITE, sprite=MINIMIZE),
        {"type": "Button", "onClick": [gm_call("DredaCamera", "#dredaCamera")]}])
    key_badge(toggle, "C")
    return F.obj("dredaView", "DredaView", [F.stretch()], [camera, toggle])


def overlay():
    box = F.obj("dialogueBox", "Box", [F.stretch(), F.image([0.05, 0.06, 0.12, 0.86], raycastTarget=False)],
                [F.obj("dialogueText", "DialogueText", [F.stretch(24), rich("", 40, F.WHITE, "MiddleLeft")])])
    # At the bottom of the left column, clear of the action cluster (hidden in cutscenes, but
    # the line stays up as play goes on).
    # Three lines of a long line fit it on the narrowest canvas.
    dialogue = F.obj("dialoguePanel", "DialoguePanel", [left_column(30, 190, 0, 0),
                                                        {"type": "Animator", "controller": CONTROLLER}], [box])
    # In the top row, left of her view's toggle (the HUD is faded out while it shows).
    skip = key_badge(F.button("skipButton", "SkipCutscene", "SKIP  >>", F.rect((1, 1), (280, 100), (-EDGE - 150, TOP_ROW)),
                              F.GREY, [], 40), "Return", below=True)
    skip["active"] = False
    return F.canvas("overlay", "Overlay", [dialogue, skip], sort=5)


def panel(id_, name, title, title_color, lines, buttons, extra=()):
    """A full-screen shade with a box in the middle: a title, a line or two, a row of buttons."""
    width = max(900, len(buttons) * 330 + 90)
    row = [F.button(bid, bname, caption, F.rect((0.5, 0), (300, 120), ((k - (len(buttons) - 1) / 2) * 330, 70)), color,
                    clicks, 48) for k, (bid, bname, caption, color, clicks) in enumerate(buttons)]
    texts = [F.obj(id_ + "Title", "Title", [F.rect((0.5, 1), (width - 80, 120), (0, -40)), F.text(title, 84, title_color)])]
    # The lines share the room between the title and the buttons (a long task text wraps into it).
    room = 200 // max(1, len(lines))
    for k, (lid, s) in enumerate(lines):
        texts.append(F.obj(lid, "Line%d" % (k + 1), [F.rect((0.5, 1), (width - 100, room), (0, -165 - k * room)),
                                                    rich(s, 44, F.MUTED)]))
    box = F.obj(id_ + "Box", "Box", [F.rect((0.5, 0.5), (width, 560)), F.image(F.PANEL)], texts + row)
    return F.obj(id_, name, [F.stretch(), F.image(SHADE)] + list(extra), [box], active=False)


def panel_key(p, button_id, key, badge=True):
    """The key that taps one of a panel's buttons, its badge under the button (the lines above
    run down to it); a second key of the same button shows no badge of its own."""
    b = next(b for b in p["children"][0]["children"] if b["id"] == button_id)
    if badge:
        key_badge(b, key, below=True)
    else:
        b["components"].append({"type": "KeyShortcut", "key": key})


def panels():
    task = panel("taskPanel", "TaskPanel", "YOUR TASK", F.ORANGE, [("levelTaskText", "")],
                 [("taskGo", "Go", "GO!", F.GREEN, [gm_call("HideLevelTask")])])
    panel_key(task, "taskGo", "Return")
    panel_key(task, "taskGo", "Escape", badge=False)
    pause = panel("pausePanel", "PausePanel", "PAUSED", F.ORANGE, [("pauseLine", "The teacher waits for you.")],
                  [("pauseMenu", "Menu", "MENU", F.GREY, [gm_call("Menu")]),
                   ("pauseRestart", "Restart", "RESTART", F.BLUE, [gm_call("Restart")]),
                   ("resumeButton", "Resume", "RESUME", F.GREEN, [gm_call("Resume")])])
    panel_key(pause, "resumeButton", "Escape")
    panel_key(pause, "pauseRestart", "R")
    panel_key(pause, "pauseMenu", "M")
    skip = panel("skipPanel", "SkipPanel", "SKIP THIS LEVEL?", F.ORANGE, [("skipLine", "Watch a short video and go on to the next one.")],
                 [("skipNo", "No", "NO", F.GREY, [gm_call("SkipClose")]),
                  ("skipYes", "Yes", "SKIP", F.GREEN, [gm_call("LevelSkip")])])
    panel_key(skip, "skipNo", "Escape")
    panel_key(skip, "skipYes", "Return")
    # The fail panel asks for an ad as it opens and refreshes the banner as it closes.
    fail = panel("failPanel", "LevelFailPanel", "CAUGHT!", F.RED, [("failLine", "She saw you. Stay out of her sight and try again.")],
                 [("failMenu", "Menu", "MENU", F.GREY, [gm_call("Menu")]),
                  ("failRestart", "Restart", "TRY AGAIN", F.GREEN, [gm_call("Restart")])],
                 [{"type": "NativeAdsController"}])
    panel_key(fail, "failRestart", "Return")
    # Back from a lost level goes back a screen: to the menu.
    panel_key(fail, "failMenu", "Escape")
    complete = panel("completePanel", "LevelCompletePanel", "PRANK DONE!", F.GREEN, [("completeLine", "She never saw you coming.")],
                     [("completeMenu", "Menu", "MENU", F.GREY, [gm_call("Menu")]),
                      ("completeRestart", "Restart", "AGAIN", F.BLUE, [gm_call("Restart")]),
                      ("nextButton", "Next", "NEXT", F.GREEN, [gm_call("Next")])])
    panel_key(complete, "nextButton", "Return")
    panel_key(complete, "completeRestart", "R")
    panel_key(complete, "completeMenu", "Escape")
    fade = F.obj("fade", "Fade", [F.stretch(), F.image([0, 0, 0, 1])], active=False)
    return F.canvas("panels", "Panels", [task, pause, skip, fail, complete, fade, F.slider_loading("gameLoading")], sort=10)


def canvases():
    return [play_hud(), overlay(), panels()]


def game_manager_fields():
    return {
        "TaskPanel": "#taskPanel", "LevelTaskText": "#levelTaskText", "PausePanel": "#pausePanel", "skipPanel": "#skipPanel",
        "LevelFailPanel": "#failPanel", "LevelCompletePanel": "#completePanel", "loading": "#gameLoading",
        "LoadingBar": "#gameLoadingSlider", "Fade": "#fade", "SkipButton": "#skipLevelButton", "HelpText": "#helpLabel",
        "DoorButton": "#doorButton", "DoorOpenBtn": "#doorOpenButton", "ActionButton": "#actionButton",
        "ActionButton1": "#actionButton1", "ThrowBtn": "#throwButton", "DropBtn": "#dropButton",
        "InteractionBtn": "#interactionButton",
        "minimizespirte": MINIMIZE, "maximizesprite": MAXIMIZE,
    }


def game_manager_components():
    """Back (Esc) where no button answers to it, in a cutscene or under the fade, pauses."""
    return [{"type": "BackHandler", "onBack": [gm_call("Pause")]}]


def timeline_fields():
    return {"Fade": ["#hud"], "SkipButton": "#skipButton", "CutscenesShowObject": ["#skipButton"]}


def pop_controller():
    """The dialogue panel opens with a quick pop and closes at once: its Box is scaled."""
    def scale(keys):
        return [{"path": "Box", "scale": {"x": keys, "y": keys}}]
    return {"controller": "HudPop", "parameters": [{"name": "Open", "type": "bool", "default": False}], "layers": [{
        "name": "Base", "default": "Closed", "states": [
            {"name": "Closed", "transforms": scale([[0, 0]]),
             "transitions": [{"to": "Open", "conditions": [{"param": "Open", "op": "true"}]}]},
            {"name": "Open", "length": 0.15, "transforms": scale([[0, 0.7], [0.15, 1]]),
             "transitions": [{"to": "Closed", "conditions": [{"param": "Open", "op": "false"}]}]},
        ]}]}


def view_controller():
    """Her view opens with its frame popping round the picture and closes at once. The camera is
    switched with the state, so while closed it costs nothing."""
    def camera_on(on):
        return [{"time": 0, "call": "setEnabled", "component": "Camera", "arg": on}]

    def frame(keys):
        return [{"path": "Frame", "scale": {"x": keys, "y": keys}}]
    return {"controller": "HerView", "parameters": [{"name": "Open", "type": "bool", "default": False}], "layers": [{
        "name": "Base", "default": "Closed", "states": [
            {"name": "Closed", "transforms": frame([[0, 0]]), "events": camera_on(False),
             "transitions": [{"to": "Open", "conditions": [{"param": "Open", "op": "true"}]}]},
            {"name": "Open", "length": 0.15, "transforms": frame([[0, 0.9], [0.15, 1]]), "events": camera_on(True),
             "transitions": [{"to": "Closed", "conditions": [{"param": "Open", "op": "false"}]}]},
        ]}]}


def generate(out):
    out.json("content/" + CONTROLLER, pop_controller())
    out.json("content/" + VIEW_CONTROLLER, view_controller())
