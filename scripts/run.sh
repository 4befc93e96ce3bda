#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the game and opens its window. Extra arguments go to vorla
# (e.g. --demo, --lang es, --size 720x1280; see --help). With no display, vorla says how to get one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --build --libs --desktop
cmake --preset default
cmake --build --preset default -j"$(nproc)" --target vorla vorla-sim
exec build/default/src/app/vorla "$@"
