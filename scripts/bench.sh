#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs the benchmarks; arguments go to the
# benchmark binary (for example --benchmark_filter=Startup).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMT_BENCHMARKS=ON -DMT_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target benchmarks
./build-release/benchmarks "$@"
