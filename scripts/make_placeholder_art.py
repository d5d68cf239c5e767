#!/usr/bin/env python3
"""Writes the placeholder sprites of the sample game as small PNG files.

Every sprite the game looks up by name gets a 32 x 32 picture in its asset bundle folder,
content/StreamingAssets/AssetBundles/<bundle>/<asset>.png, listed in the bundle's
manifest.json: a disc in the row's card colour on a transparent ground, grey for the dark
(locked) variants. Only the Python standard library is
used (zlib for the PNG data). The names come from the design tables of make_content.py.
"""
import json
import os
import shutil
import struct
import zlib

import make_content as game

BUNDLES = os.path.join(game.CONTENT, "StreamingAssets", "AssetBundles")
SIZE = 32


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def grey(rgb):
    level = (rgb[0] * 3 + rgb[1] * 6 + rgb[2]) // 10 // 3
    return (level, level, level)


def hashed_colour(name):
    value = zlib.crc32(name.encode())
    return (64 + value % 160, 64 + (value >> 8) % 160, 64 + (value >> 16) % 160)


def png(rgb):
    rows = []
    centre = (SIZE - 1) / 2.0
    for y in range(SIZE):
        row = bytearray([0])  # filter type: none
        for x in range(SIZE):
            inside = (x - centre) ** 2 + (y - centre) ** 2 <= (SIZE / 2.0 - 1) ** 2
            row += bytes(rgb) + bytes([255 if inside else 0])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


manifests = {}  # bundle -> asset -> entry


def write(bundle, asset, rgb):
    folder = os.path.join(BUNDLES, bundle)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, asset + ".png"), "wb") as out:
        out.write(png(rgb))
    manifests.setdefault(bundle, {})[asset] = {"kind": "sprite", "file": asset + ".png"}


def write_manifests():
    for bundle, assets in manifests.items():
        with open(os.path.join(BUNDLES, bundle, "manifest.json"), "w") as out:
            json.dump({"assets": dict(sorted(assets.items()))}, out, indent=1)
            out.write("\n")


def clear_sprite_bundles():
    """Removes the bundles of sprites only, which this script writes; the archetype bundles of
    the model scripts stay."""
    if not os.path.isdir(BUNDLES):
        return
    for name in os.listdir(BUNDLES):
        folder = os.path.join(BUNDLES, name)
        try:
            with open(os.path.join(folder, "manifest.json")) as f:
                kinds = {a["kind"] for a in json.load(f)["assets"].values()}
        except (OSError, ValueError, KeyError):
            kinds = {"sprite"}  # a folder without a readable manifest is a leftover of ours
        if kinds <= {"sprite"}:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    clear_sprite_bundles()
    for animal in game.ANIMALS:
        name, base, rgb = animal[0], game.clean(animal[0]).lower(), colour(animal[5])
        write(base + "animalsprites", "Icon_" + name, rgb)
        write(base + "darkanimalsprites", "Icon_Dark_" + name, grey(rgb))
    for item in game.ITEMS:
        name, rgb = item[0], colour(item[3])
        write("itemsprites", "Icon_" + name, rgb)
        write("darkitemsprites", "Icon_Dark_" + name, grey(rgb))
    for mythical in game.MYTHICALS:
        name, base, rgb = mythical[0], game.clean(mythical[0]).lower(), colour(mythical[2])
        write(base + "mythicalsprites", "Icon_" + name, rgb)
        write(base + "darkmythicalsprites", "Icon_Dark_" + name, grey(rgb))
        write("daysevenmythicalsprites", name + "_Icon", rgb)
    for consumable in game.CONSUMABLES:
        asset = "CONSUMABLE_%d" % consumable[0]
        write("consumableoffericons", asset + "_OfferIcon", hashed_colour(asset))
    for booster in game.BOOSTERS:
        asset = "BOOSTER_%d" % booster[0]
        write("boosteroffericons", asset + "_Icon", hashed_colour(asset))
    for reward in game.MOLE_REWARDS:
        asset = "MOLEBOOSTER_%d" % reward[0]
        write("moleboosteroffericons", asset + "_Icon", hashed_colour(asset))
    for pack in game.ECO_PACKS + game.HC_PACKS:
        write("offericons", pack[0].upper() + "_OfferIcon", hashed_colour(pack[0]))
    for number in game.FREE_ECO_OFFERS:
        asset = "ECO_%d" % number
        write("offericons", asset + "_OfferIcon", hashed_colour(asset))
    write_manifests()


if __name__ == "__main__":
    main()
