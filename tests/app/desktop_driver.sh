# Drives the program's windows from outside, by the keyboard as a user would, on a virtual display
# with a window manager. Sourced by the scripts that start the program; they set program_pid (the
# program, or the command that starts it) and program_log (where its output goes).

fail() {
    echo "FAILED: $*"
    echo "--- the program's output:"
    tail -n 40 "${program_log:-/dev/null}" 2>/dev/null || true
    exit 1
}

# Waits until the window that has the focus is titled exactly $1, for at most $2 seconds (20).
wait_for() {
    local title=$1 tenths=$((${2:-20} * 10)) round
    for ((round = 0; round < tenths; ++round)); do
        [ "$(xdotool getactivewindow getwindowname 2>/dev/null || true)" = "$title" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for '$title'"
        sleep 0.1
    done
    fail "window '$title' did not come up; focused: '$(xdotool getactivewindow getwindowname 2>/dev/null || true)'"
}

keys() {
    sleep 0.3
    xdotool key --delay 100 "$@"
}

type_text() {
    sleep 0.3
    xdotool type --delay 50 "$1"
}

# Starts the window manager and waits until it manages windows: a window mapped before that is
# never shown nor focused. Sets wm_pid.
start_window_manager() {
    local ready round
    ready=$(mktemp -u)
    openbox --startup "touch $ready" >/dev/null 2>&1 &
    wm_pid=$!
    for round in $(seq 1 100); do [ -e "$ready" ] && break; sleep 0.1; done
    rm -f "$ready"
}

# Closes the main menu as a user does ("はい" to the question) and checks that the program then
# ends by itself with status 0.
end_program() {
    local round status=0
    wait_for "データ設定用プログラム（qB/N）"
    keys Escape
    wait_for "終了確認"
    keys Return
    for round in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
