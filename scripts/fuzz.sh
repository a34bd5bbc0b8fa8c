#!/usr/bin/env bash
# Runs every fuzz harness of a fuzzing build for a while, starting from the
# kept corpus (tests/corpus/NAME). New inputs go to a working corpus in the
# build folder; an input that makes a harness fail is written into
# tests/corpus/NAME, where `make test` replays it from then on.
set -euo pipefail
build=${1:?usage: fuzz.sh BUILD-FOLDER [SECONDS]}
seconds=${2:-60}
cd "$(dirname "$0")/.."
status=0
for harness in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$harness" ] && [ -x "$harness" ] || continue
    name=${harness##*/fuzz_}
    work="$build/corpus/$name"
    mkdir -p "$work"
    echo "== $name: $seconds s"
    if ! "$harness" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="tests/corpus/$name/found-" "$work" "tests/corpus/$name" 2> "$build/fuzz-$name.log"; then
        status=1
        echo "   a failing input was kept in tests/corpus/$name (log: $build/fuzz-$name.log)"
    fi
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$build/fuzz-$name.log" | sed 's/^/   /' || true
done
exit $status
