#!/usr/bin/env python3
"""Pictures of the house for looking at it as a player would: each shot places the cutscene
camera (or the player) in HouseTest and asks the window client for a screenshot.

    tools/content/shots.py [OUT_DIR] [NAME...]     (default docs/screenshots; needs a built
                                                    prankhouse and SDL_VIDEODRIVER=offscreen
                                                    where there is no display)
"""

import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BINARY = os.path.join(ROOT, "build", "release", "prankhouse")


def look(p, t):
    dx, dy, dz = (t[i] - p[i] for i in range(3))
    return [round(-math.degrees(math.atan2(dy, math.hypot(dx, dz))), 2), round(math.degrees(math.atan2(dx, dz)), 2), 0]


def camera(pos, target, extra=()):
    return [{"at": 0.2, "do": "call", "target": "#timelines/TimelineManager", "method": "isTimeLine", "args": [True]},
            {"at": 0.3, "do": "teleport", "target": "/Cutscenes/CutsceneCamera", "position": pos, "rotation": look(pos, target)}] + list(extra)


def stand(who, pos, yaw):
    return [{"at": 0.25, "do": "call", "target": "#" + who, "method": "setActive", "args": [True]},
            {"at": 0.3, "do": "teleport", "target": "#" + who, "position": pos, "rotation": [0, yaw, 0]}]


SHOTS = {
    "house-overview": (camera([0, 38, -34], [0, 0, -2]), 0.6),
    "house-characters": (camera([-7, 1.3, -13.5], [-7, 0.9, -10.5],
                                stand("boy", [-8.2, 0.12, -10.8], 180) + stand("girl", [-7.6, 0.12, -10.8], 180) +
                                stand("seller", [-5.8, 0, -10.8], 180) + stand("boyfriend", [-5.0, 0, -10.8], 180) +
                                stand("cat", [-6.6, 0, -11.3], 160)), 0.6),
    "house-living-room": (camera([-4.6, 1.6, -2.3], [-10, 0.8, -6],
                                 stand("dreda", [-8.0, 0, -6.2], 60)), 0.6),
    "house-kitchen": (camera([-4.8, 1.7, 2.2], [-9, 0.8, 5.5]), 0.6),
    "house-garden": (camera([-2.0, 2.4, 9.0], [6.0, 0.5, 15.0]), 0.6),
    "house-gym": (camera([4.8, 1.7, -2.0], [9, 0.6, -6]), 0.6),
    "house-hallway": ([{"at": 0.2, "do": "teleport", "target": "#boy", "position": [4.5, 0, 0.6], "rotation": [0, -100, 0]},
                       {"at": 0.2, "do": "set", "target": "#dreda/EnemySightNew", "field": "enabled", "value": False}], 4.6),
}


def main(argv):
    out = argv[0] if argv and not argv[0] in SHOTS else os.path.join(ROOT, "docs", "screenshots")
    names = [a for a in argv if a in SHOTS] or list(SHOTS)
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            steps, at = SHOTS[name]
            scenario = os.path.join(tmp, name + ".json")
            with open(scenario, "w") as f:
                json.dump({"scene": "content/scenes/HouseTest.json", "steps": steps}, f)
            png = os.path.join(out, name + ".png")
            subprocess.run([BINARY, "play", "--scene", "HouseTest", "--scenario", scenario, "--at", str(at), "--screenshot", png],
                           cwd=ROOT, env=env, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
