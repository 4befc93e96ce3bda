#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the portable core still builds for the browser: compiles vorla_core with Debian's
# emscripten (clang 14, libc++ 13) through the "web-core" preset, links it into a small program and
# runs that under Node.js. Exits non-zero if any of it fails.
# Usage: scripts/check-web-core.sh [--compile-only]
set -euo pipefail
cd "$(dirname "$0")/.."

run_smoke=1
case "${1:-}" in
    "") ;;
    --compile-only) run_smoke=0 ;;
    *) echo "usage: scripts/check-web-core.sh [--compile-only]" >&2 && exit 2 ;;
esac

bash scripts/install-deps.sh --build --web

# Debian's emscripten finds its JavaScript tools (acorn and friends) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# The packaged cache is frozen and read-only for users; a writable copy made of links serves as well.
cache=$(em-config CACHE)
if [ -z "${EM_CACHE:-}" ] && [ ! -w "$cache" ]; then
    export EM_CACHE=$PWD/build/web-core-cache
    rm -rf "$EM_CACHE"
    mkdir -p "$EM_CACHE"
    cp -as "$cache/." "$EM_CACHE/"
fi

cmake --preset web-core
if [ "$run_smoke" = 1 ]; then
    cmake --build --preset web-core -j"$(nproc)"
    node build/web-core/vorla-core-smoke.js
else
    cmake --build --preset web-core -j"$(nproc)" --target vorla_core
fi
echo "check-web-core: the core builds for the browser"
