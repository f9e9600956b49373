#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test and a short fuzz run.
#   --unit   only the sanitizer build and the tests: no set-up, no browser modules, no start as
#            root and as a desktop user, no fuzzing
#            (the browser test is skipped when its modules are not installed).
set -euo pipefail
cd "$(dirname "$0")/.."
unit=0
for arg in "$@"; do
    case "$arg" in
        --unit) unit=1 ;;
        *) echo "usage: $0 [--unit]" >&2; exit 2 ;;
    esac
done
jobs=$(nproc)

[ "$unit" = 1 ] || bash scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMT_SANITIZE=ON
[ "$unit" = 1 ] || (cd tests/browser && npm ci --no-audit --no-fund)  # puppeteer-core for the browser test
cmake --build build-test -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-test --output-on-failure -j "$jobs"
[ "$unit" = 1 ] && exit 0

# The start as the README gives it: as root in a desktop user's checkout, then as that user.
bash tests/app/start_as_desktop_user.sh

# Fuzz targets: clang with libFuzzer, a bounded run each from its checked-in corpus with its
# dictionary. The corpus is copied into a scratch folder first, so runs never write into the
# source tree; findings go there too.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMT_FUZZERS=ON -DMT_TESTS=OFF -DMT_APP=OFF
cmake --build build-fuzz -j "$jobs"
for target in build-fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    scratch="build-fuzz/scratch/$name"
    rm -rf "$scratch"
    mkdir -p "$scratch/corpus" "$scratch/findings"
    cp tests/fuzz/corpus/"$name"/* "$scratch/corpus/"
    echo "fuzzing $name for ${FUZZ_SECONDS:-60} s"
    "$target" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=4096 -rss_limit_mb=6144 -print_final_stats=1 \
        -dict="tests/fuzz/$name.dict" -artifact_prefix="$scratch/findings/" "$scratch/corpus" 2>&1 | tail -n 12
done
