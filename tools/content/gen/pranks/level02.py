"""Level 2, the cat in the cage: up the west strip into the garden, round behind the middle
hedge while she talks with her boyfriend on the bench, the hammer from the workbench in the
shed, and at the cage door the hammer to the lock: the lock breaks and the cat runs out to the
garden table. When her routine brings her along the path at the table, the cat attacks her;
the attack's ending completes the level."""

GARDEN_TABLE = [1.6, 0, 11.0]  # her last movement point (gen/levels.py), where the cat waits


def level(kit):
    break_lock = {
        "type": "PuttingObject", "ObjectRequired": kit.ref("Hammer"), "ObjectPosition": kit.ref("HammerRest"),
        "AfterTaskDoneEvent": [kit.play(23), kit.show(kit.ref("CatWaits")), kit.call("#gm", "GameManager", "ActionDoneSound")]}
    # The cat waits at the table once it is out; her capsule walking in sets it on her.
    cat_waits = kit.set_piece("CatWaits", GARDEN_TABLE, [2.4, 2.0, 2.4], [kit.play(24)])
    return {"objects": [
        kit.item("hammer", "Hammer", [12.3, 0.92, 18.2], "sprites/items/hammer.png", rotation=[0, 30, 0]),
        kit.spot("CageSpot", [9.0, 0, 13.0], break_lock,
                 also=[kit.hint("Tap USE to smash the lock", wanting="The lock needs the hammer from the shed")]),
        {"name": "HammerRest", "id": kit.id("HammerRest"), "position": [9.8, 0.3, 12.9]},
        cat_waits,
    ]}
