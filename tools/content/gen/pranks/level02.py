"""Level 2: its routine, opening, texts and start points come from gen/levels.py; the player's
side is wired here (see gen/pranks/__init__.py and docs/levels.md)."""


def level(kit):
    return {}
