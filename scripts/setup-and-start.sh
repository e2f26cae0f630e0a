#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and starts Lumivo:
# installs what is missing, builds in Release, lays down the program folder
# beside the executable (password file and user guide) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target lumivo lumivo-install

program_folder="$PWD/build-release/bin"
build-release/bin/lumivo-install "$program_folder"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Lumivo on a virtual screen (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$program_folder/lumivo"
fi
exec "$program_folder/lumivo"
