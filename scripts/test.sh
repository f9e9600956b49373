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

# Fuzz targets: clang with libFuzzer, a bounded run each from a scratch copy of its checked-in
# corpus with its dictionary (scripts/fuzz.sh): first a few seconds with every restore of the
# snapshot checked against its whole copy, then the fuzz run.
source scripts/fuzz.sh
fuzz_build
for name in $(fuzz_targets); do
    fuzz_scratch "$name"
    echo "fuzzing $name for 5 s, every restore checked"
    MT_FUZZ_VERIFY_RESTORE=1 fuzz_run "$name" 5 | tail -n 12
    echo "fuzzing $name for ${FUZZ_SECONDS:-60} s"
    fuzz_run "$name" "${FUZZ_SECONDS:-60}" | tail -n 12
done
