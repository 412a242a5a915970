"""Shared helpers of the content generator: scene-object builders and a stable JSON writer.

Everything the generator writes goes through `Output`, so `generate.py --check` can compare
the checked-in files with what the generator would write now.
"""

import json
import os

from .palette import resolve

# Renderers that never move are marked "static" so the client can merge them per material.
STATIC_RENDERERS = True


def r4(v):
    """Rounds for stable, readable files (a tenth of a millimetre is plenty)."""
    if isinstance(v, float):
        v = round(v, 4)
        if v == 0:
            return 0
        if v == int(v):
            return int(v)
    return v


def vec(v):
    return [r4(float(c)) for c in v]


def material(name):
    return "materials/" + resolve(name) + ".json"


def renderer(shape, mat, static=True, kind="MeshRenderer"):
    c = {"type": kind, "shape": shape, "material": material(mat)}
    if static and STATIC_RENDERERS and kind == "MeshRenderer":
        c["static"] = True
    return c


def node(name, position=None, rotation=None, scale=None, components=None, children=None, id=None, tag=None,
         layer=None, active=None):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None and any(abs(c) > 1e-6 for c in position):
        o["position"] = vec(position)
    if rotation is not None and any(abs(c) > 1e-6 for c in rotation):
        o["rotation"] = vec(rotation)
    if scale is not None and any(abs(c - 1) > 1e-6 for c in scale):
        o["scale"] = vec(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, kind, mat, center, size, rotation=None, collider=False, static=True, trigger=False):
    """A primitive part: a unit shape scaled to `size` (box sizes; for spheres, capsules and
    cylinders x and z are the diameters and y the height)."""
    sx, sy, sz = size
    comps = [renderer(kind, mat, static)]
    scl = [sx, sy, sz]
    if kind in ("capsule", "cylinder"):
        # The unit capsule and cylinder are 1 across and 2 tall.
        scl = [sx, sy / 2.0, sz]
    if collider:
        comps.append(collider_for(kind, trigger))
    return node(name, position=center, rotation=rotation, scale=scl, components=comps)


def collider_for(kind, trigger=False):
    if kind == "sphere":
        c = {"type": "SphereCollider"}
    elif kind == "capsule":
        c = {"type": "CapsuleCollider", "radius": 0.5, "height": 2}
    else:
        # Cylinders and the rest collide as their box.
        c = {"type": "BoxCollider"}
        if kind == "cylinder":
            c["size"] = [1, 2, 1]
    if trigger:
        c["isTrigger"] = True
    return c


def box(name, mat, center, size, rotation=None, collider=True, static=True):
    return shape(name, "box", mat, center, size, rotation, collider, static)


def decor(name, kind, mat, center, size, rotation=None):
    """A part that only shows: no collider, so it neither blocks nor cuts the navigation mesh."""
    return shape(name, kind, mat, center, size, rotation, collider=False)


def box_collider(center, size, trigger=False):
    c = {"type": "BoxCollider", "center": vec(center), "size": vec(size)}
    if trigger:
        c["isTrigger"] = True
    return c


def instance(prefab, name=None, position=None, rotation=None, id=None, active=None, extra=None):
    o = {"prefab": prefab}
    if id:
        o["id"] = id
    if name:
        o["name"] = name
    if active is not None:
        o["active"] = active
    if position is not None and any(abs(c) > 1e-6 for c in position):
        o["position"] = vec(position)
    if rotation is not None and any(abs(c) > 1e-6 for c in rotation):
        o["rotation"] = vec(rotation)
    if extra:
        o.update(extra)
    return o


def prefab_doc(root):
    return {"object": root}


# ---- JSON writing ---------------------------------------------------------------------------


def _scalar_list(v):
    return isinstance(v, list) and all(not isinstance(x, (list, dict)) for x in v)


def _short(v):
    """Small values that read best on one line: lists of scalars, lists of short number pairs
    (curve keys) and flat objects of few scalar fields."""
    if _scalar_list(v):
        return True
    if isinstance(v, list) and all(_scalar_list(x) and len(x) <= 4 for x in v) and len(v) <= 12:
        return True
    if isinstance(v, dict) and len(v) <= 4 and all(not isinstance(x, (list, dict)) or _scalar_list(x) for x in v.values()):
        return len(json.dumps(v)) <= 100
    return False


def dumps(v, indent=0):
    pad = " " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        if _short(v):
            return json.dumps(v, ensure_ascii=False)
        items = [pad + " " + json.dumps(k) + ": " + dumps(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if _short(v):
            return json.dumps(v, ensure_ascii=False)
        items = [pad + " " + dumps(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(v, float):
        return json.dumps(r4(v))
    return json.dumps(v, ensure_ascii=False)


class Output:
    """Collects the generated files (path relative to the repository -> bytes)."""

    def __init__(self):
        self.files = {}

    def json(self, path, doc):
        self.files[path] = (dumps(doc) + "\n").encode("utf-8")

    def raw(self, path, data):
        self.files[path] = data


MANIFEST = "tools/content/generated.txt"


def write_all(out, root, check=False):
    """Writes every file, or with check=True lists the files whose content differs. The
    manifest lists what the generator wrote last time, so a file it no longer makes is removed
    (or, checking, reported)."""
    stale = []
    listing = "".join(rel + "\n" for rel in sorted(out.files)).encode("utf-8")
    manifest = os.path.join(root, MANIFEST)
    try:
        with open(manifest) as f:
            before = {line.strip() for line in f if line.strip()}
    except OSError:
        before = set()
    for rel in sorted(before - set(out.files)):
        if os.path.exists(os.path.join(root, rel)):
            if check:
                stale.append(rel + " (no longer generated)")
            else:
                os.remove(os.path.join(root, rel))
    out.files[MANIFEST] = listing
    for rel, data in sorted(out.files.items()):
        path = os.path.join(root, rel)
        if check:
            try:
                with open(path, "rb") as f:
                    if not same_content(rel, f.read(), data):
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path, "wb") as f:
            f.write(data)
    return stale


def same_content(rel, old, new):
    """Equal files; synthesised sounds may differ by a step or two of a sample, since the
    machine's sine and exponential can round differently in their last bit."""
    if old == new:
        return True
    if not rel.endswith(".wav") or len(old) != len(new) or old[:44] != new[:44]:
        return False
    import array
    a, b = array.array("h", old[44:]), array.array("h", new[44:])
    return all(abs(x - y) <= 2 for x, y in zip(a, b))
