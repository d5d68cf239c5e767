#!/usr/bin/env bash
# Sets up a fresh machine, builds the release configuration and runs the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target orlin
exec build/release/app/orlin "$@"
