#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says; lists the
# files that clang-format would change and exits non-zero when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
