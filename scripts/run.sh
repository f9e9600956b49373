#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs the benchmarks (the program's main job until
# the application shell exists).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMT_BENCHMARKS=ON -DMT_TESTS=OFF -DMT_APP=OFF
cmake --build build-release -j "$(nproc)"
./build-release/benchmarks "$@"
