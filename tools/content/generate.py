#!/usr/bin/env python3
"""Writes the game's generated content: the palette, the house, the characters and their
animator controllers, the cutscene timelines, the sounds and the gameplay scene with its ten
levels (gen/gameplay.py, each level's own part in gen/pranks/).

    tools/content/generate.py           write every file that changed
    tools/content/generate.py --check   list the checked-in files that differ from what the
                                        generator writes now (exit status 1 if any)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gen import common, palette, furniture, house, props, sounds, icons, appicon, characters, cutscenes, drives, scenes, gameplay  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def build():
    out = common.Output()
    for module in (palette, furniture, house, props, sounds, icons, appicon):
        module.generate(out)
    characters.generate(out, ROOT)
    cutscenes.generate(out)
    drives.generate(out)
    scenes.generate(out)
    gameplay.generate(out)
    return out


def main(argv):
    check = "--check" in argv
    out = build()
    stale = common.write_all(out, ROOT, check=check)
    if check:
        for rel in stale:
            print("stale: " + rel)
        print("%d generated file(s), %d stale" % (len(out.files), len(stale)))
        return 1 if stale else 0
    print("%d generated file(s)" % len(out.files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
