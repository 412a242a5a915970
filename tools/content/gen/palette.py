"""The game's one palette: every material the house, the props and the characters use.

Floors are mid-toned and earthy, walls pale, doors a saturated teal and everything the player
can pick up or use glows warm yellow or cyan, so at phone size the four never blend.
"""

# name: (colour, emission or None). Colours are "#rrggbb" or "#rrggbbaa" (alpha below 1 draws
# see-through).
PALETTE = {
    # Floors
    "floor_wood": ("#a8774a", None),
    "floor_hall": ("#b9956c", None),
    "floor_parquet": ("#8c6542", None),
    "floor_tile_kitchen": ("#c9d0d4", None),
    "floor_tile_bath": ("#9fcad8", None),
    "floor_carpet": ("#9a6f8a", None),
    "floor_gym": ("#5d6670", None),
    "porch": ("#a39a8c", None),
    # Walls
    "wall_exterior": ("#e6d3ae", None),
    "wall_interior": ("#f1ebe0", None),
    "wall_living": ("#ead9a2", None),
    "wall_study": ("#c6d6ae", None),
    "wall_gym": ("#b9cfe4", None),
    "wall_hall": ("#ece0cc", None),
    "wall_kitchen": ("#f4d6bf", None),
    "wall_bath": ("#cfeaee", None),
    "wall_bedroom": ("#e9cddf", None),
    "trim": ("#fbfaf6", None),
    "roof_edge": ("#8e4b3a", None),
    # Doors and windows
    "door": ("#2f6e8c", None),
    "door_handle": ("#d9b64a", None),
    "glass": ("#a8d8ef59", None),
    # Outside
    "grass": ("#6fae4f", None),
    "grass_front": ("#67a54a", None),
    "hedge": ("#3f7a3a", None),
    "tree_trunk": ("#6b4a2f", None),
    "tree_leaves": ("#4f9442", None),
    "path_stone": ("#b9b2a5", None),
    "asphalt": ("#4a4c50", None),
    "road_line": ("#f2f2ea", None),
    "kerb": ("#9c9c98", None),
    "fence": ("#f3efe6", None),
    "soil": ("#6b4f36", None),
    "pumpkin": ("#ee8a1f", None),
    "leaf": ("#4e7a2a", None),
    "shed_wood": ("#8a5a3c", None),
    "shed_roof": ("#7a3b2e", None),
    "cage_metal": ("#8c9399", None),
    "flower_red": ("#d8434e", None),
    "flower_yellow": ("#f1cf3b", None),
    "neighbour_wall": ("#c9b9a4", None),
    # Furniture
    "wood_light": ("#c8a06b", None),
    "wood_dark": ("#6e4a30", None),
    "fabric_red": ("#b8443c", None),
    "fabric_blue": ("#4a6fa8", None),
    "fabric_green": ("#5f8f5a", None),
    "fabric_cream": ("#e9dcc3", None),
    "metal": ("#9aa3ab", None),
    "metal_dark": ("#3d4247", None),
    "ceramic": ("#f4f6f7", None),
    "counter_top": ("#5a5f66", None),
    "appliance": ("#e6eaed", None),
    "black": ("#222428", None),
    "screen": ("#1d2a3a", None),
    "book_red": ("#a63d33", None),
    "book_blue": ("#355f8f", None),
    "book_green": ("#4d7d4a", None),
    "book_yellow": ("#d8b043", None),
    "bedding": ("#f0eadb", None),
    "blanket": ("#7f9fc8", None),
    "pillow": ("#fbfbf8", None),
    "water": ("#5fb7e0b3", None),
    "rubber": ("#2a2a2a", None),
    "lamp_shade": ("#ffe9b8", "#ffcf70"),
    "cake_sponge": ("#e8c48d", None),
    "cake_frosting": ("#f7c6d9", None),
    "candle": ("#fff3c4", "#ffd27a"),
    "plant": ("#4e9a4a", None),
    "pot": ("#b8643e", None),
    "rug_red": ("#9c4a3f", None),
    "rug_blue": ("#5d6f9a", None),
    "picture": ("#d9c7a0", None),
    # The car and the barrier
    "car_paint": ("#c7352f", None),
    "car_glass": ("#2b3a4a", None),
    "mirror": ("#b7cfdb", None),
    "tyre": ("#1f1f22", None),
    "rim": ("#c9ccd0", None),
    "headlight": ("#fff6d8", "#fff0b0"),
    "barrier_red": ("#d33a2f", None),
    "barrier_white": ("#f4f4f4", None),
    # Characters
    # Faces glow a little of their own, so the sun's shadow under a cap or hair does not read
    # as a beard at phone size.
    "skin_light": ("#f1c8a6", "#6c5a4a"),
    "skin_tan": ("#d9a27a", "#614937"),
    "skin_brown": ("#a4714f", "#4a3324"),
    "hair_dark": ("#3a2a22", None),
    "hair_brown": ("#6e4a2c", None),
    "hair_blond": ("#d9b35b", None),
    "hair_grey": ("#8f8a86", None),
    "eye": ("#151515", None),
    "teacher_dress": ("#6a3d8f", None),
    "teacher_blouse": ("#e9e4f0", None),
    "shoes": ("#2b2b2b", None),
    "boy_shirt": ("#d6453a", None),
    "boy_jeans": ("#3e5f9a", None),
    "boy_cap": ("#2f56a6", None),
    "sneakers": ("#f0f0f0", None),
    "girl_shirt": ("#f2c84b", None),
    "girl_skirt": ("#e27aa8", None),
    "girl_leggings": ("#6b4f8f", None),
    "seller_vest": ("#e08a2e", None),
    "seller_pants": ("#5a5a4a", None),
    "seller_cap": ("#2e7d5b", None),
    "newspaper": ("#ecebe4", None),
    "boyfriend_jacket": ("#37474f", None),
    "boyfriend_shirt": ("#dfe9f2", None),
    "boyfriend_pants": ("#4a4030", None),
    "cat_fur": ("#e0913f", None),
    "cat_belly": ("#f3e2c8", None),
    "rat_fur": ("#8a8580", None),
    "rat_pink": ("#e6a7b0", None),
    # What the player can use glows (pickables through a translucent shell round them)
    "pickable": ("#ffd23f73", "#ffb000"),
    "task_spot": ("#3fe0ff73", "#2fc8ff"),
    # Effects
    "fire": ("#ff7a1a", "#ff6a00"),
    "flame_core": ("#ffd34a", "#ffc400"),
    "spark": ("#cfeeff", "#9fdcff"),
    "smoke": ("#8d8d8d99", None),
    "confetti_pink": ("#ff6fb1", "#a0305f"),
    "confetti_blue": ("#59a8ff", "#234f8f"),
    "balloon_red": ("#e8403f", None),
    "balloon_blue": ("#3f7ae8", None),
    "balloon_yellow": ("#f5d33f", None),
}


# Names the pieces use that draw as one of the palette's materials: fewer materials mean fewer
# batches of the house's merged geometry, and the looks stay apart where it matters (floors,
# walls, doors and what the player can use never share one).
ALIAS = {
    "book_red": "fabric_red", "book_blue": "fabric_blue", "book_green": "fabric_green", "book_yellow": "flower_yellow",
    "newspaper": "fabric_cream", "picture": "fabric_cream", "bedding": "fabric_cream", "pillow": "ceramic",
    "appliance": "ceramic", "blanket": "fabric_blue", "rug_blue": "fabric_blue", "rug_red": "fabric_red",
    "rubber": "black", "screen": "black", "shoes": "black", "tyre": "black", "counter_top": "metal_dark",
    "door_handle": "metal", "rim": "metal", "cage_metal": "metal", "grass_front": "grass", "porch": "path_stone",
    "kerb": "path_stone", "road_line": "fence", "neighbour_wall": "wall_exterior", "leaf": "plant", "tree_leaves": "plant",
    "shed_roof": "roof_edge", "shed_wood": "wood_dark", "pot": "tree_trunk",
}


def resolve(name):
    return ALIAS.get(name, name)


def _rgba(hexcol):
    h = hexcol.lstrip("#")
    ch = [int(h[i:i + 2], 16) / 255.0 for i in range(0, len(h), 2)]
    if len(ch) == 3:
        ch.append(1.0)
    return [round(c, 3) for c in ch]


def pascal(name):
    return "".join(p.capitalize() for p in name.split("_"))


# What the player can use breathes (the client pulses its glow at this rate, per second);
# effects are drawn unlit, as light of their own.
PULSE = {"pickable": 0.8, "task_spot": 0.6}
UNLIT = {"fire", "flame_core", "spark", "lamp_shade", "candle", "headlight"}


def generate(out):
    for name, (colour, emission) in PALETTE.items():
        if name in ALIAS:
            continue
        doc = {"material": pascal(name), "shader": "unlit" if name in UNLIT else "lit", "colors": {"_Color": _rgba(colour)}}
        if emission:
            doc["colors"]["_EmissionColor"] = _rgba(emission)
        if name in PULSE:
            doc["floats"] = {"_Pulse": PULSE[name]}
        out.json("content/materials/" + name + ".json", doc)
