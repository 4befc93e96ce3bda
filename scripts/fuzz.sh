#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset and runs each fuzz target for a bounded time, the targets side by side, each
# from its seed corpus under tests/fuzz/ (new finds go to build/fuzz/corpus/, the seeds stay as they are).
# Fails on a crash, a sanitizer report or a broken property; prints the executions of each target.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
    '' | *[!0-9]*) echo "fuzz: bad value for SECONDS: \"$seconds\"; run scripts/fuzz.sh with a whole number" >&2 && exit 2 ;;
esac

bash scripts/install-deps.sh --build --libs --desktop --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(( $(nproc) < 4 ? $(nproc) : 4 ))"

declare -A corpus=([fuzz_prefs]=prefs [fuzz_time_code]=time_code [fuzz_replay]=replay)
pids=()
for target in "${!corpus[@]}"; do
    work=build/fuzz/corpus/${corpus[$target]}
    mkdir -p "$work" build/fuzz/artifacts
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 \
        -artifact_prefix=build/fuzz/artifacts/"$target"- "$work" "tests/fuzz/${corpus[$target]}" \
        >"build/fuzz/$target.log" 2>&1 &
    pids+=("$!:$target")
done

failed=0
for entry in "${pids[@]}"; do
    pid=${entry%%:*} target=${entry#*:}
    if wait "$pid"; then status=ok; else status=FAILED failed=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$target.log" | tail -1)
    echo "fuzz: $target: ${runs:-?} executions in ${seconds} s: $status"
    [ "$status" = ok ] || tail -40 "build/fuzz/$target.log"
done
exit "$failed"
