#!/usr/bin/env python3
"""Lists every #include against the layers of the build.

The build writes a map of its targets (one JSON object per line: the target, its folders, whether
their subfolders belong to it, the targets it links). A file belongs to the target with the
deepest folder that holds it; an #include "a/b.h" of a project header must name a header of the
same target or of a target it links, directly or through other targets. So the engine includes
nothing of the framework or the game, the framework nothing of the game, and a library nothing of
the engine's libraries it does not link. A helper header in a tests/ folder counts as part of the
library that folder tests. C++ files that no target builds are listed too (a
subsystem folder the top-level CMakeLists.txt does not declare).

usage: check_layers.py --map layers.jsonl --root SOURCE_DIR [--skip DIR ...]
Exit 0 when nothing is against the layers, 1 otherwise (each finding on its own line).
"""

import argparse
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def load_map(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                entry = json.loads(line)
                targets[entry["target"]] = entry
    return targets


def closure(targets):
    """Every target each target may include from: itself and all it links, transitively."""
    reach = {}

    def visit(name, seen):
        if name in reach:
            return reach[name]
        if name in seen:
            return {name}
        seen = seen | {name}
        result = {name}
        for dep in targets.get(name, {}).get("deps", []):
            result |= visit(dep, seen)
        reach[name] = result
        return result

    for name in targets:
        visit(name, frozenset())
    return reach


class Owners:
    """Maps a file (relative to the source root) to the target that owns its folder."""

    def __init__(self, targets):
        self.exact = {}
        self.recursive = {}
        for name, entry in targets.items():
            for d in entry.get("dirs", []):
                table = self.recursive if entry.get("recurse") else self.exact
                table.setdefault(d.rstrip("/"), name)

    def owner(self, rel_file):
        folder = os.path.dirname(rel_file)
        if folder in self.exact:
            best, best_len = self.exact[folder], len(folder)
        else:
            best, best_len = None, -1
        for d, name in self.recursive.items():
            if (folder == d or folder.startswith(d + "/")) and len(d) > best_len:
                best, best_len = name, len(d)
        return best


def header_home(header):
    """Where a header counts for the layers: a helper header of a tests/ folder (shared by the
    tests of several folders) counts as part of the library its folder tests."""
    parts = header.split("/")
    if "tests" in parts[:-1]:
        parts = parts[: parts.index("tests")] + parts[-1:]
    return "/".join(parts)


def source_files(root, skip):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        rel_dir = "" if rel_dir == "." else rel_dir
        dirnames[:] = sorted(
            d
            for d in dirnames
            if not d.startswith(".")
            and not d.startswith("build")
            and os.path.join(rel_dir, d) not in skip
        )
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(rel_dir, name)


def check(targets, root, skip):
    owners = Owners(targets)
    reach = closure(targets)
    findings = []
    checked = 0
    for rel in source_files(root, skip):
        owner = owners.owner(rel)
        if owner is None:
            if rel.endswith((".cpp", ".cc")):
                findings.append(f"{rel}: no target builds this file")
            continue
        checked += 1
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                if not os.path.isfile(os.path.join(root, header)):
                    continue  # a header beside the file, or not one of ours
                target = owners.owner(header_home(header))
                if target is None or target in reach.get(owner, {owner}):
                    continue
                findings.append(
                    f"{rel}:{number}: includes {header} ({target}), which {owner} does not link"
                )
    return checked, findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--map", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--skip", action="append", default=[],
                        help="a folder (relative to the root) that is not checked")
    args = parser.parse_args()
    targets = load_map(args.map)
    checked, findings = check(targets, os.path.abspath(args.root), set(args.skip))
    for finding in findings:
        print(finding)
    if findings:
        print(f"layers: {len(findings)} finding(s) against the layers in {checked} files")
        return 1
    print(f"layers: {checked} files of {len(targets)} targets checked, nothing against the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
