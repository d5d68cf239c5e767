#!/usr/bin/env bash
# Builds the release configuration's benchmarks and runs each of them.
#   scripts/bench.sh                  a quick pass (0.05 s per benchmark)
#   scripts/bench.sh <options>        the options go to every benchmark instead, e.g.
#                                     --benchmark_filter=Event  or  --benchmark_min_time=0.5
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
benches=()
for src in bench/bench_*.cpp; do
  benches+=("$(basename "$src" .cpp)")
done
cmake --build --preset release --target "${benches[@]}"
if [ "$#" -eq 0 ]; then set -- --benchmark_min_time=0.05; fi
for bench in "${benches[@]}"; do
  echo "== $bench"
  "build/release/bench/$bench" "$@"
done
