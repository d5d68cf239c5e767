#!/usr/bin/env python3
"""Build time and code size of many generated registered classes.

Generates COUNT small script classes with seven registered fields each (one source file per
class, as generated state-machine actions are), compiles them with the release flags into one
shared library and prints the CPU time of the compilation, the code size of the library and
both per class.

    bench/gen_registered_classes.py [--count 600] [--jobs 3] [--root SOURCE_ROOT]
                                    [--form classic|lean] [--family N]

--root is the source tree whose engine headers are used (default: this checkout), so that the
same classes can be measured against an older checkout of the engine; --form lean uses the
lean registration (ORLIN_CLASS and ORLIN_FIELDS), which older checkouts do not have;
--family N compiles N classes per source (a family of actions in one unit) instead of one.
"""

import argparse
import concurrent.futures
import os
import pathlib
import resource
import subprocess
import sys
import tempfile
import time

HEADER = """#pragma once
#include <string>
#include <vector>
#include "engine/core/script.h"
namespace gen {{
class Action{i} : public engine::Script {{
 public:
  int count = 0;
  float weight = 1.0f;
  double delay = 0.5;
  bool loop = false;
  std::string eventName;
  std::vector<int> targets;
  std::int64_t stamp = 0;
  ORLIN_REFLECT(Action{i});
}};
}}  // namespace gen
ORLIN_DECLARE_TYPE(gen::Action{i})
"""

CLASSIC = """#include "action{i}.h"
ORLIN_DEFINE_TYPE(gen::Action{i}, engine::Script, "Gen.Action{i}")
void gen::Action{i}::Reflect(engine::ClassBuilder<Action{i}>& b) {{
  b.Field<&Action{i}::count>("count")
      .Field<&Action{i}::weight>("weight")
      .Field<&Action{i}::delay>("delay")
      .Field<&Action{i}::loop>("loop")
      .Field<&Action{i}::eventName>("eventName")
      .Field<&Action{i}::targets>("targets")
      .Field<&Action{i}::stamp>("stamp");
}}
"""

LEAN = """#include "action{i}.h"
ORLIN_CLASS_FIELDS(gen::Action{i}, "Gen.Action{i}", count, weight, delay, loop, eventName,
                   targets, stamp)
"""

FLAGS = ["-std=c++20", "-O3", "-DNDEBUG", "-fPIC", "-w"]


def compile_one(cxx, root, folder, unit):
    source = folder / f"unit{unit}.cpp"
    cmd = [cxx, *FLAGS, f"-I{root}", f"-I{folder}", "-c", str(source), "-o",
           str(folder / f"unit{unit}.o")]
    subprocess.run(cmd, check=True)


def main():
    here = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=600)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--root", default=str(here))
    parser.add_argument("--form", choices=["classic", "lean"], default="classic")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "g++"))
    parser.add_argument("--family", type=int, default=1, help="classes per source file")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="orlin-gen-") as tmp:
        folder = pathlib.Path(tmp)
        body = CLASSIC if args.form == "classic" else LEAN
        family = max(1, args.family)
        units = (args.count + family - 1) // family
        for i in range(args.count):
            (folder / f"action{i}.h").write_text(HEADER.format(i=i))
        for unit in range(units):
            members = range(unit * family, min(args.count, (unit + 1) * family))
            (folder / f"unit{unit}.cpp").write_text("".join(body.format(i=i) for i in members))
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        wall = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            list(pool.map(lambda unit: compile_one(args.cxx, args.root, folder, unit),
                          range(units)))
        objects = [str(folder / f"unit{unit}.o") for unit in range(units)]
        library = folder / "libactions.so"
        subprocess.run([args.cxx, "-shared", "-o", str(library), *objects], check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        wall = time.monotonic() - wall
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        text = subprocess.run(["size", "-A", str(library)], check=True, capture_output=True,
                              text=True).stdout
        code = sum(int(line.split()[1]) for line in text.splitlines()
                   if line.startswith(".text"))
        total = library.stat().st_size
        print(f"{args.count} classes in {units} units ({args.form}, headers of {args.root}): "
              f"{cpu:.1f} CPU-s ({cpu / args.count:.2f} s per class, {wall:.1f} s wall), "
              f".text {code} B ({code / args.count:.0f} B per class), "
              f"library {total} B ({total / args.count:.0f} B per class)")


if __name__ == "__main__":
    sys.exit(main())
