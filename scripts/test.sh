#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds a preset (default: "default") and runs its tests with ctest. The
# default preset with no ctest arguments also builds the browser game and runs its test in headless
# Chromium (scripts/web.sh --test).
# Usage: scripts/test.sh [PRESET] [ctest arguments...]   e.g. scripts/test.sh asan -R Engine
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    preset=$1
    shift
fi

browser=0
[ "$preset" = default ] && [ $# -eq 0 ] && browser=1

groups=(--build --libs --desktop --test)
[ "$browser" = 1 ] && groups+=(--web)
bash scripts/install-deps.sh "${groups[@]}"
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" "$@"
if [ "$browser" = 1 ]; then bash scripts/web.sh --test; fi
