#!/usr/bin/env python3
"""Build time and code size of many generated registered classes.

Generates COUNT small script classes with seven registered fields each (one source file per
class, as generated state-machine actions are), compiles them with the release flags into one
shared library and prints the CPU time of the compilation, the code size of the library and
both per class.

    bench/gen_registered_classes.py [--count 600] [--jobs 3] [--root SOURCE_ROOT]
                                    [--form classic|lean]

--root is the source tree whose engine headers are used (default: this checkout), so that the
same classes can be measured against an older checkout of the engine; --form lean uses the
lean registration (ORLIN_CLASS and ORLIN_FIELDS), which older checkouts do not have.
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


def compile_one(cxx, root, folder, i):
    source = folder / f"action{i}.cpp"
    cmd = [cxx, *FLAGS, f"-I{root}", f"-I{folder}", "-c", str(source), "-o",
           str(folder / f"action{i}.o")]
    subprocess.run(cmd, check=True)


def main():
    here = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=600)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--root", default=str(here))
    parser.add_argument("--form", choices=["classic", "lean"], default="classic")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "g++"))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="orlin-gen-") as tmp:
        folder = pathlib.Path(tmp)
        body = CLASSIC if args.form == "classic" else LEAN
        for i in range(args.count):
            (folder / f"action{i}.h").write_text(HEADER.format(i=i))
            (folder / f"action{i}.cpp").write_text(body.format(i=i))
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        wall = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            list(pool.map(lambda i: compile_one(args.cxx, args.root, folder, i),
                          range(args.count)))
        objects = [str(folder / f"action{i}.o") for i in range(args.count)]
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
        print(f"{args.count} classes ({args.form}, headers of {args.root}): "
              f"{cpu:.1f} CPU-s ({cpu / args.count:.2f} s per class, {wall:.1f} s wall), "
              f".text {code} B ({code / args.count:.0f} B per class), "
              f"library {total} B ({total / args.count:.0f} B per class)")


if __name__ == "__main__":
    sys.exit(main())
