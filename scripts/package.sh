#!/usr/bin/env bash
# Builds the Debian package from a Release build folder (by default the one
# the README's first command makes, build-release/; another may be given as the
# first argument): the program and its package data, then CPack. The package
# lands in <build folder>/package/lumivo_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build_dir="${1:-build-release}"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${CMAKE_EXTRA:-}
fi
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")"
if [ "$build_type" != "Release" ]; then
  echo "$build_dir is a $build_type build; the package is made from a Release build." >&2
  exit 1
fi
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target lumivo lumivo-package-data
rm -f "$build_dir"/package/lumivo_*.deb
(cd "$build_dir" && cpack -G DEB -C Release >/dev/null)
ls "$build_dir"/package/lumivo_*.deb
