#!/usr/bin/env bash
# End-to-end: no task takes another's time. The real program under Xvfb, driven with real key
# presses and mouse clicks. The student lets task 2 run out, goes back to the lesson and comes
# back, then moves to task 1, the task numbered one below: task 1 must start from its own budget,
# so its answer field takes typing, and saving the answer writes what was typed.
# Usage: task_clock.sh PATH/TO/lesson-player PATH/TO/lesson-config
# Exit codes: 0 pass, 1 fail, 77 skip (only when there is no Xvfb to run it on).
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

readonly lesson_title_end='Функция - основни характеристики  Версия  .96 от  20091028'
readonly tasks_title='Задачи и речник към урока по програмиране.'
readonly box_title='Електронен урок'
readonly answer='otvet-edno'
# A hang guard, not a speed goal: slow sanitizer builds may raise it through the environment.
readonly timeout_s=${LESSON_SMOKE_TIMEOUT:-20}

fail() {
    echo "e2e_task_clock: FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        echo "--- windows on screen ---" >&2
        viewable_windows >&2
    fi
    if [[ -s ${work:-}/player.log ]]; then
        echo "--- output of lesson-player ---" >&2
        cat "$work/player.log" >&2
    fi
    exit 1
}

player=${1:-}
config_tool=${2:-}
[[ -n $player && -x $player && -n $config_tool && -x $config_tool ]] \
    || fail "usage: task_clock.sh PATH/TO/lesson-player PATH/TO/lesson-config"
player=$(cd "$(dirname "$player")" && pwd)/$(basename "$player")
config_tool=$(cd "$(dirname "$config_tool")" && pwd)/$(basename "$config_tool")

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "e2e_task_clock: SKIP: Xvfb is not installed (apt-get install xvfb, or run script/test)"
    exit 77
fi
for tool in xwininfo xprop xdotool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (apt-get install x11-utils xdotool, or run script/test)"
done

# UTF-8 so that the X tools print the Cyrillic titles as they are.
export LC_ALL=C.UTF-8

# Under the folder the test runs in (the build tree), not /tmp: saving is refused on a RAM disk,
# and /tmp may be one.
work=$(mktemp -d "$PWD/task_clock.XXXXXX")
trap cleanup EXIT

# Every part open, plain task texts, no warning about harder tasks; task 1 has ten minutes,
# task 2 runs out after two seconds.
mkdir "$work/lesson"
(cd "$work/lesson" && printf '%s\n' 'open = all' 'slot 25 = 0' 'slot 31 = 0' \
    'task 1 = level 1, hint 5, budget 600' 'task 2 = level 1, hint 1, budget 2' \
    | "$config_tool" write -) >"$work/config.log" 2>&1 || fail "lesson-config could not write the file: $(cat "$work/config.log")"

start_xvfb

(cd "$work/lesson" && exec env QT_QPA_PLATFORM=xcb "$player") >"$work/player.log" 2>&1 &
player_pid=$!

# Prints the id of the window on screen whose title ends in $1 (or is $1 exactly, with $2 =
# exact), waiting for it.
wait_window() {
    local wanted=$1 how=${2:-end} id title deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        kill -0 "$player_pid" 2>/dev/null || fail "lesson-player ended while waiting for '$wanted'"
        while IFS=$'\t' read -r id title; do
            if [[ $how == exact && $title == "$wanted" ]] || [[ $how == end && $title == *"$wanted" ]]; then
                echo "$id"
                return 0
            fi
        done < <(viewable_windows)
        sleep 0.2
    done
    fail "no window titled '$wanted' appeared within $timeout_s s"
}

# Waits until no window titled exactly $1 is on screen.
wait_gone() {
    local deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        viewable_windows | cut -f2 | grep -qxF "$1" || return 0
        sleep 0.2
    done
    fail "the window '$1' stayed on screen"
}

# Keys into a window: focus it first, so that the keys go nowhere else.
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" || fail "could not focus window $id"
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# Clicks at a point of the tasks window given in twips of its design client area (11910 x 8220),
# so that the point follows the window's size.
click_tasks_at() {
    local id=$1 x=$2 y=$3 width height client_height menu_height
    read -r width height < <(xwininfo -id "$id" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
    client_height=$((8220 * width / 11910))
    menu_height=$((height - client_height))
    xdotool mousemove --window "$id" $((x * width / 11910)) $((menu_height + y * width / 11910)) click 1
    sleep 0.5
}

# Answers the question box with Yes: No is its default and has the focus, Tab moves to Yes.
answer_yes() {
    local box
    box=$(wait_window "$box_title" exact)
    keys "$box" Tab space
    wait_gone "$box_title"
}

# Near the top edge of the task list: its first row, task 1.
readonly first_task_x=780 first_task_y=2720

lesson=$(wait_window "$lesson_title_end")
# Задачи/Речник, the fourth entry of the lesson window's menu bar: task 1 is shown.
keys "$lesson" F10 Right Right Right Return
tasks=$(wait_window "$tasks_title" exact)

# A click on task 1, the task shown, asks nothing; the keyboard then moves on to task 2.
click_tasks_at "$tasks" "$first_task_x" "$first_task_y"
viewable_windows | cut -f2 | grep -qxF "$box_title" && fail "a click on the task shown asked a question"
keys "$tasks" Down
answer_yes
echo "e2e_task_clock: task 2 is shown; letting its two seconds run out"
sleep 4

# Връщане към урока, the first entry of the tasks window's menu bar, and back again.
keys "$tasks" F10 Return
wait_gone "$tasks_title"
lesson=$(wait_window "$lesson_title_end")
keys "$lesson" F10 Right Right Right Return
tasks=$(wait_window "$tasks_title" exact)

# Task 1, one below the task that ran out.
click_tasks_at "$tasks" "$first_task_x" "$first_task_y"
answer_yes
sleep 1
# Into the answer field (480, 6150, 11050 x 1500) and type.
click_tasks_at "$tasks" 2000 6900
xdotool type --delay 50 "$answer"
sleep 0.5
# Запис (the fifth entry) → Запис само решение: the answer into FUNC96_01.TXT.
keys "$tasks" F10 Right Right Right Right Down Return

saved="$work/lesson/FUNC96_01.TXT"
deadline=$((SECONDS + timeout_s))
while ((SECONDS < deadline)) && [[ ! -s $saved ]]; do
    sleep 0.2
done
[[ -e $saved ]] || fail "no answer file FUNC96_01.TXT was written"
grep -qF "$answer" "$saved" \
    || fail "task 1 did not take typing after task 2 ran out: the saved answer is '$(cat "$saved")', not '$answer'"
echo "e2e_task_clock: PASS: task 1 started from its own budget after task 2 ran out and a return to the lesson"
exit 0
