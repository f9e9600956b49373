#!/usr/bin/env bash
# The README's start as an installer meets it: the set-up and a first start as root, in a checkout
# that belongs to a desktop user, then that user's own start from a folder of theirs. The user's
# start must build nothing, take the folder it was called from as its base folder (a download's
# files land there, and none in the checkout), end with status 0, and leave nothing in the checkout
# but the build folder, which is the user's.
# Needs root, or sudo without a password, as the set-up does; skipped with the reason otherwise.
# Usage: start_as_desktop_user.sh [USER]: that user's, or one made for the run and removed after it.
set -euo pipefail
script=$(realpath "$0")
here=$(dirname "$script")

if [ "${1:-}" = --drive ]; then
    # On the virtual display: starts the program with scripts/run.sh in the current folder and
    # drives it. $2: "start" (it comes up and is ended) or "download" (a download to a main unit
    # on loopback that is not there).
    program_log=$(mktemp)
    source "$here/desktop_driver.sh"
    start_window_manager
    trap 'kill "$wm_pid" ${program_pid:+"$program_pid"} 2>/dev/null || true' EXIT
    bash "$3/scripts/run.sh" >"$program_log" 2>&1 &
    program_pid=$!
    wait_for "データ設定用プログラム（qB/N）" 3600  # the first start builds the program
    if [ "$2" = download ]; then
        keys Return                                  # 主装置設定
        wait_for "ホスト名/IPアドレス入力"
        type_text 127.0.0.1
        keys Return
        wait_for "工事者用メニュー"
        keys Tab Tab Tab Return                      # 主装置データダウンロード
        wait_for "主装置データダウンロード確認"
        keys Return
        wait_for "エラー" 60                          # nothing answers on loopback: "コネクト失敗",
        keys Return                                  # then "通信エラーが発生しました。"
        sleep 1
        wait_for "エラー"
        keys Return
        wait_for "工事者用メニュー"
        keys Escape
    fi
    end_program
    mv "$program_log" "$4"
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    if sudo -n true 2>/dev/null; then exec sudo -n bash "$script" "$@"; fi
    echo "skipped: the set-up and the first start need root, or sudo without a password"
    exit 0
fi
for tool in xvfb-run xdotool openbox git setpriv runuser useradd; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 0; }
done
source_tree=$(git -C "$here" rev-parse --show-toplevel)

user=${1:-}
made_user=
if [ -z "$user" ]; then
    user=mt-desktop-$$
    useradd -m -s /bin/bash "$user"
    made_user=$user
fi
home=$(getent passwd "$user" | cut -d: -f6)
work=$(runuser -u "$user" -- mktemp -d "$home/start.XXXXXX")
cleanup() {
    pkill -u "$user" -f maintenance_tool 2>/dev/null || true
    rm -rf "$work"
    if [ -n "$made_user" ]; then userdel -r "$made_user" 2>/dev/null || true; fi
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
as_user() { runuser -u "$user" -- "$@"; }
on_display=(xvfb-run -a -s "-screen 0 1280x1024x24")

# The user's checkout: a clone of this one with its uncommitted changes.
checkout=$work/checkout
git clone -q --no-hardlinks "$source_tree" "$checkout"
(cd "$source_tree" && git ls-files -z -m -o --exclude-standard | xargs -0 -r cp --parents -t "$checkout")
chown -R "$user:" "$checkout"
as_user git -C "$checkout" status --porcelain --ignored >"$work/before"
driver=$checkout/tests/app/$(basename "$script")

echo "set-up and first start as root in $checkout"
(cd "$checkout" && "${on_display[@]}" bash "$driver" --drive start "$checkout" "$work/root.log") ||
    fail "the start as root did not come up and end: $(tail -n 20 "$work/root.log" 2>/dev/null)"
program=$checkout/build-release/maintenance_tool
[ -x "$program" ] || fail "no program was built"
[ -z "$(find "$checkout/build-release" ! -user "$user" | head -n 3)" ] ||
    fail "the build folder holds files that are not the user's: $(find "$checkout/build-release" ! -user "$user" | head -n 3)"
built=$(stat -c %Y "$program")

echo "start as $user from a folder of theirs"
base=$work/base
as_user mkdir "$base"
(cd "$base" && as_user env HOME="$home" USER="$user" LOGNAME="$user" \
    "${on_display[@]}" bash "$driver" --drive download "$checkout" "$work/user.log") || fail "the user's start failed: $(tail -n 20 "$work/user.log" 2>/dev/null)"
grep -q "no work to do" "$work/user.log" && [ "$(stat -c %Y "$program")" = "$built" ] ||
    fail "the user's start built again: $(cat "$work/user.log")"
for file in sys-tan.txt naisen.txt dset-000.txt; do
    [ -f "$base/$file" ] || fail "the download left no $file in the folder the program was started from"
    [ "$(stat -c %U "$base/$file")" = "$user" ] || fail "$file is not the user's"
done
echo '!! build-release/' >>"$work/before"
as_user git -C "$checkout" status --porcelain --ignored >"$work/after"
diff <(sort "$work/before") <(sort "$work/after") >/dev/null ||
    fail "the starts wrote into the checkout: $(diff <(sort "$work/before") <(sort "$work/after"))"
echo "set up and started as root, then started as $user from their folder without a build: passed"
