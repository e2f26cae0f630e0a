#!/usr/bin/env bash
# Checks a built Debian package the way a new user meets it, without
# installing it on this machine: lintian on the package, the menu entry and
# the AppStream file validated, then the package unpacked into a temporary root
# (the print module must lie where the program looks for it) and the program
# started from there on a virtual screen by an unprivileged user with a fresh
# home. It logs in with the initial password, saves a first
# actor card, and the card must be found in the user's new data folder; a
# second program on that folder must be refused. The data folder and its
# files must be the user's alone.
# Usage: check-package.sh <lumivo_*.deb> [initial password]
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(realpath "$1")"
password="${2:-lumivo}"
user_id=65534 # nobody

lintian_args=(--fail-on error)
echo "== lintian $(basename "$deb")"
lintian "${lintian_args[@]}" "$deb"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "== desktop-file-validate, appstreamcli validate"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

for f in usr/bin/lumivo usr/share/lumivo/Guida.pdf usr/share/lumivo/unins000.dll \
         usr/share/icons/hicolor/scalable/apps/lumivo.svg usr/share/man/man1/lumivo.1.gz; do
  [ -e "$root/$f" ] || { echo "missing from the package: /$f"; exit 1; }
done
# The print module lies where the program looks for it, and the system has
# every library that it needs.
module="$(strings -a "$root/usr/bin/lumivo" | grep -m1 '/liblumivo_print\.so$' || true)"
[ -n "$module" ] && [ -f "$root/usr/bin/$module" ] ||
  { echo "the print module is not where the program looks for it: /usr/bin/${module:-?}"; exit 1; }
if ldd "$root/usr/bin/$module" | grep -q 'not found'; then
  echo "the print module's libraries are missing:"; ldd "$root/usr/bin/$module"; exit 1
fi
echo "print module: /usr/bin/$module"
for size in 48 128 256; do
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/lumivo.png")" = "${size}x${size}" ] ||
    { echo "icon ${size}x${size}: wrong size"; exit 1; }
done

# The unprivileged user's fresh home and a place for screenshots.
home="$work/home"
shots="${LUMIVO_PACKAGE_SHOTS:-$work/shots}"
mkdir -p "$home" "$shots"
chmod 755 "$work" "$root"
chown "$user_id:$user_id" "$home" "$shots"
as_user() { setpriv --reuid="$user_id" --regid="$user_id" --clear-groups env -i PATH="$PATH" HOME="$home" "$@"; }
# The user runs copies of the driving scripts: the clone may lie in a folder
# that only its owner can enter.
scripts="$work/scripts"
mkdir -p "$scripts"
cp packaging/drive-first-card.sh packaging/second-start.sh "$scripts/"
chmod 755 "$scripts" "$scripts"/*.sh

name="Prova Pacchetto $$"
echo "== first card as an unprivileged user (Xvfb, xdotool)"
as_user xvfb-run -a -s "-screen 0 1366x768x24" \
  "$scripts/drive-first-card.sh" "$root/usr/bin/lumivo" "$password" "$name" "$shots"

data="$home/.local/share/Lumivo"
for f in unins000.dll Guida.pdf Archivio_Attori.pro; do
  [ -f "$data/$f" ] || { echo "not in the data folder: $f"; ls -la "$data" || true; exit 1; }
done
cmp "$data/Guida.pdf" "$root/usr/share/lumivo/Guida.pdf"
grep -qF "$name" "$data/Archivio_Attori.pro" || { echo "the card is not in $data/Archivio_Attori.pro"; exit 1; }
echo "the card is in $data/Archivio_Attori.pro"
# The new data folder and what the program made in it are the user's alone.
[ "$(stat -c %a "$data")" = 700 ] || { echo "the data folder is not private:"; stat "$data"; exit 1; }
for f in unins000.dll Guida.pdf Archivio_Attori.pro; do
  [ "$(stat -c %a "$data/$f")" = 600 ] || { echo "$f is not private:"; stat "$data/$f"; exit 1; }
done
echo "the data folder and its files are private (700, 600)"

echo "== a second program on the same folder is refused"
as_user xvfb-run -a -s "-screen 0 1366x768x24" \
  "$scripts/second-start.sh" "$root/usr/bin/lumivo" "$shots"
echo "package checked: $(basename "$deb")"
