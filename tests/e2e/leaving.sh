#!/usr/bin/env bash
# End-to-end test of the student's work surviving: the real program under Xvfb, driven with real
# key events. The student opens the tasks window, types "x ≤ y" (a character the answers record's
# code page cannot hold) into the answer of task 1, goes back to the lesson, leaves, agrees to
# the stand-ins, and the record on disk must hold the answer with "<=" byte for byte.
# Usage: leaving.sh PATH/TO/lesson-player PATH/TO/lesson-config
# Exit codes: 0 pass, 1 fail, 77 skip (only when there is no Xvfb or xdotool to run it with).
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

# A hang guard, not a speed goal: slow sanitizer builds may raise it through the environment.
readonly timeout_s=${LESSON_SMOKE_TIMEOUT:-20}
readonly answer_typed='if x ≤ y'
readonly answer_written='if x <= y'

fail() {
    echo "e2e_leaving: FAIL: $*" >&2
    if [[ -n ${work:-} ]]; then
        echo "--- windows on screen ---" >&2
        viewable_windows >&2
        if [[ -s $work/player.log ]]; then
            echo "--- output of lesson-player ---" >&2
            cat "$work/player.log" >&2
        fi
    fi
    exit 1
}

player=${1:-}
config_tool=${2:-}
[[ -n $player && -x $player && -n $config_tool && -x $config_tool ]] \
    || fail "usage: leaving.sh PATH/TO/lesson-player PATH/TO/lesson-config"
player=$(cd "$(dirname "$player")" && pwd)/$(basename "$player")
config_tool=$(cd "$(dirname "$config_tool")" && pwd)/$(basename "$config_tool")

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e_leaving: SKIP: $tool is not installed (apt-get install xvfb xdotool, or run script/test)"
        exit 77
    fi
done
for tool in xwininfo xprop iconv; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (apt-get install x11-utils, or run script/test)"
done

# UTF-8 so that the X tools print the Cyrillic titles as they are and xdotool types "≤".
export LC_ALL=C.UTF-8

# Under the folder the test runs in (the build tree), not /tmp: the record is not written on a
# RAM disk, and /tmp may be one.
work=$(mktemp -d "$PWD/leaving.XXXXXX")
trap cleanup EXIT

start_xvfb

# Every part open, the record under the second address, and time enough for task 1.
mkdir "$work/lesson"
(cd "$work/lesson" \
    && printf 'open = all\nslot 31 = 0\ntask 1 = level 1, hint 5, budget 600\n' | "$config_tool" write -) \
    >"$work/config.log" 2>&1 || fail "lesson-config could not write the configuration: $(cat "$work/config.log")"

# The Windows style lets Alt open the menu bar, so that the menus are reached with the keyboard.
(cd "$work/lesson" && exec env QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=windows "$player") >"$work/player.log" 2>&1 &
player_pid=$!

# Waits for a window on screen whose whole title matches the extended regular expression $1 and
# prints its id.
wait_for_window() {
    local pattern=$1 deadline=$((SECONDS + timeout_s)) id title
    while ((SECONDS < deadline)); do
        kill -0 "$player_pid" 2>/dev/null || fail "lesson-player ended while waiting for '$pattern'"
        while IFS=$'\t' read -r id title; do
            if [[ $title =~ ^($pattern)$ ]]; then
                echo "$id"
                return 0
            fi
        done < <(viewable_windows)
        sleep 0.2
    done
    fail "no window titled '$pattern' appeared within $timeout_s s"
}

# Waits until no window matching $1 is on screen.
wait_until_gone() {
    local id=$1 deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.2
    done
    fail "window $id stayed on screen"
}

# Chooses the menu-bar entry at position $2 (0 the first) of window $1 with the keyboard.
choose_menu() {
    local window=$1 position=$2
    xdotool windowfocus --sync "$window" || fail "cannot focus window $window"
    sleep 0.3
    xdotool key alt
    sleep 0.3
    for ((k = 0; k < position; k++)); do xdotool key Right; done
    xdotool key Return
}

# Answers the message box on screen with "Да": the default is "Не", one step back is "Да".
answer_yes() {
    local box
    box=$(wait_for_window 'Електронен урок') || exit 1
    xdotool windowfocus --sync "$box" || fail "cannot focus message box $box"
    sleep 0.3
    xdotool key shift+Tab space
    wait_until_gone "$box"
}

readonly lesson_title='Електронен урок по програмиране\..*Версия.*'
readonly tasks_title='Задачи и речник към урока по програмиране\.'

lesson=$(wait_for_window "$lesson_title") || exit 1
choose_menu "$lesson" 3  # "Задачи/Речник"
tasks=$(wait_for_window "$tasks_title") || exit 1
wait_until_gone "$lesson"

# The answer field lies along the bottom of the tasks window (the layout keeps its proportions).
eval "$(xdotool getwindowgeometry --shell "$tasks")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 84 / 100)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 60 "$answer_typed"
sleep 0.5

choose_menu "$tasks" 0  # "Връщане към урока"
lesson=$(wait_for_window "$lesson_title") || exit 1
choose_menu "$lesson" 0  # "Изход"
answer_yes               # "Желаете ли изход от урока?"
answer_yes               # the stand-ins: "≤" is written as "<="

deadline=$((SECONDS + timeout_s))
while kill -0 "$player_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "lesson-player did not end after the record was accepted"
    sleep 0.2
done
wait "$player_pid"
status=$?
player_pid=''
((status == 0)) || fail "lesson-player ended with code $status"

mapfile -t records < <(cd "$work/lesson" && ls -A | grep -v -x -e 'FUNC96.UFG' -e 'FUNC96.CHK')
((${#records[@]} == 1)) || fail "expected one answers record beside the configuration and the check settings, found: ${records[*]:-none}"
printf 'Има въведен текст по следните задачи:\r\nЗадача  1\r\n%s\r\n' "$answer_written" \
    | iconv -f UTF-8 -t CP1251 >"$work/expected" || fail "iconv cannot write Windows-1251"
cmp "$work/expected" "$work/lesson/${records[0]}" \
    || fail "the record differs: $(od -c "$work/lesson/${records[0]}")"
echo "e2e_leaving: PASS: '${records[0]}' holds the answer '$answer_written' in Windows-1251 with CR LF"
