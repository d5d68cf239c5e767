#!/usr/bin/env python3
"""Writes the habitat items' and the animals' models, animators and archetypes.

For every row of content/backend/JSON/Items_v1.json: the model Resources/Models/Items/<Name>.gltf
and the archetype <Name>.json in the bundle the art look-up asks for
(StreamingAssets/AssetBundles/<lower-case type name>items): the model, the item animator
(Resources/Animators/Item.controller.json: "idle", and "upgrade" played on the "upgrade"
trigger) and the anchors, for every animal size, where a visiting animal stands
(Anchors/Animal_<Size>) and where the close-up camera looks at it from (Anchors/Camera_<Size>).

For every row of Animals_v1.json: the model Resources/Models/Animals/<Name>.gltf, the animator
controller Resources/Animators/Animals/<Name>.controller.json (clips "idle", looping, and
"move_out", played once on the "leave" trigger: a flier flies off, a walker walks off) and the
archetype <Name>.json in <lower-case name without variant>animalarchetypes, with the animator on
its root and a hidden upgrade effect.

The mole: the models Resources/Models/Mole/Mole.gltf and Molehill.gltf, its animator
Resources/Animators/Mole.controller.json (in the ground by default; "moleAppear",
"moleDirectAppear" and "moleDisappear" lead to their own states) and the template
Resources/MoleArchetype.archetype.json.

`python3 scripts/make_world_models.py` rewrites them (the outputs are committed);
`--showcase DIR` also writes a copy of the content to DIR whose only scene shows a few items
and animals side by side (what docs/screenshots/world-models.png is made from).
"""

import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tree_models as tm  # noqa: E402
from make_tree_models import Mesh, cylinder, sphere  # noqa: E402

CONTENT = tm.CONTENT
TABLES = os.path.join(CONTENT, "backend", "JSON")
ITEM_TYPES = {-1: "None", 0: "Root", 1: "Ground", 2: "Bark", 3: "StemHole", 4: "Trunk",
              5: "Treetop"}
SIZES = ["Micro", "Small", "Medium", "Large", "Bird"]  # AnimalSize values 0 to 4
# The animal's length in metres by size, beside a tree about one to two metres high.
SIZE_LENGTH = {"Micro": 0.07, "Small": 0.14, "Medium": 0.22, "Large": 0.36, "Bird": 0.12}
LEAVE_TRIGGER = "leave"
UPGRADE_TRIGGER = "upgrade"
ITEM_ANIMATOR = "Animators/Item"

# Low-poly spheres keep the embedded buffers small.
RINGS, SEGMENTS = 6, 10


def colour(html):
    html = html.lstrip("#")
    return [round(int(html[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [1.0]


def shade(rgba, factor):
    return [round(min(1.0, c * factor), 3) for c in rgba[:3]] + [1.0]


def ball(mesh, centre, radii):
    sphere(mesh, centre, radii, RINGS, SEGMENTS)


def stick(mesh, start, end, r0, r1=None):
    """A tapered tube from start to end (radius r0 to r1)."""
    r1 = r0 if r1 is None else r1
    if end[1] < start[1]:  # the tube helper turns from +y, so it is drawn upward
        start, end, r0, r1 = end, start, r1, r0
    d = [end[k] - start[k] for k in range(3)]
    length = math.sqrt(sum(x * x for x in d))
    cylinder(mesh, start, tuple(x / length for x in d), length, r0, r1, 6)


class Model:
    """A model of named parts, one mesh and one colour each (Mesh<n>/Material<n> in order)."""

    def __init__(self, *parts):
        self.parts = [(name, rgba, Mesh()) for name, rgba in parts]

    def __getitem__(self, name):
        return next(mesh for part, _, mesh in self.parts if part == name)

    def scaled(self, factor):
        for _, _, mesh in self.parts:
            mesh.positions = [tuple(round(c * factor, 4) for c in p) for p in mesh.positions]
        return self

    def names(self):
        return [name for name, _, _ in self.parts]

    def gltf(self):
        """The glTF document; the parts are built in the engine's space, which the model loader
        mirrors along z from glTF's, so they are mirrored here (winding kept outward)."""
        def mirrored(mesh):
            out = Mesh()
            out.positions = [(x, y, -z) for x, y, z in mesh.positions]
            out.normals = [(x, y, -z) for x, y, z in mesh.normals]
            out.indices = [i for t in range(0, len(mesh.indices), 3)
                           for i in (mesh.indices[t], mesh.indices[t + 2], mesh.indices[t + 1])]
            return out
        doc = tm.gltf([(mirrored(mesh), rgba, name) for name, rgba, mesh in self.parts])
        doc["asset"]["generator"] = "scripts/make_world_models.py"
        return doc

    def top(self):
        return max(p[1] for _, _, mesh in self.parts for p in mesh.positions)


# --- Items: built about 0.3 m across, standing on y = 0 ----------------------------------------

def item_dandelion(rgba):
    m = Model(("Stem", [0.3, 0.55, 0.2, 1.0]), ("Flower", rgba))
    for i, (x, z, h) in enumerate(((0, 0, 0.26), (0.07, 0.04, 0.2), (-0.06, 0.05, 0.17))):
        stick(m["Stem"], (x * 0.3, 0, z * 0.3), (x, h, z), 0.008)
        ball(m["Flower"], (x, h, z), (0.045, 0.03, 0.045) if i else (0.06, 0.04, 0.06))
    for a in range(5):
        t = a * 2 * math.pi / 5
        ball(m["Stem"], (0.07 * math.cos(t), 0.01, 0.07 * math.sin(t)), (0.06, 0.01, 0.02))
    return m


def item_rock(rgba):
    m = Model(("Stone", rgba), ("Lichen", [0.55, 0.65, 0.35, 1.0]))
    ball(m["Stone"], (0, 0.06, 0), (0.16, 0.1, 0.13))
    ball(m["Stone"], (0.13, 0.04, -0.06), (0.07, 0.05, 0.07))
    ball(m["Lichen"], (-0.04, 0.14, 0.02), (0.06, 0.025, 0.05))
    return m


def item_burrow(rgba):
    m = Model(("Earth", rgba), ("Hole", [0.12, 0.08, 0.05, 1.0]))
    ball(m["Earth"], (0, 0, 0.03), (0.2, 0.12, 0.16))
    ball(m["Hole"], (0, 0.04, -0.12), (0.08, 0.06, 0.03))
    return m


def item_moss(rgba):
    m = Model(("Moss", rgba), ("Tips", shade(rgba, 1.35)))
    for i in range(6):
        t = i * 2.399963
        r = 0.04 + 0.025 * i
        ball(m["Moss"], (r * math.cos(t), 0.01, r * math.sin(t)), (0.08, 0.035, 0.07))
        ball(m["Tips"], (r * math.cos(t), 0.04, r * math.sin(t)), (0.02, 0.02, 0.02))
    return m


def item_ivy(rgba):
    m = Model(("Vine", [0.3, 0.22, 0.12, 1.0]), ("Leaves", rgba))
    for x in (-0.08, 0.06):
        stick(m["Vine"], (x, 0, 0), (x + 0.04, 0.45, -0.02), 0.01, 0.006)
        for j in range(6):
            y = 0.05 + 0.07 * j
            side = 0.035 if j % 2 else -0.035
            ball(m["Leaves"], (x + y * 0.09 + side, y, -0.03), (0.035, 0.03, 0.012))
    return m


def item_mushroom(rgba):
    m = Model(("Stalk", [0.93, 0.9, 0.82, 1.0]), ("Cap", rgba), ("Spots", [1.0, 1.0, 1.0, 1.0]))
    for x, z, s in ((0, 0, 1.0), (0.1, 0.06, 0.6)):
        cylinder(m["Stalk"], (x, 0, z), (0, 1, 0), 0.14 * s, 0.03 * s, 0.025 * s, 8)
        ball(m["Cap"], (x, 0.15 * s, z), (0.1 * s, 0.06 * s, 0.1 * s))
        for k in range(4):
            t = k * math.pi / 2 + 0.4
            ball(m["Spots"], (x + 0.06 * s * math.cos(t), 0.19 * s, z + 0.06 * s * math.sin(t)),
                 (0.015 * s, 0.01 * s, 0.015 * s))
    return m


def item_knothole(rgba):
    m = Model(("Rim", rgba), ("Hole", [0.1, 0.06, 0.03, 1.0]))
    for i in range(10):
        t = i * 2 * math.pi / 10
        ball(m["Rim"], (0.09 * math.cos(t), 0.12 + 0.12 * math.sin(t), -0.02), (0.04, 0.04, 0.03))
    ball(m["Hole"], (0, 0.12, -0.03), (0.08, 0.1, 0.02))
    return m


def item_heapofleaves(rgba):
    m = Model(("Leaves", rgba), ("Dry", shade(rgba, 0.7)))
    for i in range(9):
        t = i * 2.399963
        r = 0.025 * i
        part = "Leaves" if i % 2 else "Dry"
        ball(m[part], (r * math.cos(t), 0.1 - 0.008 * i, r * math.sin(t)), (0.08, 0.03, 0.06))
    return m


def item_sturdynest(rgba):
    m = Model(("Twigs", rgba), ("Eggs", [0.72, 0.86, 0.9, 1.0]))
    for i in range(12):
        t = i * 2 * math.pi / 12
        ball(m["Twigs"], (0.12 * math.cos(t), 0.05, 0.12 * math.sin(t)), (0.05, 0.035, 0.05))
    ball(m["Twigs"], (0, 0.02, 0), (0.12, 0.025, 0.12))
    for x, z in ((-0.03, 0.01), (0.035, -0.01), (0.0, 0.04)):
        ball(m["Eggs"], (x, 0.06, z), (0.025, 0.033, 0.025))
    return m


def item_beehive(rgba):
    m = Model(("Hive", rgba), ("Entrance", [0.2, 0.13, 0.05, 1.0]))
    for i, r in enumerate((0.11, 0.12, 0.11, 0.09, 0.06)):
        ball(m["Hive"], (0, 0.04 + 0.055 * i, 0), (r, 0.035, r))
    ball(m["Entrance"], (0, 0.05, -0.1), (0.03, 0.02, 0.02))
    stick(m["Entrance"], (0, 0.3, 0), (0, 0.38, 0), 0.008)  # the branch it hangs from
    return m


ITEM_MODELS = {
    "Dandelion": item_dandelion, "Rock": item_rock, "Burrow": item_burrow, "Moss": item_moss,
    "Ivy": item_ivy, "Mushroom": item_mushroom, "Knothole": item_knothole,
    "HeapOfLeaves": item_heapofleaves, "SturdyNest": item_sturdynest, "BeeHive": item_beehive,
}

# --- Animals: built about one unit long, head toward -z (the camera), then scaled by size ------


def insect_wings(m, rgba, count=2, span=0.55):
    m.parts.append(("Wings", rgba, Mesh()))
    for side in (-1, 1):
        for k in range(count):
            ball(m["Wings"], (side * span * 0.55, 0.35 - 0.12 * k, 0.05 + 0.25 * k),
                 (span * 0.5, 0.02, 0.25 - 0.05 * k))


def animal_butterfly(rgba):
    m = Model(("Body", [0.2, 0.15, 0.1, 1.0]))
    ball(m["Body"], (0, 0.3, 0), (0.06, 0.06, 0.35))
    insect_wings(m, rgba, 2, 0.7)
    return m


def animal_caterpillar(rgba):
    m = Model(("Body", rgba), ("Head", shade(rgba, 0.6)))
    for i in range(5):
        ball(m["Body"], (0.04 * math.sin(i), 0.12, 0.15 + 0.18 * i), (0.12, 0.12, 0.12))
    ball(m["Head"], (0, 0.16, -0.05), (0.13, 0.13, 0.13))
    return m


def animal_beetle(rgba):
    m = Model(("Shell", rgba), ("Head", [0.12, 0.12, 0.12, 1.0]))
    ball(m["Shell"], (0, 0.2, 0.1), (0.3, 0.18, 0.4))
    ball(m["Head"], (0, 0.15, -0.32), (0.15, 0.1, 0.12))
    for side in (-1, 1):
        for z in (-0.15, 0.1, 0.35):
            stick(m["Head"], (side * 0.2, 0.12, z), (side * 0.42, 0.0, z + 0.05), 0.025)
    return m


def animal_bee(rgba):
    m = Model(("Body", rgba), ("Stripes", [0.1, 0.08, 0.05, 1.0]))
    ball(m["Body"], (0, 0.35, 0.1), (0.22, 0.22, 0.35))
    for z in (0.05, 0.25):
        ball(m["Stripes"], (0, 0.35, z), (0.225, 0.225, 0.05))
    ball(m["Stripes"], (0, 0.38, -0.3), (0.16, 0.16, 0.15))
    insect_wings(m, [0.92, 0.95, 1.0, 1.0], 1, 0.45)
    return m


def animal_snail(rgba):
    m = Model(("Shell", rgba), ("Body", [0.85, 0.78, 0.6, 1.0]))
    ball(m["Shell"], (0, 0.35, 0.12), (0.15, 0.3, 0.3))
    ball(m["Body"], (0, 0.06, 0), (0.12, 0.07, 0.5))
    for side in (-1, 1):
        stick(m["Body"], (side * 0.03, 0.08, -0.4), (side * 0.08, 0.28, -0.48), 0.015)
    return m


def bird(rgba, head, beak_length=0.25, upright=False):
    m = Model(("Body", rgba), ("Head", head), ("Beak", [0.95, 0.7, 0.2, 1.0]))
    if upright:
        ball(m["Body"], (0, 0.45, 0), (0.32, 0.45, 0.3))
        ball(m["Head"], (0, 0.9, -0.02), (0.3, 0.25, 0.27))
        for side in (-1, 1):
            ball(m["Beak"], (side * 0.12, 0.95, -0.25), (0.08, 0.08, 0.03))  # the eyes
            stick(m["Head"], (side * 0.15, 1.05, 0), (side * 0.22, 1.22, 0.02), 0.05, 0.01)
        stick(m["Beak"], (0, 0.88, -0.26), (0, 0.8, -0.3), 0.04, 0.005)
        return m
    ball(m["Body"], (0, 0.35, 0.1), (0.25, 0.25, 0.4))
    ball(m["Head"], (0, 0.55, -0.3), (0.18, 0.18, 0.18))
    stick(m["Beak"], (0, 0.55, -0.45), (0, 0.53, -0.45 - beak_length), 0.05, 0.005)
    stick(m["Body"], (0, 0.38, 0.4), (0, 0.5, 0.8), 0.09, 0.02)  # the tail
    for side in (-1, 1):
        stick(m["Beak"], (side * 0.08, 0.15, 0.05), (side * 0.1, 0.0, 0.0), 0.02)
    return m


def animal_smallbird(rgba):
    return bird(rgba, shade(rgba, 0.7), 0.15)


def animal_woodpecker(rgba):
    m = bird([0.15, 0.15, 0.15, 1.0], rgba, 0.35)
    ball(m["Body"], (0, 0.38, -0.08), (0.2, 0.15, 0.2))
    return m


def animal_owl(rgba):
    return bird(shade(rgba, 0.75), rgba, upright=True)


def quadruped(rgba, accent, body=(0.3, 0.28, 0.5), leg=0.3, neck=0.0, head=0.2):
    """A four-legged animal: body, legs, head (at -z) and what the caller adds."""
    m = Model(("Body", rgba), ("Accent", accent))
    bx, by, bz = body
    top = leg + by * 0.8
    ball(m["Body"], (0, top, 0), body)
    for side in (-1, 1):
        for z in (-bz * 0.6, bz * 0.6):
            stick(m["Body"], (side * bx * 0.5, top - by * 0.5, z), (side * bx * 0.5, 0, z),
                  max(0.04, bx * 0.18), max(0.03, bx * 0.12))
    hy, hz = top + by * 0.5 + neck, -bz - head * 0.3
    if neck:
        stick(m["Body"], (0, top, -bz * 0.7), (0, hy, hz), bx * 0.3, bx * 0.22)
    ball(m["Body"], (0, hy, hz), (head, head * 0.9, head * 1.1))
    ball(m["Accent"], (0, hy - head * 0.2, hz - head * 0.95), (head * 0.35, head * 0.3, head * 0.3))
    return m, (hy, hz)


def animal_squirrel(rgba):
    m, (hy, hz) = quadruped(rgba, [0.95, 0.9, 0.8, 1.0], (0.2, 0.22, 0.32), 0.1, head=0.17)
    ball(m["Body"], (0, 0.5, 0.45), (0.14, 0.35, 0.15))  # the bushy tail
    for side in (-1, 1):
        stick(m["Body"], (side * 0.08, hy + 0.12, hz), (side * 0.1, hy + 0.25, hz), 0.04, 0.01)
    return m


def animal_bunny(rgba):
    m, (hy, hz) = quadruped(rgba, [1.0, 0.75, 0.8, 1.0], (0.26, 0.25, 0.35), 0.08, head=0.19)
    for side in (-1, 1):
        ball(m["Body"], (side * 0.07, hy + 0.3, hz + 0.05), (0.05, 0.22, 0.03))
    ball(m["Accent"], (0, 0.35, 0.4), (0.09, 0.09, 0.09))  # the tail
    return m


def animal_deer(rgba):
    m, (hy, hz) = quadruped(rgba, [0.95, 0.92, 0.85, 1.0], (0.22, 0.22, 0.45), 0.45, 0.35, 0.14)
    for side in (-1, 1):
        stick(m["Accent"], (side * 0.05, hy + 0.1, hz), (side * 0.18, hy + 0.4, hz + 0.05), 0.02)
        stick(m["Accent"], (side * 0.12, hy + 0.25, hz + 0.02), (side * 0.05, hy + 0.45, hz), 0.015)
    return m


def animal_fox(rgba):
    m, (hy, hz) = quadruped(rgba, [1.0, 1.0, 1.0, 1.0], (0.2, 0.2, 0.42), 0.22, head=0.16)
    for side in (-1, 1):
        stick(m["Body"], (side * 0.08, hy + 0.08, hz), (side * 0.1, hy + 0.25, hz), 0.06, 0.005)
    stick(m["Body"], (0, 0.45, 0.38), (0, 0.35, 0.85), 0.09, 0.07)
    ball(m["Accent"], (0, 0.34, 0.9), (0.08, 0.08, 0.08))  # the tail's white tip
    return m


def animal_hedgehog(rgba):
    m = Model(("Spines", rgba), ("Face", [0.85, 0.72, 0.55, 1.0]))
    ball(m["Spines"], (0, 0.22, 0.08), (0.32, 0.24, 0.4))
    for i in range(14):
        t, rise = i * 2.399963, 0.3 + 0.5 * (i % 3) / 2
        d = (math.cos(t) * (1 - rise), rise + 0.2, math.sin(t) * (1 - rise) * 0.8 + 0.2)
        base = (d[0] * 0.25, 0.22 + d[1] * 0.15, 0.08 + d[2] * 0.25)
        stick(m["Spines"], base, tuple(base[k] + d[k] * 0.18 for k in range(3)), 0.04, 0.003)
    ball(m["Face"], (0, 0.16, -0.32), (0.14, 0.12, 0.16))
    ball(m["Spines"], (0, 0.15, -0.48), (0.03, 0.03, 0.03))  # the nose
    return m


def animal_bear(rgba):
    m, (hy, hz) = quadruped(rgba, [0.35, 0.25, 0.15, 1.0], (0.35, 0.3, 0.5), 0.25, head=0.22)
    for side in (-1, 1):
        ball(m["Body"], (side * 0.16, hy + 0.18, hz + 0.05), (0.07, 0.07, 0.04))
    return m


ANIMAL_MODELS = {
    "Butterfly": animal_butterfly, "Caterpillar": animal_caterpillar, "Beetle": animal_beetle,
    "Bee": animal_bee, "Snail": animal_snail, "SmallBird": animal_smallbird,
    "Woodpecker": animal_woodpecker, "Owl": animal_owl, "Squirrel": animal_squirrel,
    "Bunny": animal_bunny, "Deer": animal_deer, "Fox": animal_fox,
    "Hedgehog": animal_hedgehog, "Bear": animal_bear,
}
FLIERS = {"Butterfly", "Bee", "SmallBird", "Woodpecker", "Owl"}


def clean_name(name):
    return name.split("_V")[0]


# --- Anchors, animators, archetypes -----------------------------------------------------------

def look_rotation(eye, target):
    """Euler degrees (pitch down positive, then yaw) turning the forward axis +z toward target."""
    d = [target[k] - eye[k] for k in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    return [round(pitch, 2), round(yaw, 2), 0]


def item_anchors(model):
    """Per animal size: where a visitor stands and the close-up camera's place looking at it."""
    top = round(model.top(), 3)
    spots = {"Micro": [0.0, top, -0.02], "Bird": [0.03, top + 0.01, 0.03],
             "Small": [0.2, 0.0, -0.12], "Medium": [-0.28, 0.0, -0.18],
             "Large": [0.42, 0.0, -0.3]}
    nodes = []
    for size in SIZES:
        spot = spots[size]
        reach = SIZE_LENGTH[size]
        target = [spot[0], spot[1] + reach * 0.4, spot[2]]
        eye = [round(spot[0] + reach * 1.2, 3), round(spot[1] + reach * 1.6, 3),
               round(spot[2] - reach * 4.0, 3)]
        nodes.append({"name": "Animal_" + size, "transform": {"position": spot}})
        nodes.append({"name": "Camera_" + size,
                      "transform": {"position": eye, "rotation": look_rotation(eye, target)}})
    return nodes


def item_controller_fields(root):
    """The anchor lists of the item's controller, one entry per animal size, for
    `item_components` to hand to it."""
    def anchors(kind):
        return [{"animalSize": size, "transform": {"$ref": "%s/Anchors/%s_%s" % (root, kind, size)}}
                for size in SIZES]
    return {"animalTransforms": anchors("Animal"), "cameraTransforms": anchors("Camera")}


def animal_controller_fields(root):
    """What the visiting animal's controller reads from the archetype."""
    return {"animator": {"$ref": root, "component": "Engine.Animator"},
            "leaveTriggerName": LEAVE_TRIGGER,
            "upgradeEffect": {"$ref": root + "/UpgradeEffect"}}


def item_components(row, root):
    """The components on an item archetype's root: its animator and the game's item
    controller."""
    return [{"class": "Engine.Animator", "fields": {"m_Controller": ITEM_ANIMATOR}},
            {"class": "Orlin.GameLogic.Items.ItemController",
             "fields": item_controller_fields(root)}]


def animal_components(row, root):
    """The components on an animal archetype's root: its animator and the game's animal
    controller, which runs the visit."""
    return [{"class": "Engine.Animator",
             "fields": {"m_Controller": "Animators/Animals/" + row["Name"]}},
            {"class": "Orlin.GameLogic.Animals.AnimalController",
             "fields": animal_controller_fields(root)}]


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [[t, v, 0, 0] for t, v in keys]}


def animal_controller(row):
    """Idle in place; on the leave trigger the model flies up and away or walks off sideways."""
    length = SIZE_LENGTH[SIZES[row["Size"]]]
    if clean_name(row["Name"]) in FLIERS:
        idle = [curve("Model", "localPosition.y", [(0, 0), (0.5, length * 0.15), (1, 0)])]
        out = [curve("Model", "localPosition.y", [(0, 0), (2, length * 12)]),
               curve("Model", "localPosition.z", [(0, 0), (2, length * 10)])]
    else:
        idle = [curve("Model", "localScale.y", [(0, 1), (1, 1.04), (2, 1)])]
        out = [curve("Model", "localEulerAngles.y", [(0, 0), (0.4, -90), (2.5, -90)]),
               curve("Model", "localPosition.x", [(0, 0), (0.4, 0), (2.5, length * 8)])]
    clips = [{"name": "idle", "loop": True, "curves": idle},
             {"name": "move_out", "loop": False, "curves": out}]
    return {"parameters": [{"name": LEAVE_TRIGGER, "type": "Trigger"}], "clips": clips,
            "layers": [{"name": "Base", "defaultState": "idle", "states": [
                {"name": "idle", "clip": "idle", "transitions": [
                    {"to": "move_out", "duration": 0.15,
                     "conditions": [{"parameter": LEAVE_TRIGGER, "mode": "If"}]}]},
                {"name": "move_out", "clip": "move_out"}]}]}


def item_controller():
    """Still; a short bounce of the model on the upgrade trigger."""
    bounce = [curve("Model", "localScale." + axis, [(0, 1), (0.15, s), (0.35, 0.95), (0.5, 1)])
              for axis, s in (("x", 1.15), ("y", 1.25), ("z", 1.15))]
    return {"parameters": [{"name": UPGRADE_TRIGGER, "type": "Trigger"}],
            "clips": [{"name": "upgrade", "loop": False, "curves": bounce}],
            "layers": [{"name": "Base", "defaultState": "idle", "states": [
                {"name": "idle", "transitions": [
                    {"to": "upgrade", "conditions": [{"parameter": UPGRADE_TRIGGER, "mode": "If"}]}]},
                {"name": "upgrade", "clip": "upgrade", "transitions": [
                    {"to": "idle", "hasExitTime": True, "exitTime": 1}]}]}]}


def item_archetype(row, model, path):
    root = row["Name"]
    return {"nodes": [{"name": root, "components": item_components(row, root), "children": [
        {"name": "Model", "children": tm.model_nodes(path, model.names())},
        {"name": "Anchors", "children": item_anchors(model)}]}]}


def animal_archetype(row, model, path):
    root = row["Name"]
    return {"nodes": [{"name": root, "components": animal_components(row, root), "children": [
        {"name": "Model", "children": tm.model_nodes(path, model.names())},
        {"name": "UpgradeEffect", "active": False}]}]}


# --- The mole: it lives in a molehill at the tree's foot and pops out of it ------------------

MOLE_ANIMATOR = "Animators/Mole"
MOLE_MODEL = "Models/Mole/Mole.gltf"
MOLE_MOUND_MODEL = "Models/Mole/Molehill.gltf"
MOLE_TRIGGERS = ("moleAppear", "moleDisappear", "moleDirectAppear")
MOLE_HIDDEN_Y = -0.3  # the model's height while it is in the ground


def mole_model():
    """About 0.25 m high, facing -z (toward the camera's side of the tree)."""
    m = Model(("Body", colour("#5b4a42")), ("Snout", colour("#e89aa6")),
              ("Paws", colour("#f0c9b5")), ("Eyes", colour("#1d1a19")))
    ball(m["Body"], (0, 0.1, 0), (0.1, 0.13, 0.09))
    ball(m["Body"], (0, 0.2, -0.03), (0.075, 0.07, 0.075))
    ball(m["Snout"], (0, 0.19, -0.11), (0.03, 0.025, 0.04))
    for side in (-1, 1):
        ball(m["Paws"], (side * 0.085, 0.08, -0.07), (0.05, 0.018, 0.035))
        ball(m["Eyes"], (side * 0.032, 0.235, -0.085), (0.009, 0.009, 0.009))
    return m


def molehill_model():
    m = Model(("Earth", colour("#7a5a3a")), ("Crumbs", colour("#5e4630")))
    ball(m["Earth"], (0, 0, 0), (0.17, 0.05, 0.17))
    for angle in range(0, 360, 72):
        a = math.radians(angle)
        ball(m["Crumbs"], (round(0.16 * math.cos(a), 3), 0.01, round(0.16 * math.sin(a), 3)),
             (0.03, 0.02, 0.03))
    return m


def mole_controller():
    """In the ground by default; each trigger leads from any state to its own state: "moleAppear"
    rises out of the molehill, "moleDirectAppear" stands up at once, "moleDisappear" ducks back
    in. A state holds its clip's last pose."""
    def height(keys):
        return [curve("Model", "localPosition.y", keys)]
    clips = [{"name": "hidden", "loop": False,
              "curves": height([(0, MOLE_HIDDEN_Y), (0.1, MOLE_HIDDEN_Y)])},
             {"name": "appear", "loop": False,
              "curves": height([(0, MOLE_HIDDEN_Y), (0.6, 0.03), (0.8, 0)])},
             {"name": "direct_appear", "loop": False, "curves": height([(0, 0), (0.1, 0)])},
             {"name": "disappear", "loop": False,
              "curves": height([(0, 0), (0.15, 0.03), (0.5, MOLE_HIDDEN_Y)])}]
    clip_of = {"moleAppear": "appear", "moleDirectAppear": "direct_appear",
               "moleDisappear": "disappear"}
    states = [{"name": "hidden", "clip": "hidden"}] + [
        {"name": trigger, "clip": clip_of[trigger]} for trigger in MOLE_TRIGGERS]
    return {"parameters": [{"name": t, "type": "Trigger"} for t in MOLE_TRIGGERS], "clips": clips,
            "layers": [{"name": "Base", "defaultState": "hidden", "states": states, "anyState": [
                {"to": t, "duration": 0, "conditions": [{"parameter": t, "mode": "If"}]}
                for t in MOLE_TRIGGERS]}]}


def mole_archetype(model, mound):
    """The template "MoleArchetype": the animator and the mole's controller on the root, the
    molehill, the animated model with the collider the taps hit (in the ground with it while
    hidden), and where the close-up camera stands."""
    root = "Mole"
    # Back and above: the mole stands in the upper half, above the reward choice.
    eye = [0.0, 0.62, -1.6]
    return {"nodes": [{"name": root, "components": [
        {"class": "Engine.Animator", "fields": {"m_Controller": MOLE_ANIMATOR}},
        {"class": "Orlin.GameLogic.MoleController", "fields": {
            "moleAnimator": {"$ref": root, "component": "Engine.Animator"},
            "closeupCameraTransform": {"$ref": root + "/CloseUpCamera"}}}],
        "children": [
            {"name": "Molehill", "children": tm.model_nodes(MOLE_MOUND_MODEL, mound.names())},
            {"name": "Model", "transform": {"position": [0, MOLE_HIDDEN_Y, 0]},
             "components": [{"class": "Engine.BoxCollider",
                             "fields": {"m_Center": [0, 0.13, 0], "m_Size": [0.3, 0.3, 0.3]}}],
             "children": tm.model_nodes(MOLE_MODEL, model.names())},
            {"name": "CloseUpCamera",
             "transform": {"position": eye, "rotation": look_rotation(eye, [0, -0.25, 0])}}]}]}


def write_mole():
    model, mound = mole_model(), molehill_model()
    tm.write_json("Resources/" + MOLE_MODEL, model.gltf())
    tm.write_json("Resources/" + MOLE_MOUND_MODEL, mound.gltf())
    tm.write_json("Resources/" + MOLE_ANIMATOR + ".controller.json", mole_controller(), 1)
    archetype = mole_archetype(model, mound)
    tm.write_json("Resources/MoleArchetype.archetype.json", archetype, 1)
    return archetype


def item_bundle(row):
    return ITEM_TYPES[row["Type"]].lower() + "items"


def animal_bundle(row):
    return clean_name(row["Name"]).lower() + "animalarchetypes"


def rows(table):
    with open(os.path.join(TABLES, table + "_v1.json"), encoding="utf-8") as f:
        return json.load(f)


def build():
    """Writes every model, animator and archetype; returns {bundle: {name: archetype}}."""
    bundles = {}
    tm.write_json(ITEM_ANIMATOR.replace("Animators", "Resources/Animators") + ".controller.json",
                  item_controller(), 1)
    for row in rows("Items"):
        model = ITEM_MODELS[row["Name"]](colour(row["BackgroundColor"]))
        path = "Models/Items/%s.gltf" % row["Name"]
        tm.write_json("Resources/" + path, model.gltf())
        bundles.setdefault(item_bundle(row), {})[row["Name"]] = item_archetype(row, model, path)
    for row in rows("Animals"):
        size = SIZES[row["Size"]]
        model = ANIMAL_MODELS[clean_name(row["Name"])](colour(row["BackgroundColor"]))
        model.scaled(SIZE_LENGTH[size])
        path = "Models/Animals/%s.gltf" % row["Name"]
        tm.write_json("Resources/" + path, model.gltf())
        tm.write_json("Resources/Animators/Animals/%s.controller.json" % row["Name"],
                      animal_controller(row), 1)
        bundles.setdefault(animal_bundle(row), {})[row["Name"]] = animal_archetype(row, model, path)
    write_mole()
    for bundle, archetypes in bundles.items():
        folder = "StreamingAssets/AssetBundles/%s/" % bundle
        for name, archetype in archetypes.items():
            tm.write_json(folder + name + ".json", archetype, 1)
        tm.write_json(folder + "manifest.json", {"assets": {
            name: {"kind": "archetype", "file": name + ".json"} for name in sorted(archetypes)}}, 1)
    return bundles


SHOWCASE = [("grounditems", "Dandelion"), ("grounditems", "Mushroom"), ("rootitems", "Burrow"),
            ("treetopitems", "BeeHive"), ("treetopitems", "SturdyNest"),
            ("butterflyanimalarchetypes", "Butterfly_V1"), ("foxanimalarchetypes", "Fox_V1"),
            ("bearanimalarchetypes", "Bear_V1"), ("owlanimalarchetypes", "Owl_V1"),
            ("bunnyanimalarchetypes", "Bunny_V1"), ("hedgehoganimalarchetypes", "Hedgehog_V1"),
            ("woodpeckeranimalarchetypes", "Woodpecker_V1")]


def rebase_refs(value, parent):
    """Scene references inside an archetype start at its root; placed under `parent` they start
    at the scene root, so each is prefixed with the parent's path."""
    if isinstance(value, dict):
        if isinstance(value.get("$ref"), str):
            value["$ref"] = parent + "/" + value["$ref"]
        for child in value.values():
            rebase_refs(child, parent)
    elif isinstance(value, list):
        for child in value:
            rebase_refs(child, parent)


def write_showcase(folder, bundles):
    """A copy of the content whose only scene shows some items (back row) and animals."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(CONTENT, folder)
    with open(os.path.join(folder, "scenes", "Game.json"), encoding="utf-8") as f:
        game = json.load(f)
    keep = [n for n in game["nodes"] if n["name"] in ("WorldCamera", "Sun", "Sky", "Ground")]
    camera = keep[0]
    camera["transform"] = {"position": [0, 0.5, -1.75], "rotation": [13, 0, 0]}
    camera["components"] = [c for c in camera["components"] if c["class"] == "Camera"]
    items = [s for s in SHOWCASE if s[0].endswith("items")]
    animals = [s for s in SHOWCASE if not s[0].endswith("items")]
    shown = []
    for row, z, gap, turn in ((items, 0.45, 0.45, 0), (animals, -0.4, 0.32, -35)):
        for i, (bundle, name) in enumerate(row):
            node = json.loads(json.dumps(bundles[bundle][name]["nodes"][0]))
            rebase_refs(node, "Showcase")
            node["transform"] = {"position": [round((i - (len(row) - 1) / 2) * gap, 3), 0, z],
                                 "rotation": [0, turn, 0]}
            shown.append(node)
    game["nodes"] = keep + [{"name": "Showcase", "children": shown}]
    with open(os.path.join(folder, "scenes", "Game.json"), "w", encoding="utf-8") as f:
        json.dump(game, f, indent=1)
    with open(os.path.join(folder, "scenes", "build.json"), "w", encoding="utf-8") as f:
        json.dump({"scenes": ["Game"]}, f)


def main(argv):
    bundles = build()
    if len(argv) == 3 and argv[1] == "--showcase":
        write_showcase(argv[2], bundles)
    elif len(argv) != 1:
        sys.exit("usage: make_world_models.py [--showcase DIR]")


if __name__ == "__main__":
    main(sys.argv)
