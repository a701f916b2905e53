# Shared by the end-to-end scripts (sourced, not run): the preamble of a test (its programs, the
# tools it needs, a folder of its own with a lesson configuration), a private X server, the player
# started on it, and the windows on screen waited for and typed into. A script sets test_name and
# timeout_s, calls take_programs, needs or skip_without, make_work, and then starts what it needs.

xvfb_pid=''
wm_pid=''
player_pid=''
work=''
player=''
config_tool=''
found_id=''
found_title=''

# Ends the test as failed, with what was on screen and what the player printed.
fail() {
    echo "$test_name: FAIL: $*" >&2
    if [[ -n $xvfb_pid ]]; then
        echo "--- windows on screen ---" >&2
        viewable_windows >&2
    fi
    if [[ -s ${work:-}/player.log ]]; then
        echo "--- output of lesson-player ---" >&2
        cat "$work/player.log" >&2
    fi
    exit 1
}

# Takes lesson-player and, unless only the player is wanted (--player-only first), lesson-config
# from the script's arguments, as absolute paths.
take_programs() {
    local usage="PATH/TO/lesson-player PATH/TO/lesson-config"
    if [[ ${1:-} == --player-only ]]; then
        shift
        usage="PATH/TO/lesson-player"
        [[ -n ${1:-} && -x ${1:-} ]] || fail "usage: $(basename "$0") $usage"
    else
        [[ -n ${1:-} && -x ${1:-} && -n ${2:-} && -x ${2:-} ]] || fail "usage: $(basename "$0") $usage"
        config_tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    fi
    player=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
}

# Skips the test (exit 77) when a tool is missing: where the test is run by hand, a machine
# without X or a compiler cannot run it. script/test installs them all, so CI never skips.
skip_without() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$test_name: SKIP: $tool is not installed (run script/deps test)"
            exit 77
        fi
    done
}

# Fails the test when a tool is missing that comes with the ones it may skip without.
needs() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (run script/deps test)"
    done
}

# A folder of the test's own under the folder it runs in (the build tree), not /tmp: saving is
# refused on a RAM disk, and /tmp may be one. Removed on exit. UTF-8, so that the X tools print
# the Cyrillic titles as they are and xdotool types any character.
make_work() {
    export LC_ALL=C.UTF-8
    work=$(mktemp -d "$PWD/$1.XXXXXX") || fail "no folder for the test under $PWD"
    trap cleanup EXIT
}

# Writes the lesson's configuration into $work/lesson with lesson-config, one description line
# per argument.
write_lesson_config() {
    mkdir -p "$work/lesson"
    (cd "$work/lesson" && printf '%s\n' "$@" | "$config_tool" write -) >"$work/config.log" 2>&1 \
        || fail "lesson-config could not write the configuration: $(cat "$work/config.log")"
}

# Starts the player in $work/lesson on the X server, with the environment settings given.
start_player() {
    mkdir -p "$work/lesson"
    (cd "$work/lesson" && exec env QT_QPA_PLATFORM=xcb "$@" "$player") >"$work/player.log" 2>&1 &
    player_pid=$!
}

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

# Waits up to $3 seconds (timeout_s when not given) for a window on screen whose title is $1
# ($2 = exact), starts with it (start), ends with it (end) or matches it as a whole extended
# regular expression (regex); sets found_id and found_title. Called in this shell, not in $(...),
# so that a failure ends the test.
wait_title() {
    local wanted=$1 how=$2 limit=${3:-$timeout_s} id title deadline
    deadline=$((SECONDS + limit))
    while ((SECONDS < deadline)); do
        [[ -z $player_pid ]] || kill -0 "$player_pid" 2>/dev/null || fail "lesson-player ended while waiting for '$wanted'"
        while IFS=$'\t' read -r id title; do
            case $how in
            exact) [[ $title == "$wanted" ]] ;;
            start) [[ $title == "$wanted"* ]] ;;
            end) [[ $title == *"$wanted" ]] ;;
            regex) [[ $title =~ ^($wanted)$ ]] ;;
            *) fail "wait_title: no such way to match: $how" ;;
            esac && {
                found_id=$id
                found_title=$title
                return 0
            }
        done < <(viewable_windows)
        sleep 0.2
    done
    fail "no window titled '$wanted' appeared within $limit s"
}

# Waits up to timeout_s seconds until the command after $1 succeeds; fails with the message $1.
wait_until() {
    local failure=$1 deadline=$((SECONDS + timeout_s))
    shift
    while ((SECONDS < deadline)); do
        "$@" && return 0
        sleep 0.2
    done
    fail "$failure"
}

# Whether no window titled exactly $1, or with the id $1, is on screen.
no_window_titled() { ! viewable_windows | cut -f2 | grep -qxF "$1"; }
no_window_id() { ! viewable_windows | cut -f1 | grep -qxF "$1"; }
# Whether the window with the id $1 has the keyboard.
has_keyboard() { (($(xdotool getwindowfocus 2>/dev/null || echo 0) == $1)); }

# Waits until no window titled exactly $1 is on screen.
wait_gone() { wait_until "the window '$1' stayed on screen" no_window_titled "$1"; }

# Keys into a window: it is brought forward first (through the window manager when there is
# one), so that the keys go nowhere else.
keys() {
    local id=$1 key
    shift
    if [[ -n $wm_pid ]]; then
        xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" \
            || fail "could not activate window $id"
    else
        xdotool windowfocus --sync "$id" || fail "could not focus window $id"
    fi
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# Waits until the window with id $1 has the keyboard.
wait_focused() { wait_until "window $1 did not come forward with the keyboard" has_keyboard "$1"; }

# Waits until the file $1 exists and is not empty.
wait_file() { wait_until "no file $(basename "$1") was written within $timeout_s s" test -s "$1"; }

# Waits until the window with id $1 is off screen (by id: another window of the same title, such
# as the next question, may come at once).
wait_closed() { wait_until "window $1 stayed on screen" no_window_id "$1"; }

# Answers the player's question box with Да: Не is its default and has the focus, Tab moves to Да.
answer_yes() {
    wait_title 'Електронен урок' exact
    keys "$found_id" Tab space
    wait_closed "$found_id"
}
