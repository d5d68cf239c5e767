#!/usr/bin/env bash
# Sets up a fresh machine, builds the release configuration and runs the game. The game runs
# in the caller's folder, so relative paths given to it (--screenshot, --data-dir, --content)
# are the caller's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  scripts/install-deps.sh
  cmake --preset release
  cmake --build --preset release --target orlin
)
exec "$root/build/release/app/orlin" "$@"
