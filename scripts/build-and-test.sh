#!/usr/bin/env bash
# Builds everything (program, tests, benchmarks) and runs every test.
# BUILD_DIR and extra CMake options may be given in the environment
# (.ci/run uses them for the sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build_dir="${BUILD_DIR:-build-test}"
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_EXTRA:-}
cmake --build "$build_dir" -j"$(nproc)"
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
