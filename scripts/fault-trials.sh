#!/usr/bin/env bash
# The full fault sweep: every action that writes, failed at each of its file
# operations with two errors, killed at each of them, each of its writes taking
# only part of its bytes, and killed a few hundred times more at random
# moments. The test suite runs the same trials with one error at each operation
# and without the random kills. Builds first when needed; takes Qt Test's row
# selection (trials:loan-lend).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build_dir="${BUILD_DIR:-build-test}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target faults_test_fault_trials
# The sweep takes about an hour on two cores. QtTest stops a test function
# after five minutes, and its watchdog may time several rows (up to the whole
# sweep) together: six hours, so that it never cuts the sweep midway.
LUMIVO_FAULT_TRIALS=full QTEST_FUNCTION_TIMEOUT=21600000 QT_QPA_PLATFORM=offscreen \
    "$build_dir/bin/faults_test_fault_trials" "$@"
