#!/usr/bin/env bash
# Fails when clang-format, with the project's .clang-format, would change a C++ source or header
# (the .inc data tables are laid out by hand and left out). Mend with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/setup.sh installs it)"; exit 1; }
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "no sources found"; exit 1; }
if ! report=$(clang-format --dry-run --Werror --style=file "${sources[@]}" 2>&1); then
    echo "formatted otherwise than .clang-format says:"
    grep -oE '^[^:]+\.(cpp|h)' <<<"$report" | sort -u
    exit 1
fi
