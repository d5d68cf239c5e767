#!/usr/bin/env bash
# Sets up a fresh machine, builds the release configuration and runs the game. The set-up and
# the build are quiet: their output is shown only when they fail. The game runs in the caller's
# folder, so relative paths given to it (--screenshot, --data-dir, --content) are the caller's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
echo "run.sh: building orlin (release); the build's output is shown only if it fails" >&2
if ! (
  cd "$root"
  scripts/install-deps.sh
  cmake --preset release
  cmake --build --preset release --target orlin
) >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$root/build/release/app/orlin" "$@"
