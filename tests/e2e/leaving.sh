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

readonly test_name=e2e_leaving
take_programs "$@"
skip_without Xvfb xdotool
needs xwininfo xprop iconv

make_work leaving
# Every part open, the record under the second address, and time enough for task 1.
write_lesson_config 'open = all' 'slot 31 = 0' 'task 1 = level 1, hint 5, budget 600'

start_xvfb
# The Windows style lets Alt open the menu bar, so that the menus are reached with the keyboard.
start_player QT_STYLE_OVERRIDE=windows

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

readonly lesson_title='Електронен урок по програмиране\..*Версия.*'
readonly tasks_title='Задачи и речник към урока по програмиране\.'

wait_title "$lesson_title" regex
lesson=$found_id
choose_menu "$lesson" 3  # "Задачи/Речник"
wait_title "$tasks_title" regex
tasks=$found_id
wait_closed "$lesson"

# The answer field lies along the bottom of the tasks window (the layout keeps its proportions).
eval "$(xdotool getwindowgeometry --shell "$tasks")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 84 / 100)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 60 "$answer_typed"
sleep 0.5

choose_menu "$tasks" 0  # "Връщане към урока"
wait_title "$lesson_title" regex
lesson=$found_id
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
