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

readonly test_name=e2e_task_clock
take_programs "$@"
skip_without Xvfb
needs xwininfo xprop xdotool

make_work task_clock
# Every part open, plain task texts, no warning about harder tasks; task 1 has ten minutes,
# task 2 runs out after two seconds.
write_lesson_config 'open = all' 'slot 25 = 0' 'slot 31 = 0' \
    'task 1 = level 1, hint 5, budget 600' 'task 2 = level 1, hint 1, budget 2'

start_xvfb
start_player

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

# Near the top edge of the task list: its first row, task 1.
readonly first_task_x=780 first_task_y=2720

wait_title "$lesson_title_end" end
lesson=$found_id
# Задачи/Речник, the fourth entry of the lesson window's menu bar: task 1 is shown.
keys "$lesson" F10 Right Right Right Return
wait_title "$tasks_title" exact
tasks=$found_id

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
wait_title "$lesson_title_end" end
lesson=$found_id
keys "$lesson" F10 Right Right Right Return
wait_title "$tasks_title" exact
tasks=$found_id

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
wait_file "$saved"
grep -qF "$answer" "$saved" \
    || fail "task 1 did not take typing after task 2 ran out: the saved answer is '$(cat "$saved")', not '$answer'"
echo "e2e_task_clock: PASS: task 1 started from its own budget after task 2 ran out and a return to the lesson"
exit 0
