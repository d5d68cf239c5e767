#!/usr/bin/env bash
# Sets up a fresh machine, builds every target under the sanitizers and runs every test; then the
# tests that use threads under ThreadSanitizer, the whole tree with clang (warnings as errors),
# and the fuzz targets for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/tsan.sh
cmake --preset clang >/dev/null
cmake --build --preset clang
scripts/fuzz.sh
