#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that Vorla's build, tests, benchmarks and browser check need, and only
# those that are missing. Safe to run again and again: with everything present it changes nothing and
# needs no root.
#
# Usage: scripts/install-deps.sh [GROUP...] [--check] [--list]
#   --build     compiler, CMake, Ninja, git
#   --libs      GoogleTest, Google Benchmark, nlohmann-json, Bullet
#   --desktop   window, GL, audio, stb and the font of the desktop game
#   --test      a virtual display and the tools the desktop and packaging tests use (cpack -G DEB, lintian)
#   --web       Debian's emscripten, Node.js and npm, fonttools and Chromium, for the browser game and its
#               test; then playwright-core from npm (package.json, package-lock.json) into node_modules/
#   --dev       clang-format, for contributors
#   --fuzz      clang and libFuzzer, for the fuzz preset (scripts/fuzz.sh)
#   --all       every group above
#   --check     only report what is missing (exit 1 if anything is)
#   --list      print the packages of the chosen groups and exit
# With no group: --build --libs --desktop --test, which is what scripts/run.sh and scripts/test.sh need.
set -euo pipefail

readonly BUILD_PACKAGES=(g++ cmake ninja-build pkg-config git ca-certificates)
readonly LIBS_PACKAGES=(libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev libbullet-dev)
readonly DESKTOP_PACKAGES=(libglfw3-dev libopenal-dev libopenal1 libgl-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core)
readonly TEST_PACKAGES=(xvfb xauth mesa-utils libgl1-mesa-dri appstream tzdata dpkg-dev file lintian man-db)
readonly WEB_PACKAGES=(emscripten nodejs fonttools python3 chromium)
readonly DEV_PACKAGES=(clang-format)
readonly FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

usage() { sed -n '2,/^set -euo/{/^set -euo/d;/^# SPDX-License-Identifier/d;s/^# \{0,1\}//;p}' "$0"; }

groups=()
mode=install
for arg in "$@"; do
    case "$arg" in
        --build | --libs | --desktop | --test | --web | --dev | --fuzz) groups+=("${arg#--}") ;;
        --all) groups+=(build libs desktop test web dev fuzz) ;;
        --check) mode=check ;;
        --list) mode=list ;;
        -h | --help) usage && exit 0 ;;
        *) echo "install-deps: unknown argument: $arg" >&2 && usage >&2 && exit 2 ;;
    esac
done
[ ${#groups[@]} -gt 0 ] || groups=(build libs desktop test)

wanted=()
for g in "${groups[@]}"; do
    case "$g" in
        build) wanted+=("${BUILD_PACKAGES[@]}") ;;
        libs) wanted+=("${LIBS_PACKAGES[@]}") ;;
        desktop) wanted+=("${DESKTOP_PACKAGES[@]}") ;;
        test) wanted+=("${TEST_PACKAGES[@]}") ;;
        web) wanted+=("${WEB_PACKAGES[@]}") ;;
        dev) wanted+=("${DEV_PACKAGES[@]}") ;;
        fuzz) wanted+=("${FUZZ_PACKAGES[@]}") ;;
    esac
done
# Debian's nodejs brings npm with it here, and Debian's npm package would conflict with it: ask for the
# package only when there is no npm command.
if [[ " ${groups[*]} " == *" web "* ]] && ! command -v npm >/dev/null; then wanted+=(npm); fi
# One of each, in the order first asked for.
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++')

if [ "$mode" = list ]; then
    printf '%s\n' "${wanted[@]}"
    exit 0
fi

is_installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=()
for p in "${wanted[@]}"; do
    is_installed "$p" || missing+=("$p")
done

# The browser test's one npm package, pinned by the lockfile; it drives the system's Chromium, so no
# browser is downloaded.
install_npm_packages() {
    [[ " ${groups[*]} " == *" web "* ]] || return 0
    local root
    root=$(cd "$(dirname "$0")/.." && pwd)
    [ -d "$root/node_modules/playwright-core" ] && return 0
    if [ "$mode" = check ]; then
        echo "install-deps: missing: npm package playwright-core (npm ci)"
        return 1
    fi
    echo "install-deps: installing npm packages (npm ci)"
    local log
    log=$(mktemp)
    if ! (cd "$root" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) >"$log" 2>&1; then
        tail -5 "$log" >&2
        rm -f "$log"
        echo "install-deps: npm ci could not fetch playwright-core from the npm registry (network or TLS" \
            "certificates?); the browser test needs it" >&2
        return 1
    fi
    rm -f "$log"
}

if [ ${#missing[@]} -eq 0 ]; then
    install_npm_packages
    echo "install-deps: all ${#wanted[@]} packages present (${groups[*]})"
    exit 0
fi
if [ "$mode" = check ]; then
    echo "install-deps: missing: ${missing[*]}"
    exit 1
fi

if ! command -v apt-get >/dev/null; then
    echo "install-deps: apt-get not found; this script is for Debian 12. Install by hand: ${missing[*]}" >&2
    exit 1
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        as_root=(sudo)
    else
        echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
        echo "install-deps: run this script as root, or install sudo, or run as root:" >&2
        echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

still=()
for p in "${missing[@]}"; do
    is_installed "$p" || still+=("$p")
done
if [ ${#still[@]} -gt 0 ]; then
    echo "install-deps: still missing after apt-get: ${still[*]}" >&2
    exit 1
fi
install_npm_packages
echo "install-deps: done"
