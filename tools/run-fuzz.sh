#!/usr/bin/env bash
# Runs a fuzzer for a bounded time: tools/run-fuzz.sh FUZZER SECONDS [SEED_FOLDER]
# The fuzzer's name (raster_fuzz, demo_fuzz) names it in every message. A crash, a
# sanitizer report or a failed check of the fuzzer's own fails the run; the input that
# did it is saved next to the fuzzer. Seed inputs, when given, start the corpus.
set -euo pipefail
fuzzer=$1
seconds=$2
seeds=${3:-}
name="$(basename "$fuzzer" _fuzz) fuzzer"
corpus=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$corpus" "$log"' EXIT
if [ -n "$seeds" ]; then
    cp "$seeds"/* "$corpus"/
fi
echo "${name}: ${seconds} s"
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=1024 \
    -artifact_prefix="$(dirname "$fuzzer")/" "$corpus" \
    > "$log" 2>&1 || { tail -n 60 "$log"; echo "${name}: FAILED"; exit 1; }
grep -E '^stat::number_of_executed_units' "$log" || true
echo "${name}: no crash, no sanitizer report, no failed check"
