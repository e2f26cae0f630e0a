#!/usr/bin/env bash
# Drives an installed Lumivo as a new user would, on the X display it is given:
# starts the program, logs in with the initial password, opens the actor
# archive, fills the boxes a card needs, saves it and opens its print preview.
# Each window on the way is shot into the screenshot folder. Usage:
#   drive-first-card.sh <program> <initial password> <actor's name> <screenshot folder>
# The program is a command without arguments: the Linux executable, or a
# launcher that starts the Windows one under Wine.
#
# Under Wine on a bare X server there is no window manager: windows have no
# frames, and a window that is closed may stay on the screen a moment while
# the next one is already shown, so each shot waits for the window it is of to
# be the only one.
set -euo pipefail
program="$1" password="$2" name="$3" shots="$4"

"$program" >"$shots/lumivo.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

shot() { import -window root "$shots/$1.png" || true; }
fail() {
  echo "drive: $*" >&2
  shot failure
  echo "drive: visible windows:" >&2
  titles >&2
  cat "$shots/lumivo.log" >&2
  exit 1
}
titles() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    printf '  "%s"\n' "$(xdotool getwindowname "$w" 2>/dev/null)"
  done
}

# The first visible window whose title is exactly $1 (waits up to 30 s).
window() {
  local w
  for _ in $(seq 60); do
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "$1" ] && {
        echo "$w"
        return 0
      }
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    sleep 0.5
  done
  fail "no window \"$1\""
}

# Waits until no window titled exactly $1 is visible (up to 15 s).
gone() {
  local w shown
  for _ in $(seq 30); do
    shown=0
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && shown=1
    done
    [ "$shown" -eq 0 ] && return 0
    sleep 0.5
  done
  fail "the window \"$1\" is still shown"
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
sleep 1
shot access
xdotool windowfocus --sync "$access"
xdotool type --delay 40 "$password"
xdotool key Return

# The hub: the actor tile is the first of the four.
hub="$(window " Lumivo")"
gone " Lumivo - Autenticazione"
sleep 1
shot hub
click_in_panel "$hub" 1000 680 384 250

editor="$(window " Lumivo - Archivio Attori")"
gone " Lumivo"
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
# Save is the third button of the first tool box; the program says the card
# is in the archive, and Enter takes the message away.
click_in_panel "$editor" 996 692 113 31
sleep 2
shot saved
xdotool key Return
sleep 1

# The preview is the button of the third tool box: a window that says what it
# shows, then, on Enter, the page itself, drawn by the print module.
xdotool windowfocus --sync "$editor"
click_in_panel "$editor" 996 692 427 31
ask="$(window " Anteprima di stampa")"
sleep 1
shot preview-ask
xdotool windowfocus --sync "$ask"
xdotool key Return
window "Scheda attore" >/dev/null
sleep 2
shot preview
