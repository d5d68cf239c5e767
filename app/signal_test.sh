#!/bin/sh
# A real-time run stops cleanly on a signal: the quit reaches the quit subscribers (which save the
# settings), exit 0, the status line printed.
#   signal_test.sh ORLIN DATA_DIR SIGNAL
orlin=$1 dir=$2 sig=$3
rm -rf "$dir"
"$orlin" --data-dir "$dir" >"$dir.out" 2>&1 &
pid=$!
# The settings file appears once start-up has installed the signal handlers.
tries=0
while [ ! -e "$dir/settings.db" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ]; then
    echo "orlin did not start"; kill -KILL $pid; exit 1
  fi
  sleep 0.05
done
kill -"$sig" $pid
wait $pid
code=$?
cat "$dir.out"
[ $code -eq 0 ] || { echo "exit code $code, expected 0"; exit 1; }
grep -q "^orlin: settings saved on quit$" "$dir.out" || { echo "quit not relayed"; exit 1; }
grep -q "^orlin: [0-9]* frames, .* culture en-US$" "$dir.out" || { echo "no status line"; exit 1; }
