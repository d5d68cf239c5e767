#!/usr/bin/env bash
# The kill loop: plays the game headless (orlin_autoplay) on one data folder and kills it with
# SIGKILL a few milliseconds after it starts an autosave, an upgrade tap, the completion of a
# countdown or an item purchase, again and again. After each kill it checks the saved records
# (orlin_autoplay --check): level, balance, countdown and items must be one complete save (the
# points spent on levels, the running countdown and the bought items agree with the balance and
# the points ever earned, with the same starting balance every time), and the level never falls
# below one seen in an earlier round. Then the game starts again on the same folder.
#
#   scripts/kill_loop.sh [ROUNDS [BUILD_DIR]]     (default: 40 rounds, build/release)
#
# It builds orlin_autoplay in BUILD_DIR first (cmake --build BUILD_DIR --target orlin_autoplay).
# Exit 0 when every round held; 1 at the first fault, with the round's output kept.
set -euo pipefail

rounds=${1:-40}
build=${2:-build/release}
cd "$(dirname "$0")/.."
cmake --build "$build" -j4 --target orlin_autoplay >/dev/null
tool=$build/app/orlin_autoplay
work=$(mktemp -d "${TMPDIR:-/tmp}/orlin-kill-loop-XXXXXX")
data=$work/data
trap 'rm -rf "$work"' EXIT

start=""
best=0
kinds=(autosave upgrade ready item)
declare -A killedAfter=()
for ((round = 1; round <= rounds; round++)); do
  # Kill after the n-th event of this run (1 to 6), 0 to 39 ms after it was announced.
  want=$((RANDOM % 6 + 1))
  delay=$(printf '0.%03d' $((RANDOM % 40)))
  seen=0
  last=""
  coproc PLAY { exec "$tool" "$data" 2>>"$work/stderr"; }
  pid=$PLAY_PID
  while IFS= read -r line <&"${PLAY[0]}"; do
    case $line in
      autosave | upgrade* | ready* | item*)
        seen=$((seen + 1))
        if ((seen >= want)); then
          last=$line
          sleep "$delay"
          kill -9 "$pid"
          break
        fi
        ;;
    esac
  done
  wait "$pid" 2>/dev/null || true
  if [[ -z $last ]]; then
    echo "round $round: the game stopped by itself"
    cat "$work/stderr"
    exit 1
  fi
  killedAfter[${last%% *}]=$((${killedAfter[${last%% *}]:-0} + 1))
  if ! result=$("$tool" --check "$data"); then
    echo "round $round: killed ${delay}s after '$last': $result"
    exit 1
  fi
  echo "round $round: killed ${delay}s after '$last': $result"
  [[ $result == empty ]] && continue
  level=$(sed -E 's/^ok level ([0-9]+).*/\1/' <<<"$result")
  s=$(sed -E 's/.* start ([-0-9.]+).*/\1/' <<<"$result")
  if [[ -z $start ]]; then
    start=$s
  elif [[ $s != "$start" ]]; then
    echo "round $round: the starting balance reads $s, after $start before: not one complete save"
    exit 1
  fi
  if ((level < best)); then
    echo "round $round: level $level after $best was saved: a complete save was lost"
    exit 1
  fi
  best=$level
done
summary=""
for kind in "${kinds[@]}"; do summary+=" ${killedAfter[$kind]:-0} after '$kind',"; done
echo "kill loop: $rounds kills held (${summary# }), level $best reached, starting balance $start"
