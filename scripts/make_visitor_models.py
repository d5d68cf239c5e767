#!/usr/bin/env python3
"""Writes the tree's visitors that are not animals: the firefly and the mythical creatures.

The firefly: the model Resources/Models/Fireflies/Firefly.gltf (one glowing body per look) and
the template Resources/FireflyArchetype.archetype.json: the firefly's controller with a look
per tree level (`FIREFLY_LOOKS`: a pale green glow from the start, a brighter one from level 8,
a golden one with a halo from level 14), the sphere a tap hits, and a slow hover.

The mythical creatures: for every row of content/backend/JSON/Mythicals_v1.json the model
Resources/Models/Mythicals/<Name>.gltf and the template <Name>.json in the bundle the art
look-up asks for (StreamingAssets/AssetBundles/<lower-case name without variant>
mythicalarchetypes): the creature's controller, the box a tap hits and the close-up camera's
place in front of it. A new row needs its drawing in `MYTHICAL_MODELS`.

`python3 scripts/make_visitor_models.py` rewrites them (the outputs are committed).
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tree_models as tm  # noqa: E402
import make_world_models as wm  # noqa: E402
from make_world_models import ball, colour, look_rotation, quadruped, shade, stick  # noqa: E402

FIREFLY_MODEL = "Models/Fireflies/Firefly.gltf"
FIREFLY_ANIMATION = "Animations/FireflyHover"
# (look, first tree level, glow colour, glow radius in metres)
FIREFLY_LOOKS = [("Glow", 0, "#d8ff7a", 0.075), ("Bright", 8, "#fff07a", 0.095),
                 ("Golden", 14, "#ffc94a", 0.115)]


class GlowModel(wm.Model):
    """A model whose parts named in `unlit` are drawn without light (they glow)."""

    def __init__(self, *parts, unlit=()):
        super().__init__(*parts)
        self.unlit = set(unlit)

    def gltf(self):
        doc = super().gltf()
        for index, (name, _, _) in enumerate(self.parts):
            if name in self.unlit:
                doc["materials"][index].setdefault("extensions", {})["KHR_materials_unlit"] = {}
        doc.setdefault("extensionsUsed", [])
        if self.unlit and "KHR_materials_unlit" not in doc["extensionsUsed"]:
            doc["extensionsUsed"].append("KHR_materials_unlit")
        doc["asset"]["generator"] = "scripts/make_visitor_models.py"
        return doc


def firefly_model():
    """Per look a glowing abdomen, and the dark body with its wings shared by all: about 15 cm,
    larger than life so that it shows (and takes taps) beside a tree two metres high."""
    parts = [("Body", colour("#3b3328")), ("Wings", [0.92, 0.95, 1.0, 1.0])]
    parts += [(look, colour(rgb)) for look, _, rgb, _ in FIREFLY_LOOKS]
    m = GlowModel(*parts, unlit=[look for look, _, _, _ in FIREFLY_LOOKS] + ["Wings"])
    ball(m["Body"], (0, 0.03, -0.045), (0.027, 0.024, 0.045))
    ball(m["Body"], (0, 0.037, -0.1), (0.021, 0.02, 0.02))
    for side in (-1, 1):
        ball(m["Wings"], (side * 0.045, 0.06, -0.045), (0.045, 0.006, 0.021))
    for look, _, _, radius in FIREFLY_LOOKS:
        ball(m[look], (0, 0.015, 0.02), (radius * 0.6, radius * 0.55, radius))
    return m


def part_node(name, index, model_path):
    return {"name": name, "components": [
        {"class": "MeshFilter", "fields": {"sharedMesh": "%s#Mesh%d" % (model_path, index)}},
        {"class": "MeshRenderer", "fields": {
            "sharedMaterial": "%s#Material%d" % (model_path, index)}}]}


def hover_clip():
    """The model rises and sinks 4 cm and sways a little, over and over (2.4 s)."""
    def keys(values):
        times = (0, 0.6, 1.2, 1.8, 2.4)
        return [[t, v, 0, 0] for t, v in zip(times, values)]
    return {"name": "FireflyHover", "length": 2.4, "loop": True, "curves": [
        {"path": "Model", "property": "localPosition.y", "keys": keys((0, 0.04, 0, -0.04, 0))},
        {"path": "Model", "property": "localPosition.x", "keys": keys((0, 0.02, 0, -0.02, 0))}]}


def firefly_archetype(model):
    root = "Firefly"
    names = model.names()
    looks = []
    for look, level, _, _ in FIREFLY_LOOKS:
        looks.append({"treeLevel": level,
                      "visualizationObjects": [{"$ref": "%s/Model/%s" % (root, look)}]})
    # The golden look also lights the halo around it.
    looks[-1]["visualizationObjects"].append({"$ref": root + "/Model/Halo"})
    shared = [part_node(name, names.index(name), FIREFLY_MODEL) for name in ("Body", "Wings")]
    glows = [part_node(look, names.index(look), FIREFLY_MODEL) for look, _, _, _ in FIREFLY_LOOKS]
    halo = {"name": "Halo", "components": [{"class": "Engine.ParticleSystem", "fields": {
        "duration": 1, "loop": True, "playOnAwake": True, "startLifetime": 1.2,
        "rateOverTime": 10, "startSpeed": 0.05, "startSize": 0.03,
        "startColor": [1.0, 0.85, 0.35, 0.8], "shapeAngle": 80, "shapeRadius": 0.06}}]}
    return {"nodes": [{"name": root, "components": [
        {"class": "Orlin.GameLogic.FireflyController", "fields": {
            "visualizationsForTreeLevels": looks}},
        # Larger than the firefly: a tap on a small moving light should not miss.
        {"class": "Engine.SphereCollider", "fields": {"m_Center": [0, 0.02, 0], "m_Radius": 0.18}},
        {"class": "Engine.Animation", "fields": {
            "m_Animation": FIREFLY_ANIMATION, "m_PlayAutomatically": True}}],
        "children": [{"name": "Model", "children": shared + glows + [halo]}]}]}


# --- The mythical creatures: about 0.8 m long before `MYTHICAL_SCALE`, facing -z --------------------------------

def mythical_deer(rgba):
    body, glow = rgba, colour("#e9f6ff")
    m, (hy, hz) = quadruped(body, glow, (0.2, 0.2, 0.4), 0.42, 0.3, 0.13)
    m = GlowModel(("Body", body), ("Accent", glow), unlit=["Accent"])._adopt(m)
    for side in (-1, 1):
        stick(m["Accent"], (side * 0.05, hy + 0.1, hz), (side * 0.2, hy + 0.42, hz + 0.06), 0.02)
        stick(m["Accent"], (side * 0.13, hy + 0.26, hz + 0.03), (side * 0.04, hy + 0.48, hz), 0.015)
        stick(m["Accent"], (side * 0.18, hy + 0.36, hz + 0.05), (side * 0.3, hy + 0.5, hz + 0.1),
              0.012)
    return m


def mythical_unicorn(rgba):
    body, horn = [0.98, 0.97, 1.0, 1.0], colour("#ffd36e")
    m, (hy, hz) = quadruped(body, shade(rgba, 0.95), (0.22, 0.22, 0.42), 0.42, 0.3, 0.14)
    m = GlowModel(("Body", body), ("Accent", shade(rgba, 0.95)), ("Horn", horn),
                  unlit=["Horn"])._adopt(m)
    stick(m["Horn"], (0, hy + 0.1, hz - 0.06), (0, hy + 0.36, hz - 0.16), 0.03, 0.004)
    for i in range(5):  # the mane down the neck
        ball(m["Accent"], (0, hy - 0.05 - i * 0.07, hz + 0.12 + i * 0.06), (0.04, 0.06, 0.05))
    ball(m["Accent"], (0, 0.62, 0.5), (0.06, 0.16, 0.08))  # the tail
    return m


def mythical_bear(rgba):
    body, glow = rgba, colour("#f4f0ff")
    m, (hy, hz) = quadruped(body, glow, (0.34, 0.3, 0.48), 0.24, head=0.21)
    m = GlowModel(("Body", body), ("Accent", glow), ("Stars", colour("#fff6b0")),
                  unlit=["Stars"])._adopt(m)
    for side in (-1, 1):
        ball(m["Body"], (side * 0.15, hy + 0.17, hz + 0.05), (0.07, 0.07, 0.04))
    # Stars floating over its back.
    for x, y, z in ((0.14, 1.0, -0.1), (-0.12, 1.08, 0.14), (0.03, 0.96, 0.34), (-0.2, 0.92, -0.22)):
        ball(m["Stars"], (x, y, z), (0.05, 0.05, 0.05))
    return m


def _adopt(self, other):
    """Takes the meshes of `other`'s parts of the same names."""
    for name, _, mesh in other.parts:
        for i, (own, rgba, _) in enumerate(self.parts):
            if own == name:
                self.parts[i] = (own, rgba, mesh)
    return self


GlowModel._adopt = _adopt

MYTHICAL_MODELS = {"MysticalDeer": mythical_deer, "Unicorn": mythical_unicorn,
                   "MysticalBear": mythical_bear}
MYTHICAL_SCALE = 0.5


def mythical_archetype(row, model, path):
    root = row["Name"]
    model.scaled(MYTHICAL_SCALE)
    # In front and a little above, turned toward the head.
    top = model.top()
    eye = [0.7, round(top * 1.3, 3), -1.9]
    return {"nodes": [{"name": root, "components": [
        {"class": "Orlin.GameLogic.MythicalController", "fields": {
            "closeupCameraTransform": {"$ref": root + "/CloseUpCamera"}}},
        {"class": "Engine.BoxCollider", "fields": {
            "m_Center": [0, round(top / 2, 3), 0], "m_Size": [0.5, round(top, 3), 0.9]}}],
        "children": [
            {"name": "Model", "children": tm.model_nodes(path, model.names())},
            {"name": "CloseUpCamera", "transform": {
                "position": eye, "rotation": look_rotation(eye, [0, round(top * 0.55, 3), 0])}}]}]}


def mythical_bundle(row):
    return wm.clean_name(row["Name"]).lower() + "mythicalarchetypes"


def main():
    model = firefly_model()
    tm.write_json("Resources/" + FIREFLY_MODEL, model.gltf())
    tm.write_json("Resources/%s.anim.json" % FIREFLY_ANIMATION, hover_clip(), 1)
    tm.write_json("Resources/FireflyArchetype.archetype.json", firefly_archetype(model), 1)
    for row in wm.rows("Mythicals"):
        name = wm.clean_name(row["Name"])
        if name not in MYTHICAL_MODELS:
            sys.exit("make_visitor_models.py: no drawing for the mythical creature " + name)
        creature = MYTHICAL_MODELS[name](colour(row["BackgroundColor"]))
        path = "Models/Mythicals/%s.gltf" % row["Name"]
        archetype = mythical_archetype(row, creature, path)
        tm.write_json("Resources/" + path, creature.gltf())
        folder = "StreamingAssets/AssetBundles/%s/" % mythical_bundle(row)
        tm.write_json(folder + row["Name"] + ".json", archetype, 1)
        tm.write_json(folder + "manifest.json", {"assets": {
            row["Name"]: {"kind": "archetype", "file": row["Name"] + ".json"}}}, 1)


if __name__ == "__main__":
    main()
