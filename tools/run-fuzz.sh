#!/usr/bin/env bash
# Runs the raster fuzzer for a bounded time: tools/run-fuzz.sh FUZZER SECONDS
# A crash, a sanitizer report or a write outside the drawn page fails the run;
# the input that did it is saved next to the fuzzer.
set -euo pipefail
fuzzer=$1
seconds=$2
corpus=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$corpus" "$log"' EXIT
echo "raster fuzzer: ${seconds} s"
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=1024 \
    -artifact_prefix="$(dirname "$fuzzer")/" "$corpus" \
    > "$log" 2>&1 || { tail -n 60 "$log"; echo "raster fuzzer: FAILED"; exit 1; }
grep -E '^stat::number_of_executed_units' "$log" || true
echo "raster fuzzer: no crash, no sanitizer report, no stray write"
