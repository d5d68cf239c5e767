"""Writes the world-models showcase into the folder given, from the committed archetypes (the
models are not written again), for the smoke test that loads it."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import make_world_models as wm  # noqa: E402

bundles = {}
for bundle, name in wm.SHOWCASE:
    path = os.path.join(wm.CONTENT, "StreamingAssets", "AssetBundles", bundle, name + ".json")
    with open(path, encoding="utf-8") as f:
        bundles.setdefault(bundle, {})[name] = json.load(f)
wm.write_showcase(sys.argv[1], bundles)
