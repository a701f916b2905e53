# Shared by the end-to-end scripts (sourced, not run): a private X server and the windows on it.
# The sourcing script defines fail() and $work (a folder of its own) before calling start_xvfb,
# sets player_pid when it starts the player, and runs cleanup on exit (trap cleanup EXIT).

xvfb_pid=''
wm_pid=''
player_pid=''

# Ends the player and the X server and removes $work.
cleanup() {
    [[ -n $player_pid ]] && kill -KILL "$player_pid" 2>/dev/null
    [[ -n $wm_pid ]] && kill -TERM "$wm_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

# Starts Xvfb on a display it picks itself (-displayfd), so that parallel runs cannot collide,
# and points DISPLAY at it. Sets xvfb_pid for the caller's cleanup.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [[ $(wc -l <"$work/display") -ge 1 ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    local display_number
    display_number=$(head -n 1 "$work/display")
    [[ $display_number =~ ^[0-9]+$ ]] || fail "Xvfb reported no display within 10 s: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display_number"
    unset WAYLAND_DISPLAY
}

# Prints "ID<TAB>TITLE" for every top-level window that is on screen. Under a window manager the
# program's windows sit inside its frames, so they are asked of it.
viewable_windows() {
    local id title
    if [[ -n $wm_pid ]]; then
        wmctrl -l 2>/dev/null | while read -r id _ _ title; do
            printf '%s\t%s\n' "$id" "$title"
        done
        return 0
    fi
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        title=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p')
        printf '%s\t%s\n' "$id" "$title"
    done
}

# Starts openbox on the display, so that windows get frames and can be maximised, restored and
# resized as a user would; waits until it manages the screen. Sets wm_pid for the caller's cleanup.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        wmctrl -m >/dev/null 2>&1 && return 0
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
        sleep 0.1
    done
    fail "openbox did not manage the screen within 10 s"
}

# Prints "X Y WIDTH HEIGHT" of a window's inside (its client area with the menu bar), on the screen.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print x, y, w, h }'
}
