#!/usr/bin/env bash
# Fails when a source includes a header of a layer above its own.
# Order: platform <- engine <- handlers <- catalogue <- files <- net <- app
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform engine handlers catalogue files net app)
status=0
for i in "${!layers[@]}"; do
    above=("${layers[@]:$((i + 1))}")
    [ ${#above[@]} -eq 0 ] && continue
    pattern="#include \"($(IFS='|'; echo "${above[*]}"))/"
    if found=$(grep -rnE "$pattern" "${layers[$i]}" 2>/dev/null); then
        echo "${layers[$i]} includes an upper layer:"
        echo "$found"
        status=1
    fi
done
exit $status
