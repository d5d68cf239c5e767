#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded number of inputs
# (ORLIN_FUZZ_RUNS overrides every count).
set -euo pipefail
cd "$(dirname "$0")/.."
# Inputs per target; the readers of text documents are slower per input than the byte stream.
runs_for() {
  if [ -n "${ORLIN_FUZZ_RUNS:-}" ]; then echo "$ORLIN_FUZZ_RUNS"; return; fi
  case "$1" in
    fuzz_object_stream) echo 20000 ;;
    fuzz_scene_data) echo 10000 ;;
    fuzz_bundle_manifest) echo 20000 ;;
    *) echo 10000 ;;
  esac
}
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
  RUNS="$(runs_for "$(basename "$t")")"
  echo "fuzz: $(basename "$t") for $RUNS inputs"
  if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work"/; fi
  "$t" -runs="$RUNS" -max_len=4096 -seed=1 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done
