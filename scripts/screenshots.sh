#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's screenshots with the game itself, on a virtual display, into docs/screenshots/.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build/default; build vorla first)
set -euo pipefail
cd "$(dirname "$0")/.."

vorla=${1:-build/default}/src/app/vorla
out=docs/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"

shot() {
    local name=$1
    shift
    # A fresh save for each, so every picture starts from a new player's state.
    rm -rf "${data:?}"/*
    ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 720x1280x24" \
        "$vorla" --lang en --data-dir "$data" --screenshot "$out/$name.png" "$@" >/dev/null
    echo "screenshots: $out/$name.png"
}

shot main-menu --frames 30
shot level --scene Dusk --demo --frames 900
# An idle runner misses its first turn; the game-over screen is up 1.5 s later.
shot game-over --scene Canyon --frames 1000
shot characters --scene CharacterSelection --frames 30
# The window loses the focus mid-run and the game holds under the pause screen.
shot pause --scene Meadow --demo --frames 700 --blur-at 650
# Each level in play, the autopilot at the controls.
for level in Meadow Canyon Glacier Dusk; do
    shot "level-${level,,}" --scene "$level" --demo --frames 780
done
