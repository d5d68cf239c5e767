#!/usr/bin/env python3
"""Writes the tree's models and archetypes from the tree table of make_content.py.

For every level step: content/Resources/Models/Trees/<Controller>.gltf (glTF 2.0, one buffer
embedded as a data URI; Mesh0 the bark: trunk and branches, Mesh1 the leaves: the crown), growing
with the level, and the archetype <Controller>.json in the tree's bundle of its level band
(StreamingAssets/AssetBundles/oak_<band>) with the tree controller, its anchors (camera base and
look-at, socket places, firefly, mole and mythical points), the watering area and the effects.
Also the ground and the socket models, and the socket archetype in every band's bundle.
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
GROUND = [0.36, 0.58, 0.27, 1.0]
WOOD = [0.62, 0.45, 0.26, 1.0]


def band(level):
    return 1 if level <= 10 else 2 if level <= 20 else 3 if level <= 30 else 4 if level <= 40 else 5


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.indices = [], [], []

    def add(self, positions, normals, indices):
        base = len(self.positions)
        self.positions += positions
        self.normals += normals
        self.indices += [base + i for i in indices]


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


def socket_mesh():
    mesh = Mesh()
    cylinder(mesh, (0.0, 0.0, 0.0), (0.0, 1.0, 0.0), 0.04, 0.12, 0.12, 16)
    disc(mesh, 0.12, 0.04, 16)
    return mesh


def ground_mesh():
    mesh = Mesh()
    disc(mesh, 12.0, 0.0, 48)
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

    for index, (mesh, colour, name) in enumerate(meshes):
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
        materials.append({"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": colour, "metallicFactor": 0.0, "roughnessFactor": 0.9}})
        gl_meshes.append({"name": name, "primitives": [{
            "attributes": {"POSITION": 3 * index, "NORMAL": 3 * index + 1},
            "indices": 3 * index + 2, "material": index}]})
        nodes.append({"name": name, "mesh": index})
    uri = "data:application/octet-stream;base64," + base64.b64encode(bytes(data)).decode()
    return {"asset": {"version": "2.0", "generator": "scripts/make_tree_models.py"},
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
        round(crown * 1.3 * math.cos(i * 2.1), 3), round(height + crown * (0.2 * i), 3),
        round(crown * 1.3 * math.sin(i * 2.1), 3)]}} for i in range(3)] + places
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
            {"name": "WaterEffect", "active": False},
            {"name": "UpgradeEffect", "active": False},
        ]}]}


def main():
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
    write_json("Resources/Models/World/Socket.gltf", gltf([(socket_mesh(), WOOD, "Socket")]))
    write_json("Resources/Models/World/Ground.gltf", gltf([(ground_mesh(), GROUND, "Ground")]))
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
