#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan, UBSan; the build scripts/sanitize.sh uses) and runs each
# for a bounded time, seeded from examples/ and fuzz/seeds/, as many at once as there are cores.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/clang-build.sh
shopt -s nullglob
targets=()
for target in build-sanitize/fuzz/fuzz_*; do
    [ -x "$target" ] && targets+=("$target")
done
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run() {
    local target=$1 name corpus
    name=$(basename "$target")
    corpus=build-sanitize/corpus/$name
    mkdir -p "$corpus"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$corpus" fuzz/seeds/"${name#fuzz_}" examples >"$logs/$name" 2>&1
}
status=0
slots=$(nproc)
pids=()
names=()
for target in "${targets[@]}"; do
    echo "fuzz: $(basename "$target") for ${seconds}s"
    run "$target" &
    pids+=($!)
    names+=("$(basename "$target")")
    if ((${#pids[@]} >= slots)); then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for name in "${names[@]}"; do
    echo "== $name"
    tail -n 12 "$logs/$name"
done
exit $status
