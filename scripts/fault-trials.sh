#!/usr/bin/env bash
# The full fault sweep: every action that writes, failed at each of its file
# operations with two errors, killed at each of them, and killed a few hundred
# times more at random moments. The test suite runs the same trials without
# the random kills. Builds first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build_dir="${BUILD_DIR:-build-test}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target faults_test_fault_trials
LUMIVO_FAULT_TRIALS=full QT_QPA_PLATFORM=offscreen "$build_dir/bin/faults_test_fault_trials" "$@"
