#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds a preset (default: "default") and runs its tests with ctest.
# Usage: scripts/test.sh [PRESET] [ctest arguments...]   e.g. scripts/test.sh asan -R Engine
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    preset=$1
    shift
fi

bash scripts/install-deps.sh --build --libs --desktop --test
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" "$@"
