#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${ORLIN_FUZZ_RUNS:-20000}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers
shopt -s nullglob
targets=(build/fuzz/engine/fuzz/fuzz_* build/fuzz/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets yet"
  exit 0
fi
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  # The corpus sits beside the target's source: engine/fuzz/corpus/<name>, fuzz/corpus/<name>.
  rel="${t#build/fuzz/}"
  corpus="$(dirname "$rel")/corpus/$(basename "$t")"
  work="$(mktemp -d)"
  echo "fuzz: $(basename "$t") for $RUNS inputs"
  if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work"/; fi
  "$t" -runs="$RUNS" -max_len=4096 -seed=1 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done
