#!/usr/bin/env bash
# Starts the program twice on the same data folder: the second must say that
# the catalogue is already open, and stop with a non-zero status when told OK.
# Usage: second-start.sh <lumivo executable> <screenshot folder>
set -euo pipefail
program="$1" shots="$2"

# The first takes the folder and shows the access window; the second, started
# only then, shows only its message box.
"$program" >"$shots/first.log" 2>&1 &
first=$!
second=""
trap 'kill "$first" $second 2>/dev/null || true' EXIT
xdotool search --sync --onlyvisible --name "^ Lumivo - Autenticazione$" >/dev/null
"$program" >"$shots/second.log" 2>&1 &
second=$!
for _ in $(seq 60); do
  box="$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -1 || true)"
  [ -n "$box" ] && break
  kill -0 "$second" 2>/dev/null || { echo "the second program ended without a message"; exit 1; }
  sleep 0.5
done
[ -n "$box" ] || { echo "the second program showed nothing"; exit 1; }
import -window root "$shots/second.png" || true
if xdotool search --all --onlyvisible --pid "$second" --name "Autenticazione" >/dev/null 2>&1; then
  echo "the second program opened the access window"; exit 1
fi
xdotool windowfocus --sync "$box" key Return
status=0
wait "$second" || status=$?
[ "$status" -ne 0 ] || { echo "the second program ended with status 0"; exit 1; }
echo "the second program was refused (status $status)"
