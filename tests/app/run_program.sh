#!/usr/bin/env bash
# The built program as the README's start leaves it: started from an empty folder, on a virtual
# display with a window manager, and driven from outside by the keyboard as a user would. It must
# start, preview a data sheet from the templates beside it, serve its web-setting pages on
# 詳細設定, and end with status 0 when its main menu is closed.
# Usage: run_program.sh <maintenance_tool>. Exit 77: the display tools are not installed.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
for tool in xvfb-run xdotool openbox flock; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
if [ -z "${MT_ON_VIRTUAL_DISPLAY:-}" ]; then
    # The server's port is fixed: one run at a time on this machine.
    exec flock -w 120 /tmp/maintenance_tool_web_port_80.lock \
        env MT_ON_VIRTUAL_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$here/$(basename "$0")" "$program"
fi

work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
program_log=$work/stderr
source "$here/desktop_driver.sh"

start_window_manager

# The desktop's opener, standing in for the browser: it keeps the address it was given.
mkdir -p "$work/bin" "$work/base"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" > "%s/url"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

cd "$work/base"
# The desktop session's own library keeps a buffer for the process's lifetime.
LSAN_OPTIONS="suppressions=$here/lsan_desktop.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    PATH="$work/bin:$PATH" "$program" >"$work/stdout" 2>"$work/stderr" &
program_pid=$!

wait_for "データ設定用プログラム（qB/N）"
keys Tab Return                      # ファイル作成
wait_for "工事者用メニュー"
keys Tab Return                      # システムデータシート印刷
wait_for "システムデータシート印刷選択"
keys Return                          # the settings sheet
wait_for "印刷種別選択"
keys Return                          # プレビュー表示
wait_for "プレビュー"                 # only a template that was found opens the preview
keys alt+F4
wait_for "印刷種別選択"
keys Escape
wait_for "システムデータシート印刷選択"
keys Escape
wait_for "工事者用メニュー"
keys Tab Return                      # データ設定
wait_for "メニュー選択"
keys Return                          # 詳細設定: the server starts and the browser is opened on it
for round in $(seq 1 100); do [ -s "$work/url" ] && break; sleep 0.1; done
[ -s "$work/url" ] || fail "no browser was opened"
url=$(cat "$work/url")
[[ "$url" =~ ^http://127\.0\.0\.1:([0-9]+)(/.*)$ ]] || fail "unexpected start address '$url'"
port=${BASH_REMATCH[1]}
# One request on loopback, bounded in time; prints the reply.
get() {
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n%s\r\n' "$1" "$port" "$2" >&3
    timeout 10 cat <&3 || true
    exec 3<&-
}
# The start address trades its token for the session cookie, then the start page is served.
reply=$(get "${BASH_REMATCH[2]}" "")
cookie=$(grep -io '^set-cookie: [^;]*' <<<"$reply" | head -1 | cut -d' ' -f2 || true)
[ -n "$cookie" ] || fail "the start address gave no session: ${reply:0:200}"
reply=$(get / "Cookie: $cookie"$'\r\n')
[[ "$reply" == "HTTP/1."?" 200"* ]] || fail "the start page was not served: ${reply:0:200}"
grep -qi "<html" <<<"$reply" || fail "the start page is not a page"
wait_for "メニュー選択"
keys Escape
wait_for "工事者用メニュー"
keys Escape
end_program
echo "started, previewed the sheet, served its pages and ended with status 0"
