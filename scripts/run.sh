#!/usr/bin/env bash
# Installs what is missing, builds the default preset and runs the game. Until the desktop window
# exists, "the game" is vorla-sim playing the demo scene headless and printing its summary.
# Extra arguments go to vorla-sim (e.g. --frames 600 --seed 7).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --build --libs --desktop
cmake --preset default
cmake --build --preset default -j"$(nproc)"
exec build/default/src/app/vorla-sim --scene Demo "$@"
