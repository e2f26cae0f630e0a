#!/usr/bin/env bash
# Drives an installed Lumivo as a new user would, on the X display it is given:
# starts the program, logs in with the initial password, opens the actor
# archive, fills the boxes a card needs and saves it. Usage:
#   drive-first-card.sh <lumivo executable> <initial password> <actor's name> <screenshot folder>
set -euo pipefail
program="$1" password="$2" name="$3" shots="$4"

"$program" >"$shots/lumivo.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

shot() { import -window root "$shots/$1.png" || true; }
fail() { echo "drive: $*" >&2; shot failure; cat "$shots/lumivo.log" >&2; exit 1; }

# The first visible window whose title is exactly $1 (waits up to 30 s).
window() {
  local w
  for _ in $(seq 60); do
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "$1" ] && { echo "$w"; return 0; }
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    sleep 0.5
  done
  fail "no window \"$1\""
}

# Clicks the point (x, y) of a design panel of width pw and height ph, which
# the window centres.
click_in_panel() {
  local w="$1" pw="$2" ph="$3" x="$4" y="$5" WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(WIDTH|HEIGHT)=')"
  local left=$(((WIDTH - pw) / 2)) top=$(((HEIGHT - ph) / 2))
  [ "$left" -lt 0 ] && left=0
  [ "$top" -lt 0 ] && top=0
  xdotool mousemove --window "$w" $((left + x)) $((top + y)) click 1
}

access="$(window " Lumivo - Autenticazione")"
shot access
xdotool windowfocus --sync "$access"
xdotool type --delay 40 "$password"
xdotool key Return

# The hub: the actor tile is the first of the four.
hub="$(window " Lumivo")"
sleep 1
shot hub
click_in_panel "$hub" 1000 680 384 250

editor="$(window " Lumivo - Archivio Attori")"
sleep 1
xdotool windowfocus --sync "$editor"
# Enter walks the boxes in reading order, from the stage name onwards:
# name, sex, birth date, citizenship, birthplace, address, tax code, masterpiece.
xdotool type --delay 40 "$name"
xdotool key Return
xdotool type --delay 40 "M"
xdotool key Return Return
xdotool type --delay 40 "italiana"
xdotool key Return Return Return Return
xdotool type --delay 40 "Il primo film"
shot card
# Save is the third button of the first tool box.
click_in_panel "$editor" 996 692 113 31
sleep 2
shot saved
xdotool key Return
