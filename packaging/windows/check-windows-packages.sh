#!/usr/bin/env bash
# Uses the Windows packages as a new user would, under Wine on a virtual
# display, in a Wine prefix made afresh: installs with the installer (silent),
# starts the installed program, logs in with the initial password and saves a
# first card, which must land in the user's data folder (%APPDATA%\Lumivo);
# unpacks the portable zip into a new folder, saves a card there, which must
# land beside the program and add nothing to the data folder; uninstalls
# (silent) and finds the program gone and the user's data kept. Screenshots of
# every window on the way are kept in <package folder>/shots. Usage:
#   check-windows-packages.sh <package folder> <initial password>
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
packages="$(cd "$1" && pwd)"
password="$2"

# The rest runs on the virtual display.
if [ "${3:-}" != --on-display ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$packages" "$password" --on-display
fi

WINE="${WINE:-/usr/lib/wine/wine64}"
work="$(mktemp -d /tmp/ship-check.XXXXXX)"
shots="$packages/shots"
rm -rf "$shots"
mkdir -p "$shots"
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINELOADER="$WINE" WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands the program none of these, but the drive's own tools are Qt-free.
unset QT_QPA_PLATFORM

fail() {
  printf 'check-windows-packages: %s\n' "$*" >&2
  wineserver -k 2>/dev/null || true
  exit 1
}
pass() { printf 'ok: %s\n' "$*"; }

# Waits for every program of the prefix to end ($1 seconds at most).
settle() {
  timeout "$1" wineserver -w || {
    wineserver -k || true
    fail "Wine programs still running after $1 s"
  }
}

"$WINE" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
settle 120
drive_c="$WINEPREFIX/drive_c"
user="$(id -un)"
appdata="$drive_c/users/$user/AppData/Roaming"
data="$appdata/Lumivo"

setup="$(find "$packages" -maxdepth 1 -name 'Lumivo-*-setup.exe' -print -quit)"
zip="$(find "$packages" -maxdepth 1 -name 'Lumivo-*-portable.zip' -print -quit)"
[ -n "$setup" ] || fail "no installer in $packages"
[ -n "$zip" ] || fail "no portable zip in $packages"

# The card is saved by driving the program's windows as on Linux; the program
# is a command that starts the Windows one under Wine.
drive_card() {
  local exe=$1 name=$2 out=$3 launcher
  launcher="$work/run-$(basename "$out").sh"
  printf '#!/bin/sh\nexec "%s" "%s"\n' "$WINE" "$exe" >"$launcher"
  chmod +x "$launcher"
  mkdir -p "$out"
  timeout 180 "$here/../drive-first-card.sh" "$launcher" "$password" "$name" "$out" ||
    fail "the drive of $exe failed (screenshots: $out)"
  # The program is ended with the drive; whatever Wine keeps running with it too.
  sleep 1
  wineserver -k 2>/dev/null || true
  sleep 1
}

# A card file that holds the actor's name.
card_saved() {
  local file=$1 name=$2
  [ -s "$file" ] || return 1
  grep -qaF "$name" "$file" || iconv -f utf-8 -t cp1252 <<<"$name" | grep -qaFf - "$file"
}

# --- the installer
"$WINE" "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer failed"
settle 120
install="$drive_c/Program Files/Lumivo"
[ -f "$install/bin/lumivo.exe" ] || fail "nothing installed under Program Files\\Lumivo\\bin"
[ -s "$install/share/lumivo/unins000.dll" ] && [ -s "$install/share/lumivo/Guida.pdf" ] ||
  fail "no password file or guide under share\\lumivo"
[ ! -e "$install/bin/unins000.dll" ] || fail "a password file lies beside the installed program"
[ ! -e "$install/bin/Qt6Test.dll" ] || fail "the test library is installed"
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivo' /v UninstallString \
  >"$work/reg.txt" 2>&1 || fail "not registered in Add/Remove programs"
grep -q "Disinstalla Lumivo.exe" "$work/reg.txt" || fail "no uninstaller registered: $(cat "$work/reg.txt")"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Lumivo.lnk"
[ -s "$menu" ] || fail "no Start menu entry"
pass "installed under Program Files\\Lumivo, registered, with a Start menu entry"

[ ! -e "$data" ] || fail "a data folder exists before the first start"
drive_card 'C:\Program Files\Lumivo\bin\lumivo.exe' "Attore Installato" "$shots/installed"
card_saved "$data/Archivio_Attori.pro" "Attore Installato" || fail "no card in %APPDATA%\\Lumivo\\Archivio_Attori.pro"
[ -s "$data/unins000.dll" ] || fail "the data folder was not seeded with the password file"
pass "installed program: card saved in %APPDATA%\\Lumivo"

# --- the portable zip
portable="$work/portable"
mkdir -p "$portable"
unzip -q "$zip" -d "$portable"
folder="$(find "$portable" -mindepth 1 -maxdepth 1 -type d -print -quit)"
[ -f "$folder/lumivo.exe" ] && [ -s "$folder/unins000.dll" ] && [ -s "$folder/Guida.pdf" ] ||
  fail "the zip holds no program folder with its password file and guide"
[ ! -e "$folder/Qt6Test.dll" ] || fail "the zip holds the test library"
(cd "$appdata" && find . -printf '%p %s %T@\n' | sort) >"$work/appdata-before.txt"
drive_card "Z:$(printf '%s' "$folder/lumivo.exe" | tr / '\\')" "Attore Portatile" "$shots/portable"
card_saved "$folder/Archivio_Attori.pro" "Attore Portatile" || fail "no card beside the portable program"
(cd "$appdata" && find . -printf '%p %s %T@\n' | sort) >"$work/appdata-after.txt"
diff "$work/appdata-before.txt" "$work/appdata-after.txt" >"$work/appdata.diff" ||
  fail "the portable program wrote into AppData: $(cat "$work/appdata.diff")"
pass "portable program: card saved beside lumivo.exe, nothing new in AppData"

# --- the uninstaller (it copies itself away and runs from there: the prefix
# is waited on until it ends)
"$WINE" "$install/Disinstalla Lumivo.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
settle 120
[ ! -e "$install" ] || fail "left after uninstalling: $(cd "$install" && find . | head)"
[ ! -e "$menu" ] || fail "the Start menu entry is left after uninstalling"
! "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivo' >/dev/null 2>&1 ||
  fail "still registered in Add/Remove programs after uninstalling"
card_saved "$data/Archivio_Attori.pro" "Attore Installato" || fail "uninstalling took the user's data"
pass "uninstalled: program files and registration gone, the user's data kept"

wineserver -k 2>/dev/null || true
rm -rf "$work"
