#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those that are missing.
# With "--bench", also what the benchmark scripts compare against.
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
    libxml2-dev libxml2-utils libssl-dev qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic poppler-utils
    nodejs chromium libgl-dev ppp xvfb xauth xdotool openbox)
if [ "${1:-}" = "--bench" ]; then packages+=(nginx apache2-utils); fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "the set-up needs root to install: ${missing[*]} (run it once as root, e.g. with sudo)" >&2
        exit 1
    fi
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
