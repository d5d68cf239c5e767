#!/usr/bin/env bash
# Sets up a fresh machine, builds every target under the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/fuzz.sh
