#!/usr/bin/env bash
# Builds the fuzz targets and fuzzes all of them side by side for SECONDS (600 by default), each
# from a scratch copy of its corpus with its dictionary, then prints each target's inputs a second,
# coverage and share of system time. Exits non-zero when a target found a crash.
#   scripts/fuzz.sh [SECONDS]
# scripts/test.sh sources this file for the build and the runs of a single target.
set -euo pipefail

# Configures and builds build-fuzz/ (clang with libFuzzer).
fuzz_build() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMT_FUZZERS=ON -DMT_TESTS=OFF -DMT_APP=OFF
    cmake --build build-fuzz -j "$(nproc)"
}

# Gives the target a fresh build-fuzz/scratch/<target>/ with a copy of its checked-in corpus
# (runs never write into the source tree) and an empty findings folder.
fuzz_scratch() {
    local scratch="build-fuzz/scratch/$1"
    rm -rf "$scratch"
    mkdir -p "$scratch/corpus" "$scratch/findings"
    cp tests/fuzz/corpus/"$1"/* "$scratch/corpus/"
}

# Fuzzes one target for the given seconds on its scratch corpus; libFuzzer's output goes to stdout.
# The data-file and transfer targets write and remove a file or two for every input in their
# temporary folder: without a TMPDIR of the caller's, it is made on the RAM file system, where that
# costs far less system time than on a journalled disk.
fuzz_run() {
    local name=$1 seconds=$2 scratch="build-fuzz/scratch/$1" tmp=${TMPDIR:-}
    if [ -z "$tmp" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=/dev/shm; fi
    TMPDIR=${tmp:-/tmp} "build-fuzz/$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=6144 \
        -print_final_stats=1 -dict="tests/fuzz/$name.dict" -artifact_prefix="$scratch/findings/" \
        "$scratch/corpus" 2>&1
}

fuzz_targets() {
    local target
    for target in build-fuzz/fuzz_*; do
        if [ -f "$target" ] && [ -x "$target" ]; then basename "$target"; fi
    done
}

fuzz_side_by_side() {
    local seconds=${1:-600} name failed=0
    fuzz_build
    local names=($(fuzz_targets))
    local logs=build-fuzz/scratch/logs
    rm -rf "$logs"
    mkdir -p "$logs"
    echo "fuzzing ${#names[@]} targets side by side for $seconds s"
    for name in "${names[@]}"; do
        fuzz_scratch "$name"
        # real, user and system seconds of the run into <target>.time
        (
            TIMEFORMAT='%R %U %S'
            status=0
            { time fuzz_run "$name" "$seconds" > "$logs/$name.log" || status=$?; } 2> "$logs/$name.time"
            echo "$status" > "$logs/$name.status"
        ) &
    done
    wait
    printf '%-22s %10s %7s %9s %9s %6s  %s\n' target inputs/s cov user/s system/s sys% result
    for name in "${names[@]}"; do
        local log="$logs/$name.log" status real user sys rate cov share result=clean
        status=$(cat "$logs/$name.status")
        read -r real user sys < "$logs/$name.time"
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
        share=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", (u + s > 0) ? 100 * s / (u + s) : 0 }')
        if [ "$status" != 0 ] || [ -n "$(ls -A "build-fuzz/scratch/$name/findings")" ]; then
            result="FAILED (status $status, see $log)"
            failed=1
        fi
        printf '%-22s %10s %7s %9s %9s %6s  %s\n' "$name" "${rate:--}" "${cov:--}" "$user" "$sys" "$share" "$result"
    done
    return "$failed"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    cd "$(dirname "$0")/.."
    fuzz_side_by_side "$@"
fi
