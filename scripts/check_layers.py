#!/usr/bin/env python3
"""Lists every #include against the layers of the build.

The build writes a map of its targets (one JSON object per line: the target, its folders, whether
their subfolders belong to it, the targets it links). A file belongs to the target with the
deepest folder that holds it. Every #include of a project file, in any form ("a/b.h", <a/b.h>,
"b.h" beside the file, "../x/b.h", "a/../x/b.h"), is resolved as the compiler finds it (a quoted
name first beside the including file, then in the include folders; an angled name in the include
folders only) and normalised before it is attributed: it must name a file of the same target or
of a target it links, directly or through other targets. So the engine includes nothing of the
framework or the game, each framework library nothing of the libraries built after it, and no
library anything of a library it does not link. A helper header in a tests/ folder counts as part
of the library that folder tests. C++ files that no target builds are listed too (a subsystem
folder the top-level CMakeLists.txt does not declare).

usage: check_layers.py --map layers.jsonl --root SOURCE_DIR [--include-dir DIR ...] [--skip DIR ...]
                       [--only DIR ...] [--graph DEPTH]
Exit 0 when nothing is against the layers, 1 otherwise (each finding on its own line). With
--graph, also prints the include graph between the folders DEPTH levels deep (its size, and the
includes between the top folders).
"""

import argparse
import collections
import json
import os
import re
import sys

# `#include "x"` and `#include <x>`, with any spacing (a macro include is not followed).
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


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
    """Maps a file (relative to the source root, normalised) to the target that owns its
    folder."""

    def __init__(self, targets):
        self.exact = {}
        self.recursive = {}
        for name, entry in targets.items():
            for d in entry.get("dirs", []):
                table = self.recursive if entry.get("recurse") else self.exact
                table.setdefault(os.path.normpath(d), name)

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


class Resolver:
    """Finds the project file an #include names, as the compiler would."""

    def __init__(self, root, include_dirs):
        self.root = root
        self.include_dirs = [os.path.normpath(os.path.join(root, d)) for d in include_dirs]

    def resolve(self, including_rel, name, quoted):
        """The included file relative to the root (normalised), or None when it is not a file
        of the tree (a system or library header)."""
        if os.path.isabs(name):
            candidates = [name]
        else:
            candidates = []
            if quoted:
                candidates.append(os.path.join(self.root, os.path.dirname(including_rel), name))
            candidates += [os.path.join(d, name) for d in self.include_dirs]
        for candidate in candidates:
            path = os.path.normpath(candidate)
            if os.path.isfile(path):
                rel = os.path.relpath(path, self.root)
                if rel == os.pardir or rel.startswith(os.pardir + os.sep):
                    return None  # outside the tree
                return rel.replace(os.sep, "/")
        return None


def source_files(root, skip, only=()):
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
        if only and not any(rel_dir == d or rel_dir.startswith(d + "/") for d in only):
            continue
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(rel_dir, name)


def includes_of(root, rel):
    """(line number, included name, quoted) for every #include of the file."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                quoted = m.group(1) is not None
                yield number, m.group(1) if quoted else m.group(2), quoted


def check(targets, root, skip, include_dirs, edges=None, only=()):
    """The number of files checked and the findings. With `edges` (a list), every resolved
    include is appended to it as (including file, included file, against the layers)."""
    owners = Owners(targets)
    reach = closure(targets)
    resolver = Resolver(root, include_dirs)
    findings = []
    checked = 0
    for rel in source_files(root, skip, only):
        owner = owners.owner(rel)
        if owner is None:
            if rel.endswith((".cpp", ".cc")):
                findings.append(f"{rel}: no target builds this file")
            continue
        checked += 1
        for number, name, quoted in includes_of(root, rel):
            header = resolver.resolve(rel, name, quoted)
            if header is None:
                continue
            target = owners.owner(header_home(header))
            against = target is not None and target not in reach.get(owner, {owner})
            if edges is not None:
                edges.append((rel, header, against))
            if against:
                shown = name if name == header else f"{name} = {header}"
                findings.append(
                    f"{rel}:{number}: includes {shown} ({target}), which {owner} does not link"
                )
    return checked, findings


def folder_of(rel, depth):
    parts = rel.split("/")[:-1]
    parts = [p for p in parts if p != "tests"]
    return "/".join(parts[:depth]) if parts else "."


def print_graph(edges, depth):
    """The include graph between folders `depth` levels deep: folders, distinct folder pairs
    joined by includes, include lines between folders and those against the layers; then the
    includes between the top folders."""
    folders = set()
    pairs = collections.Counter()
    against_pairs = set()
    against_lines = 0
    for rel, header, against in edges:
        a, b = folder_of(rel, depth), folder_of(header, depth)
        folders.update((a, b))
        if against:
            against_lines += 1
            against_pairs.add((a, b))
        if a != b:
            pairs[(a, b)] += 1
    print(
        f"graph: {len(folders)} folders, {len(pairs)} folder pairs joined by "
        f"{sum(pairs.values())} includes; {against_lines} includes against the layers "
        f"({len(against_pairs)} folder pairs)"
    )
    top = collections.Counter()
    for rel, header, _ in edges:
        a, b = folder_of(rel, 1), folder_of(header, 1)
        if a != b:
            top[(a, b)] += 1
    for (a, b), count in sorted(top.items()):
        print(f"  {a} -> {b}: {count}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--map", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--include-dir", action="append", default=[],
                        help="an include folder relative to the root (default: the root)")
    parser.add_argument("--skip", action="append", default=[],
                        help="a folder (relative to the root) that is not checked")
    parser.add_argument("--only", action="append", default=[],
                        help="check only the files of this folder (relative to the root)")
    parser.add_argument("--graph", type=int, metavar="DEPTH",
                        help="print the include graph between folders DEPTH levels deep")
    args = parser.parse_args()
    targets = load_map(args.map)
    edges = [] if args.graph else None
    checked, findings = check(targets, os.path.abspath(args.root), set(args.skip),
                              args.include_dir or ["."], edges,
                              [os.path.normpath(d) for d in args.only])
    for finding in findings:
        print(finding)
    if edges is not None:
        print_graph(edges, args.graph)
    if findings:
        print(f"layers: {len(findings)} finding(s) against the layers in {checked} files")
        return 1
    print(f"layers: {checked} files of {len(targets)} targets checked, nothing against the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
