#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and the
# machine lacks. Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libbenchmark-dev libzip-dev libxcb1-dev
  xvfb xauth imagemagick fonts-dejavu-core fonts-liberation2
  clang libclang-rt-14-dev clang-format
  poppler-utils libreoffice-calc-nogui
  dpkg-dev fakeroot file lintian desktop-file-utils appstream xdotool util-linux
  libxlsxwriter-dev libcsv-dev gnumeric python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
