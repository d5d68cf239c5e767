#!/usr/bin/env python3
"""Writes the tree's models and archetypes from the tree table of make_content.py.

For every level step: content/Resources/Models/Trees/<Controller>.gltf (glTF 2.0, one buffer
embedded as a data URI; Mesh0 the bark: trunk and branches, Mesh1 the leaves: the crown), growing
with the level, and the archetype <Controller>.json in the tree's bundle of its level band
(StreamingAssets/AssetBundles/oak_<band>) with the tree controller, its anchors (camera base and
look-at, socket places, firefly, mole and mythical points), the watering area and the effects.
Also the world around it (the sky dome, the meadow, the socket bed), and the socket archetype in
every band's bundle.
Run it after changing the tree table; the outputs are committed.
"""

import base64
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_content as mc  # noqa: E402

CONTENT = mc.CONTENT
BARK = [0.42, 0.27, 0.15, 1.0]
LEAVES = [0.24, 0.55, 0.22, 1.0]


def band(level):
    return 1 if level <= 10 else 2 if level <= 20 else 3 if level <= 30 else 4 if level <= 40 else 5


class Mesh:
    """Positions, normals and triangles; with `tint` set on a part (or a colour per vertex) the
    mesh carries vertex colours, which multiply the material's colour."""

    def __init__(self):
        self.positions, self.normals, self.indices, self.colours = [], [], [], []
        self.tint = None

    def add(self, positions, normals, indices, colours=None):
        base = len(self.positions)
        self.positions += positions
        self.normals += normals
        self.indices += [base + i for i in indices]
        if colours is None and self.tint is not None:
            colours = [self.tint] * len(positions)
        if colours is not None:
            self.colours += [tuple(c) for c in colours]


def rotate(v, axis, angle):
    """Rodrigues rotation of v about a unit axis."""
    c, s = math.cos(angle), math.sin(angle)
    x, y, z = axis
    dot = v[0] * x + v[1] * y + v[2] * z
    cross = (y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0])
    return tuple(v[i] * c + cross[i] * s + (x, y, z)[i] * dot * (1 - c) for i in range(3))


def cylinder(mesh, start, direction, length, r0, r1, segments=12):
    """A tapered tube from `start` along the unit `direction`."""
    up = (0.0, 1.0, 0.0)
    axis = (up[1] * direction[2] - up[2] * direction[1], up[2] * direction[0] - up[0] * direction[2],
            up[0] * direction[1] - up[1] * direction[0])
    norm = math.sqrt(sum(a * a for a in axis))
    angle = math.acos(max(-1.0, min(1.0, direction[1])))
    positions, normals, indices = [], [], []
    for ring, radius in ((0, r0), (1, r1)):
        for i in range(segments):
            a = 2 * math.pi * i / segments
            local_n = (math.cos(a), 0.0, math.sin(a))
            local_p = (radius * local_n[0], ring * length, radius * local_n[2])
            if norm > 1e-6:
                local_p = rotate(local_p, tuple(x / norm for x in axis), angle)
                local_n = rotate(local_n, tuple(x / norm for x in axis), angle)
            positions.append(tuple(start[k] + local_p[k] for k in range(3)))
            normals.append(local_n)
    for i in range(segments):
        j = (i + 1) % segments
        indices += [i, segments + i, j, j, segments + i, segments + j]
    mesh.add(positions, normals, indices)


def sphere(mesh, centre, radii, rings=8, segments=14):
    positions, normals, indices = [], [], []
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(segments + 1):
            theta = 2 * math.pi * s / segments
            n = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
            positions.append(tuple(centre[k] + radii[k] * n[k] for k in range(3)))
            normals.append(n)
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            b = a + segments + 1
            indices += [a, a + 1, b, a + 1, b + 1, b]
    mesh.add(positions, normals, indices)


def disc(mesh, radius, height, segments=32):
    positions = [(0.0, height, 0.0)]
    normals = [(0.0, 1.0, 0.0)]
    indices = []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        positions.append((radius * math.cos(a), height, radius * math.sin(a)))
        normals.append((0.0, 1.0, 0.0))
    for i in range(segments):
        indices += [0, 1 + (i + 1) % segments, 1 + i]
    mesh.add(positions, normals, indices)


def tree_shape(level):
    """The tree's measures at a level: trunk height and radius, crown radius."""
    height = 0.5 + 0.11 * level
    radius = 0.05 + 0.011 * level
    crown = 0.3 + 0.06 * level
    return height, radius, crown


def tree_meshes(level):
    bark, leaves = Mesh(), Mesh()
    if level == 0:
        # The planted seed: a mound of earth with a sprout.
        sphere(bark, (0.0, 0.0, 0.0), (0.22, 0.08, 0.22))
        cylinder(bark, (0.0, 0.05, 0.0), (0.0, 1.0, 0.0), 0.12, 0.012, 0.008)
        sphere(leaves, (0.04, 0.17, 0.0), (0.05, 0.02, 0.03))
        return bark, leaves
    height, radius, crown = tree_shape(level)
    cylinder(bark, (0.0, 0.0, 0.0), (0.0, 1.0, 0.0), height, radius, radius * 0.6)
    branches = min(2 + level // 2, 10)
    for i in range(branches):
        around = 2.399963 * i  # the golden angle spreads them evenly
        rise = height * (0.45 + 0.5 * i / max(1, branches - 1))
        d = (math.cos(around) * 0.75, 0.66, math.sin(around) * 0.75)
        n = math.sqrt(sum(x * x for x in d))
        d = tuple(x / n for x in d)
        length = crown * 0.9
        cylinder(bark, (0.0, rise, 0.0), d, length, radius * 0.45, radius * 0.2, 8)
        if level >= 2:
            tip = tuple((0.0, rise, 0.0)[k] + d[k] * length for k in range(3))
            r = crown * (0.3 + 0.02 * min(level, 10))
            sphere(leaves, tip, (r, r * 0.8, r))
    sphere(leaves, (0.0, height + crown * 0.35, 0.0), (crown, crown * 0.8, crown))
    return bark, leaves


def noise(x, z, seed=0):
    """Smooth value noise in 0..1 (hashed lattice, cosine blend): the same on every machine."""
    def lattice(i, j):
        h = (i * 374761393 + j * 668265263 + seed * 2147483647) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return (h & 0xFFFF) / 65535.0
    i, j = math.floor(x), math.floor(z)
    fx, fz = x - i, z - j
    u, v = (1 - math.cos(fx * math.pi)) / 2, (1 - math.cos(fz * math.pi)) / 2
    a, b = lattice(i, j), lattice(i + 1, j)
    c, d = lattice(i, j + 1), lattice(i + 1, j + 1)
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a)))


SOIL = (0.30, 0.20, 0.12, 1.0)
STONE = (0.66, 0.64, 0.58, 1.0)
MARKER = (0.98, 0.90, 0.62, 1.0)


def socket_mesh():
    """A bed to put something in: a mound of dark soil ringed by pebbles, a pale cross on it."""
    mesh = Mesh()
    mesh.tint = SOIL
    sphere(mesh, (0.0, 0.0, 0.0), (0.13, 0.035, 0.13), 6, 18)
    mesh.tint = STONE
    for i in range(9):
        a = 2 * math.pi * i / 9
        r = 0.01 * (i % 3)
        sphere(mesh, (0.15 * math.cos(a), 0.012, 0.15 * math.sin(a)),
               (0.03 + r * 0.3, 0.022, 0.026 + r * 0.2), 3, 7)
    mesh.tint = MARKER
    for along_x in (True, False):
        half = (0.07, 0.006, 0.016) if along_x else (0.016, 0.006, 0.07)
        box(mesh, (0.0, 0.04, 0.0), half)
    return mesh


def box(mesh, centre, half):
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))]
    for n, u, v in faces:
        corners = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            corners.append(tuple(centre[k] + half[k] * (n[k] + su * u[k] + sv * v[k])
                                 for k in range(3)))
        mesh.add(corners, [n] * 4, [0, 1, 2, 0, 2, 3])


GRASS_LIGHT = (0.50, 0.72, 0.33, 1.0)
GRASS_DARK = (0.27, 0.48, 0.20, 1.0)
EARTH = (0.45, 0.36, 0.22, 1.0)


def ground_colour(x, z):
    """The meadow: patches of lighter and darker grass, a worn patch of earth around the tree,
    a darker rim far out."""
    r = math.hypot(x, z)
    patch = 0.65 * noise(x * 0.9, z * 0.9, 1) + 0.35 * noise(x * 3.1, z * 3.1, 2)
    c = mix(GRASS_DARK, GRASS_LIGHT, patch)
    worn = max(0.0, 1.0 - r / 0.9) ** 1.5 * 0.75
    c = mix(c, EARTH, worn)
    return mix(c, GRASS_DARK, min(1.0, max(0.0, (r - 6.0) / 6.0)) * 0.6)


def ground_mesh():
    """A disc of rings, its vertices coloured by the meadow, and tufts of grass scattered on it."""
    mesh = Mesh()
    radii = [0.0] + [0.2 * 1.22 ** i for i in range(24) if 0.2 * 1.22 ** i < 12.0] + [12.0]
    segments = 56
    positions, colours = [(0.0, 0.0, 0.0)], [ground_colour(0, 0)]
    for r in radii[1:]:
        for s in range(segments):
            a = 2 * math.pi * s / segments
            x, z = r * math.cos(a), r * math.sin(a)
            positions.append((x, 0.0, z))
            colours.append(ground_colour(x, z))
    indices = []
    for s in range(segments):
        indices += [0, 1 + (s + 1) % segments, 1 + s]
    for ring in range(len(radii) - 2):
        a0, b0 = 1 + ring * segments, 1 + (ring + 1) * segments
        for s in range(segments):
            t = (s + 1) % segments
            indices += [a0 + s, a0 + t, b0 + s, a0 + t, b0 + t, b0 + s]
    mesh.add(positions, [(0.0, 1.0, 0.0)] * len(positions), indices, colours)
    for i in range(90):
        a = 2.399963 * i
        r = 1.2 + 6.0 * noise(i * 0.37, 0.5, 3) + 0.03 * i
        if r > 11.0:
            continue
        tuft(mesh, r * math.cos(a), r * math.sin(a), 0.10 + 0.08 * noise(i, 1.5, 4), i)
    return mesh


def tuft(mesh, x, z, height, seed):
    """Three blades of grass leaning apart."""
    base = mix(GRASS_DARK, GRASS_LIGHT, 0.3)
    tip = mix(GRASS_LIGHT, (0.8, 0.9, 0.5, 1.0), 0.4)
    for k in range(3):
        a = 2 * math.pi * k / 3 + seed
        dx, dz = math.cos(a), math.sin(a)
        w = 0.018
        positions = [(x - dz * w, 0.0, z + dx * w), (x + dz * w, 0.0, z - dx * w),
                     (x + dx * height * 0.35, height, z + dz * height * 0.35)]
        mesh.add(positions, [(0.0, 1.0, 0.0)] * 3, [0, 1, 2], [base, base, tip])


SKY_ZENITH = (0.36, 0.62, 0.90, 1.0)
SKY_HORIZON = (0.84, 0.93, 0.98, 1.0)


def sky_mesh():
    """The sky: a dome around the world, pale at the horizon, deeper blue overhead; drawn
    unlit, so its colours are what the camera sees."""
    mesh = Mesh()
    radius, rings, segments = 60.0, 12, 36
    positions, colours = [], []
    for ring in range(rings + 1):
        # from a little below the horizon (hidden behind the ground's rim) to the top
        phi = math.radians(-8 + 98 * ring / rings)
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            positions.append((radius * math.cos(phi) * math.cos(a), radius * math.sin(phi),
                              radius * math.cos(phi) * math.sin(a)))
            height = max(0.0, math.sin(phi))
            colours.append(mix(SKY_HORIZON, SKY_ZENITH, height ** 0.6))
    indices = []
    for ring in range(rings):
        for s in range(segments):
            a = ring * (segments + 1) + s
            b = a + segments + 1
            indices += [a, b, a + 1, a + 1, b, b + 1]
    normals = [tuple(-c / radius for c in p) for p in positions]
    mesh.add(positions, normals, indices, colours)
    return mesh


def gltf(meshes):
    """A glTF document of (mesh, colour, name) triples, one node each, buffer embedded."""
    data = bytearray()
    accessors, views, gl_meshes, materials, nodes = [], [], [], [], []

    def view(payload, target):
        while len(data) % 4:
            data.append(0)
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(payload),
                      "target": target})
        data.extend(payload)
        return len(views) - 1

    accessor = 0
    for index, entry in enumerate(meshes):
        mesh, colour, name = entry[:3]
        unlit = len(entry) > 3 and entry[3]
        flat = [c for p in mesh.positions for c in p]
        lo = [min(p[k] for p in mesh.positions) for k in range(3)]
        hi = [max(p[k] for p in mesh.positions) for k in range(3)]
        pos = view(struct.pack("<%df" % len(flat), *flat), 34962)
        accessors.append({"bufferView": pos, "componentType": 5126, "count": len(mesh.positions),
                          "type": "VEC3", "min": lo, "max": hi})
        nrm_flat = [c for n in mesh.normals for c in n]
        nrm = view(struct.pack("<%df" % len(nrm_flat), *nrm_flat), 34962)
        accessors.append({"bufferView": nrm, "componentType": 5126, "count": len(mesh.normals),
                          "type": "VEC3"})
        idx = view(struct.pack("<%dI" % len(mesh.indices), *mesh.indices), 34963)
        accessors.append({"bufferView": idx, "componentType": 5125, "count": len(mesh.indices),
                          "type": "SCALAR"})
        attributes = {"POSITION": accessor, "NORMAL": accessor + 1}
        indices_at = accessor + 2
        accessor += 3
        if mesh.colours:
            assert len(mesh.colours) == len(mesh.positions), name
            col_flat = [round(c, 4) for v in mesh.colours for c in v]
            col = view(struct.pack("<%df" % len(col_flat), *col_flat), 34962)
            accessors.append({"bufferView": col, "componentType": 5126,
                              "count": len(mesh.colours), "type": "VEC4"})
            attributes["COLOR_0"] = accessor
            accessor += 1
        material = {"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": colour, "metallicFactor": 0.0, "roughnessFactor": 0.9}}
        if unlit:
            material["extensions"] = {"KHR_materials_unlit": {}}
        materials.append(material)
        gl_meshes.append({"name": name, "primitives": [{
            "attributes": attributes, "indices": indices_at, "material": index}]})
        nodes.append({"name": name, "mesh": index})
    uri = "data:application/octet-stream;base64," + base64.b64encode(bytes(data)).decode()
    extensions = {"extensionsUsed": ["KHR_materials_unlit"]} if any(
        len(m) > 3 and m[3] for m in meshes) else {}
    return {**extensions, "asset": {"version": "2.0", "generator": "scripts/make_tree_models.py"},
            "scene": 0, "scenes": [{"nodes": list(range(len(nodes)))}], "nodes": nodes,
            "meshes": gl_meshes, "materials": materials, "accessors": accessors,
            "bufferViews": views, "buffers": [{"byteLength": len(data), "uri": uri}]}


def write_json(path, value, indent=None):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(value, out, indent=indent)
        out.write("\n")


def model_nodes(model, parts):
    return [{"name": part, "components": [
        {"class": "MeshFilter", "fields": {"sharedMesh": "%s#Mesh%d" % (model, i)}},
        {"class": "MeshRenderer", "fields": {"sharedMaterial": "%s#Material%d" % (model, i)}}]}
        for i, part in enumerate(parts)]


def opened_sockets(level):
    return [(name, opened) for name, _, opened, _, _ in mc.SOCKETS if opened <= level]


# Where each socket stands around the tree: angle around the trunk (degrees) and height as a
# share of the trunk (0: on the ground).
SOCKET_PLACES = {
    "GroundFront": (270, 0.0, 0.9), "RootLeft": (200, 0.0, 0.45), "Bark": (300, 0.35, None),
    "GroundBack": (90, 0.0, 0.9), "StemHole": (30, 0.6, None), "RootRight": (340, 0.0, 0.45),
    "Treetop": (150, 1.0, None),
}


def socket_position(name, level):
    angle, rise, out = SOCKET_PLACES[name]
    height, radius, crown = tree_shape(max(level, 1))
    distance = (out if out is not None else radius * 1.4) + radius
    if name == "Treetop":
        distance = crown * 0.6
    a = math.radians(angle)
    y = 0.02 if rise == 0 else height * rise
    return [round(distance * math.cos(a), 3), round(y, 3), round(distance * math.sin(a), 3)]


# The fireflies' places around the crown (angle, height over the trunk in crowns), on the
# camera's side (it looks along +z from the front): one right, one in front, one left, so that
# neither trunk nor crown hides one; the front one high, above the HUD's firefly progress.
FIREFLY_PLACES = [(math.radians(a), rise) for a, rise in ((-20, 0.0), (-90, 0.7), (-160, 0.4))]


def tree_archetype(level, controller):
    height, radius, crown = tree_shape(max(level, 1)) if level else (0.2, 0.05, 0.2)
    top = height + crown * 1.2
    bundle = "%s_%d" % (mc.TREE_NAME.lower(), band(level))
    model = "Models/Trees/%s.gltf" % controller
    root = controller
    places = [{"name": "Socket_" + name,
               "transform": {"position": socket_position(name, level)}}
              for name, _ in opened_sockets(max(level, 0))] if level > 0 else []
    anchors = [
        {"name": "BaseCamera", "transform": {"position": [0, round(top * 0.55 + 0.3, 3),
                                                          round(-(1.6 + top * 1.5), 3)]}},
        {"name": "LookAt", "transform": {"position": [0, round(top * 0.45, 3), 0]}},
        {"name": "Mole", "transform": {"position": [0.8 + radius, 0, 0.3]}},
        {"name": "Mythical", "transform": {"position": [-1.0 - radius, 0, 0.6]}},
    ] + [{"name": "Firefly%d" % i, "transform": {"position": [
        round(crown * 1.3 * math.cos(a), 3), round(height + crown * rise, 3),
        round(crown * 1.3 * math.sin(a), 3)]}} for i, (a, rise) in enumerate(FIREFLY_PLACES)] + places
    sockets = [{"transform": {"$ref": "%s/Anchors/Socket_%s" % (root, name)},
                "settings": {"Name": name},
                "socketArchetype": "bundle:%s/SocketArchetype" % bundle}
               for name, _ in opened_sockets(level)] if level > 0 else []
    return {"nodes": [{"name": root, "components": [
        {"class": "Orlin.GameLogic.TreeController", "fields": {
            "baseCameraTransform": {"$ref": root + "/Anchors/BaseCamera"},
            "lookAtTransform": {"$ref": root + "/Anchors/LookAt"},
            "socketTransforms": sockets,
            "fireflyTransforms": [{"$ref": "%s/Anchors/Firefly%d" % (root, i)} for i in range(3)],
            "moleSpawnTransform": {"$ref": root + "/Anchors/Mole"},
            "mythicalTransform": {"$ref": root + "/Anchors/Mythical"},
            "waterEffect": {"$ref": root + "/WaterEffect"},
            "upgradeEffect": {"$ref": root + "/UpgradeEffect"},
            "upgradeEffectWaitDurationInSeconds": 2}},
        # A watering tap sets the "water" trigger: the model squashes and springs back.
        {"class": "Engine.Animator", "fields": {"m_Controller": TREE_ANIMATOR}},
        # What a tap on the tree hits (through the world camera's physics raycaster): the trunk
        # and the heart of the crown, clear of the sockets on the bark, the stem and the top.
        {"class": "Engine.BoxCollider", "fields": {
            "m_Center": [0, round(height / 2, 3), 0],
            "m_Size": [round(radius * 2, 3), round(height, 3), round(radius * 2, 3)]}},
        {"class": "Engine.SphereCollider", "fields": {
            "m_Center": [0, round(height + crown * 0.35, 3), 0],
            "m_Radius": round(crown * 0.6, 3)}}],
        "children": [
            {"name": "Model", "children": model_nodes(model, ["Bark", "Leaves"])},
            {"name": "WateringArea", "components": [
                {"class": "Orlin.GameLogic.TreeWateringArea"}]},
            {"name": "Anchors", "children": anchors},
            water_effect(height if level else 0.2, crown if level else 0.15),
            {"name": "UpgradeEffect", "active": False},
        ]}]}


TREE_ANIMATOR = "Animators/Tree"
WATER_TRIGGER = "water"


def tree_controller():
    """Still; on the watering trigger the model squashes down and springs back (0.45 s)."""
    def scale(axis, values):
        times = (0, 0.12, 0.28, 0.45)
        return {"path": "Model", "property": "localScale." + axis,
                "keys": [[t, v, 0, 0] for t, v in zip(times, values)]}
    squash = [scale("x", (1, 1.07, 0.98, 1)), scale("y", (1, 0.9, 1.04, 1)),
              scale("z", (1, 1.07, 0.98, 1))]
    return {"parameters": [{"name": WATER_TRIGGER, "type": "Trigger"}],
            "clips": [{"name": "water", "loop": False, "curves": squash}],
            "layers": [{"name": "Base", "defaultState": "idle", "states": [
                {"name": "idle", "transitions": [
                    {"to": "water", "conditions": [{"parameter": WATER_TRIGGER, "mode": "If"}]}]},
                {"name": "water", "clip": "water", "transitions": [
                    {"to": "idle", "hasExitTime": True, "exitTime": 1}]}]}]}


def water_effect(height, crown):
    """The drops of a watering tap: a short shower spreading down from above the crown
    (activating the node plays it)."""
    return {"name": "WaterEffect", "active": False,
            "transform": {"position": [0, round(height + crown * 1.2, 3), 0],
                          "rotation": [90, 0, 0]},
            "components": [{"class": "Engine.ParticleSystem", "fields": {
                "duration": 0.25, "loop": False, "playOnAwake": True, "startLifetime": 0.6,
                "rateOverTime": 64, "startSpeed": 1.8, "startSize": 0.05,
                "startColor": [0.35, 0.65, 1.0, 0.95], "shapeAngle": 35,
                "shapeRadius": round(crown * 0.7, 3),
                "sizeOverLifetimeEnabled": True, "sizeOverLifetimeStart": 1.0,
                "sizeOverLifetimeEnd": 0.6}}]}


def main():
    write_json(TREE_ANIMATOR.replace("Animators", "Resources/Animators") + ".controller.json",
               tree_controller(), 1)
    bundles = {}
    for level, _ in enumerate(mc.TREE_STEPS):
        controller = "%s_Level%02d" % (mc.TREE_NAME, level)
        bark, leaves = tree_meshes(level)
        write_json("Resources/Models/Trees/%s.gltf" % controller,
                   gltf([(bark, BARK, "Bark"), (leaves, LEAVES, "Leaves")]))
        bundle = "%s_%d" % (mc.TREE_NAME.lower(), band(level))
        write_json("StreamingAssets/AssetBundles/%s/%s.json" % (bundle, controller),
                   tree_archetype(level, controller), 1)
        bundles.setdefault(bundle, {})[controller] = {"kind": "archetype",
                                                      "file": controller + ".json"}
    white = [1.0, 1.0, 1.0, 1.0]
    write_json("Resources/Models/World/Socket.gltf", gltf([(socket_mesh(), white, "Socket")]))
    write_json("Resources/Models/World/Ground.gltf", gltf([(ground_mesh(), white, "Ground")]))
    write_json("Resources/Models/World/Sky.gltf", gltf([(sky_mesh(), white, "Sky", True)]))
    # The socket's script (the placed item stands at the socket's own place) and the box a tap
    # hits, a little larger than the socket's disc.
    socket = {"nodes": [{"name": "SocketArchetype",
                         "components": [{"class": "Orlin.GameLogic.Sockets.SocketController"},
                                        {"class": "Engine.BoxCollider",
                                         "fields": {"m_Center": [0, 0.1, 0],
                                                    "m_Size": [0.3, 0.25, 0.3]}}],
                         "children": model_nodes("Models/World/Socket.gltf", ["Look"])}]}
    for bundle, assets in bundles.items():
        write_json("StreamingAssets/AssetBundles/%s/SocketArchetype.json" % bundle, socket, 1)
        assets["SocketArchetype"] = {"kind": "archetype", "file": "SocketArchetype.json"}
        write_json("StreamingAssets/AssetBundles/%s/manifest.json" % bundle,
                   {"assets": dict(sorted(assets.items()))}, 1)


if __name__ == "__main__":
    main()
