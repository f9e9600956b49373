#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and starts it. Without a display it
# says so and ends with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMT_BENCHMARKS=ON -DMT_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target maintenance_tool
exec ./build-release/maintenance_tool "$@"
