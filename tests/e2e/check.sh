#!/usr/bin/env bash
# End-to-end test of "Провери": the real program and the real check under Xvfb, driven with real
# key events. The student types a program for task 1 with a ';' missing, checks it with F5, and the
# results window names the compile error; Enter on it brings the tasks window forward with the
# error's line selected in the answer field, and the student types the line again, right, over
# the selection. F5 again: every case is right ("Вярно: N от N примера"). Saving the answer then
# writes exactly the fixed program, which shows that the marked line, and only it, was replaced.
# Usage: check.sh PATH/TO/lesson-player PATH/TO/lesson-config
# Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb or xdotool to run it with, or no C++ compiler).
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

readonly lesson_title_end='Функция - основни характеристики  Версия  .96 от  20091028'
readonly tasks_title='Задачи и речник към урока по програмиране.'
readonly results_title='Проверка на програмата'
# Hang guards, not speed goals: slow sanitizer builds may raise them through the environment.
readonly timeout_s=${LESSON_SMOKE_TIMEOUT:-20}
readonly check_timeout_s=${LESSON_CHECK_TIMEOUT:-90}

# Task 1: the greater of two numbers. Line 12 lacks its ';'.
readonly -a program=(
    '#include <iostream>'
    'using namespace std;'
    'int maxOfTwo(int a, int b)'
    '{'
    '    if (a > b)'
    '        return a;'
    '    return b;'
    '}'
    'int main()'
    '{'
    '    int x, y;'
    '    cin >> x >> y'
    '    cout << maxOfTwo(x, y) << endl;'
    '    return 0;'
    '}'
)
readonly error_line=12
readonly fixed_line='    cin >> x >> y;'

fail() {
    echo "e2e_check: FAIL: $*" >&2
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
    || fail "usage: check.sh PATH/TO/lesson-player PATH/TO/lesson-config"
player=$(cd "$(dirname "$player")" && pwd)/$(basename "$player")
config_tool=$(cd "$(dirname "$config_tool")" && pwd)/$(basename "$config_tool")

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e_check: SKIP: $tool is not installed (apt-get install xvfb xdotool, or run script/test)"
        exit 77
    fi
done
if ! command -v g++ >/dev/null 2>&1 && ! command -v clang++ >/dev/null 2>&1; then
    echo "e2e_check: SKIP: no C++ compiler (apt-get install g++, or run script/deps)"
    exit 77
fi
for tool in xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (apt-get install x11-utils, or run script/test)"
done

# UTF-8 so that the X tools print the Cyrillic titles as they are.
export LC_ALL=C.UTF-8

# Under the folder the test runs in (the build tree), not /tmp: saving is refused on a RAM disk,
# and /tmp may be one.
work=$(mktemp -d "$PWD/check.XXXXXX")
trap cleanup EXIT
# The check's caches go to a folder of this run, not to the user's.
export XDG_CACHE_HOME="$work/cache"

mkdir "$work/lesson"
(cd "$work/lesson" && printf '%s\n' 'open = all' 'slot 25 = 0' 'slot 31 = 0' 'task 1 = level 1, hint 5, budget 600' \
    | "$config_tool" write -) >"$work/config.log" 2>&1 || fail "lesson-config could not write the file: $(cat "$work/config.log")"

start_xvfb

(cd "$work/lesson" && exec env QT_QPA_PLATFORM=xcb "$player") >"$work/player.log" 2>&1 &
player_pid=$!

# Waits up to $3 seconds for a window on screen whose title starts with $1 ($2 = start) or ends
# with it ($2 = end); sets found_id and found_title. Runs in this shell, so that a failure ends
# the test.
found_id=''
found_title=''
wait_title() {
    local wanted=$1 how=$2 limit=$3 id title deadline
    deadline=$((SECONDS + limit))
    while ((SECONDS < deadline)); do
        kill -0 "$player_pid" 2>/dev/null || fail "lesson-player ended while waiting for '$wanted'"
        while IFS=$'\t' read -r id title; do
            if [[ $how == start && $title == "$wanted"* ]] || [[ $how == end && $title == *"$wanted" ]]; then
                found_id=$id
                found_title=$title
                return 0
            fi
        done < <(viewable_windows)
        sleep 0.2
    done
    fail "no window titled '$wanted' appeared within $limit s"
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

# Waits until the window with id $1 has the keyboard.
wait_focused() {
    local deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        (($(xdotool getwindowfocus 2>/dev/null || echo 0) == $1)) && return 0
        sleep 0.2
    done
    fail "window $1 did not come forward with the keyboard"
}

wait_title "$lesson_title_end" end "$timeout_s"
lesson=$found_id
# Задачи/Речник, the fourth entry of the lesson window's menu bar: task 1 is shown.
keys "$lesson" F10 Right Right Right Return
wait_title "$tasks_title" start "$timeout_s"
tasks=$found_id

# Into the answer field (480, 6150, 11050 x 1500 twips of 11910 x 8220) and type the program.
read -r width height < <(xwininfo -id "$tasks" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
xdotool windowfocus --sync "$tasks"
xdotool mousemove --window "$tasks" $((2000 * width / 11910)) $((height - (8220 - 6900) * width / 11910)) click 1
sleep 0.5
# Line by line: xdotool types a line break as a key the text box does not take for Return.
for line in "${program[@]}"; do
    xdotool type --delay 15 "$line"
    xdotool key Return
done
sleep 0.5

echo "e2e_check: program typed; checking with F5"
keys "$tasks" F5
wait_title "$results_title: " start "$check_timeout_s"
results=$found_id
title=$found_title
[[ $title == "$results_title: Грешка при компилиране" ]] || fail "the first check says '$title', not a compile error"

# The results window opens on the first error; Enter on it goes to its line in the answer field.
wait_focused "$((results))"
keys "$results" Return
wait_focused "$((tasks))"
# Typing replaces the selection: the marked line, and nothing else, becomes the fixed one.
xdotool type --delay 20 "$fixed_line"
sleep 0.5

echo "e2e_check: line $error_line typed again; checking with F5"
keys "$tasks" F5
deadline=$((SECONDS + check_timeout_s))
while :; do
    title=$(viewable_windows | cut -f2 | grep -m1 "^$results_title: " || true)
    [[ $title == "$results_title: Вярно: "* ]] && break
    ((SECONDS < deadline)) || fail "the second check did not end in 'Вярно' within $check_timeout_s s: '$title'"
    sleep 0.3
done
[[ $title =~ Вярно:\ ([0-9]+)\ от\ ([0-9]+)\ примера$ ]] || fail "unexpected summary '$title'"
((BASH_REMATCH[1] == BASH_REMATCH[2] && BASH_REMATCH[2] > 0)) || fail "not every case is right: '$title'"

# Запис (the fifth entry of the tasks window's menu bar) → Запис само решение: the answer into
# FUNC96_01.TXT, as the field holds it.
keys "$tasks" F10 Right Right Right Right Down Return
saved="$work/lesson/FUNC96_01.TXT"
deadline=$((SECONDS + timeout_s))
while ((SECONDS < deadline)) && [[ ! -s $saved ]]; do
    sleep 0.2
done
[[ -s $saved ]] || fail "no answer file FUNC96_01.TXT was written"
fixed=("${program[@]}")
fixed[error_line - 1]=$fixed_line
printf -v expected '%s\r\n' "${fixed[@]}"
# The field ends with the line break typed after the last line.
cmp -s "$saved" <(printf '%s' "$expected") \
    || fail "the answer is not the program with line $error_line fixed: $(diff <(tr -d '\r' <"$saved") <(printf '%s' "$expected" | tr -d '\r'))"
echo "e2e_check: PASS: the compile error's line was marked, fixed with real keys, and every case is right: '$title'"
exit 0
