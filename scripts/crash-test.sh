#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kills vorla-sim with SIGKILL at random moments while its autopilot plays and saves, and checks after
# every kill that the save file still loads whole and that the best score and the coins never went
# down. Then the same with two copies on one data directory: the second must say the directory is in
# use and never write (it stores a mode the first never stores, so any write of its own would show).
# Usage: scripts/crash-test.sh [--nightly] [--seed N]
#   default: 30 kills and 10 two-copy rounds (for CI); --nightly: 300 kills and 60 rounds.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=30 rounds=10 seed=$$
while [ $# -gt 0 ]; do
    case "$1" in
        --nightly) kills=300 rounds=60 ;;
        --seed)
            [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "crash-test: bad value for --seed: \"${2:-}\"; run with --help" >&2; exit 2; }
            seed=$2
            shift
            ;;
        -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;/^# SPDX-License-Identifier/d;s/^# \{0,1\}//;p}' "$0" && exit 0 ;;
        *) echo "crash-test: unknown option: $1; run scripts/crash-test.sh --help" >&2 && exit 2 ;;
    esac
    shift
done
RANDOM=$seed
echo "crash-test: seed $seed (repeat with --seed $seed)"

sim=build/default/src/app/vorla-sim
if [ ! -x "$sim" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target vorla-sim -j"$(( $(nproc) < 4 ? $(nproc) : 4 ))"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorla-crash-XXXXXX")
running=()
trap 'kill -KILL "${running[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
failures=0 best=0 coins=0

fail() {
    echo "crash-test: FAILED: $*" >&2
    failures=$((failures + 1))
}

# A random pause of 10 to 600 ms.
nap() { sleep "0.$(printf '%03d' $((RANDOM % 590 + 10)))"; }

# Reads the save as the game does; fails on a damaged file or on progress that went down.
check() {
    local what=$1 out err
    out=$("$sim" --scene Canyon --frames 1 --data-dir "$data" 2>"$work/check.err") || {
        fail "$what: the checking run failed: $(cat "$work/check.err")"
        return
    }
    if [ -s "$work/check.err" ]; then fail "$what: the save did not load cleanly: $(cat "$work/check.err")"; fi
    if compgen -G "$data/prefs.json.corrupt-*" >/dev/null; then fail "$what: a save was moved aside"; fi
    local b c
    b=$(grep -o '"best":-\{0,1\}[0-9]*' <<<"$out" | cut -d: -f2)
    c=$(grep -o '"coins":-\{0,1\}[0-9]*' <<<"$out" | cut -d: -f2)
    if [ "$b" -lt "$best" ] || [ "$c" -lt "$coins" ]; then
        fail "$what: progress went down: best $best -> $b, coins $coins -> $c"
    fi
    best=$b coins=$c
}

# exec, so that $! is the game itself and the kill reaches it.
play() { exec "$sim" --bot --scene Canyon --frames 1000000000 --seed "$1" --data-dir "$data" "${@:2}"; }

for ((i = 1; i <= kills; ++i)); do
    play $((RANDOM + 1)) >/dev/null 2>&1 &
    pid=$!
    running=("$pid")
    nap
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check "kill $i"
done
kill_failures=$failures
echo "crash-test: $kills kills, $kill_failures failures; best $best, coins $coins"

# Whether a copy holds the directory's lock, seen in /proc/locks: taking the lock to find out would make
# a copy starting at that moment find the directory in use.
held() {
    local inode
    inode=$(stat -c %i "$data/prefs.json.lock" 2>/dev/null) || return 1
    grep -q ":$inode " /proc/locks
}

notice="$data is in use by another Vorla; this copy will not save progress"
void=0
for ((i = 1; i <= rounds; ++i)); do
    # Each copy stores its own mode as it starts: an EASY in the file is the second copy's write.
    play $((RANDOM + 1)) --mode normal >"$work/first.out" 2>/dev/null &
    first=$!
    running=("$first")
    for _ in $(seq 200); do
        held && break
        sleep 0.005
    done
    play $((RANDOM + 1)) --mode easy >/dev/null 2>"$work/second.err" &
    second=$!
    running=("$first" "$second")
    for _ in $(seq 200); do
        [ -s "$work/second.err" ] && break
        sleep 0.005
    done
    nap
    kill -KILL "$first" "$second" 2>/dev/null || true
    wait "$first" "$second" 2>/dev/null || true
    if grep -qF "$notice" "$work/second.err"; then
        if grep -q '"EASY"' "$data/prefs.json" 2>/dev/null; then fail "round $i: the second copy wrote the save"; fi
    elif [ -s "$work/first.out" ]; then
        # The first run ended (its runner died) before the second opened: the second owned the directory.
        void=$((void + 1))
    else
        fail "round $i: the second copy did not say the directory was in use: $(head -3 "$work/second.err")"
    fi
    check "round $i"
done
echo "crash-test: $rounds two-copy rounds ($void without a second copy: the first run had ended)," \
    "$((failures - kill_failures)) failures; best $best, coins $coins"
[ "$failures" -eq 0 ]
