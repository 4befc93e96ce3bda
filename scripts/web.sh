#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Vorla for the browser with Debian's emscripten (the "web" preset) and writes the site to
# build/web/site/, index.html at its root. Installs what is missing first.
#
# Usage: scripts/web.sh [--serve [PORT]] [--test] [--bench]
#   --serve [PORT]  then serve the site on 127.0.0.1 only (default port 8080) until Ctrl+C
#   --test          then run the browser test (headless Chromium, a phone's viewport)
#   --bench         then time a level's frames in the browser against `vorla --bench-render` natively
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0 port=8080 test=0 bench=0
while [ $# -gt 0 ]; do
    case "$1" in
        --serve)
            serve=1
            if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then
                port=$2
                shift
            fi
            ;;
        --test) test=1 ;;
        --bench) bench=1 ;;
        -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;/^# SPDX-License-Identifier/d;s/^# \{0,1\}//;p}' "$0" && exit 0 ;;
        *) echo "web.sh: unknown argument: $1" >&2 && sed -n '5,9s/^# //p' "$0" >&2 && exit 2 ;;
    esac
    shift
done
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "web.sh: bad port: $port (use 1 to 65535)" >&2
    exit 2
fi

bash scripts/install-deps.sh --build --web

# Debian's emscripten finds its JavaScript tools (acorn and friends) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
# The packaged cache is frozen and read-only for users; a writable copy made of links serves as well.
# The preset points EM_CACHE here.
cache=$(em-config CACHE)
if [ ! -e build/web-cache/sysroot ]; then
    rm -rf build/web-cache
    mkdir -p build/web-cache
    cp -as "$cache/." build/web-cache/
fi

jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
site=build/web/site
gz=0
for f in "$site"/*; do gz=$((gz + $(gzip -9c "$f" | wc -c))); done
echo "web.sh: the site is in $site ($(du -sh "$site" | cut -f1); $gz bytes with each file gzipped)"

if [ "$test" = 1 ]; then node tests/web/site_test.mjs "$site"; fi
if [ "$bench" = 1 ]; then
    # The native figure from the same machine in the same run, the way the README times it.
    bash scripts/install-deps.sh --build --libs --desktop --test
    cmake --preset default >/dev/null
    cmake --build --preset default -j"$jobs" --target vorla
    # Other work on the machine moves both figures: the two take turns, three times, and the medians count.
    natives=() browsers=()
    for round in 1 2 3; do
        natives+=("$(ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 720x1280x24" build/default/src/app/vorla --bench-render --scene Canyon)")
        browsers+=("$(node tests/web/bench.mjs "$site" Canyon)")
        echo "web.sh: round $round: native  ${natives[-1]}"
        echo "web.sh: round $round: browser ${browsers[-1]}"
    done
    node -e 'const runs = process.argv.slice(1).map(JSON.parse), n = runs.length / 2;
      const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      const native = median(runs.slice(0, n).map((r) => r.medianMs)), browser = median(runs.slice(n).map((r) => r.medianMs));
      console.log(`web.sh: median frame: native ${native.toFixed(2)} ms, browser ${browser.toFixed(2)} ms: browser / native = ${(browser / native).toFixed(2)}`);' \
        "${natives[@]}" "${browsers[@]}"
    echo "web.sh: nproc $(nproc)"
fi
if [ "$serve" = 1 ]; then
    echo "web.sh: serving $site on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
