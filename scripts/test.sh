#!/usr/bin/env bash
# Sets up a fresh machine, builds every target under the sanitizers and runs every test; then the
# tests that use threads under ThreadSanitizer, the whole tree with clang (warnings as errors) and
# every test once more in that build, without sanitizers (a test that passes only because the
# sanitizer's allocator never reuses an address fails there), and the fuzz targets for a bounded
# number of inputs. Prints each step's wall time and the total
# at the end (the budget: CI allows 90 minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

start=$(date +%s)
times=()
step() {
  local name="$1" began
  shift
  began=$(date +%s)
  "$@"
  times+=("$(printf '%-22s %5d s' "$name" $(($(date +%s) - began)))")
}
report() {
  local code=$?
  echo "test.sh: wall time per step"
  for line in "${times[@]}"; do echo "  $line"; done
  echo "test.sh: total $(($(date +%s) - start)) s$([ "$code" -eq 0 ] || echo " (failed, exit $code)")"
}
trap report EXIT

step install-deps scripts/install-deps.sh
step configure-dev cmake --preset dev
step build-dev cmake --build --preset dev
step ctest-dev ctest --preset dev
step tsan scripts/tsan.sh
step configure-clang cmake --preset clang >/dev/null
step build-clang cmake --build --preset clang
step ctest-clang ctest --preset clang
step fuzz scripts/fuzz.sh
