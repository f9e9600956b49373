#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and starts it in the folder it is called
# from, which is its base folder. Without a display it says so and ends with a non-zero status.
#
# Run as root in a checkout that belongs to another user, only the set-up runs as root: the build
# runs as the checkout's owner, so that the owner's own later starts use the same build folder.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=$checkout/build-release
bash "$checkout/scripts/setup.sh"

as_owner=()
if [ "$(id -u)" = 0 ]; then
    read -r uid gid < <(stat -c '%u %g' "$checkout")
    if [ "$uid" != 0 ]; then
        groups=--clear-groups home=$build
        if entry=$(getent passwd "$uid"); then
            groups=--init-groups
            home=$(cut -d: -f6 <<<"$entry")
        fi
        as_owner=(setpriv --reuid="$uid" --regid="$gid" "$groups" env HOME="$home")
        # A build folder that an earlier start as root left behind goes to the owner.
        [ ! -d "$build" ] || chown -R -h "$uid:$gid" "$build"
    fi
fi
"${as_owner[@]}" cmake -S "$checkout" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMT_BENCHMARKS=ON \
    -DMT_TESTS=OFF >/dev/null
"${as_owner[@]}" cmake --build "$build" -j "$(nproc)" --target maintenance_tool
exec "$build/maintenance_tool" "$@"
