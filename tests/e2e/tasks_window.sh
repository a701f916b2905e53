#!/usr/bin/env bash
# End-to-end: the tasks window a student can work in, under a window manager (openbox). The real
# program under Xvfb, driven with real keys and clicks: the student maximises the lesson window,
# reaches its menu bar with Alt alone and opens the tasks window, which opens at a size that suits
# the screen. The student types into the answer field of a task never answered (it starts empty),
# maximises the tasks window and types on where the field now is, restores it, makes it smaller
# and types on again, and saves: the file holds exactly what was typed.
# Usage: tasks_window.sh PATH/TO/lesson-player PATH/TO/lesson-config
# Exit codes: 0 pass, 1 fail, 77 skip (only when there is no Xvfb to run it on).
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

readonly lesson_title_end='Функция - основни характеристики  Версия  .96 от  20091028'
readonly tasks_title='Задачи и речник към урока по програмиране.'
# A hang guard, not a speed goal: slow sanitizer builds may raise it through the environment.
readonly timeout_s=${LESSON_SMOKE_TIMEOUT:-20}

readonly test_name=e2e_tasks_window
take_programs "$@"
skip_without Xvfb
needs xwininfo xprop xdotool openbox wmctrl

make_work tasks_window
# Every part open, plain task texts, no warning about harder tasks, time enough for every task.
write_lesson_config 'open = all' 'slot 25 = 0' 'slot 31 = 0' \
    'task 1 = level 1, hint 5, budget 600' 'task 2 = level 1, hint 5, budget 600'

start_xvfb
start_window_manager
read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
start_player

# Waits until the window's size changes from "$2 $3", after a maximise, restore or resize.
wait_resized() {
    local id=$1 width=$2 height=$3 deadline=$((SECONDS + timeout_s)) now
    while ((SECONDS < deadline)); do
        now=$(window_geometry "$id" | awk '{ print $3, $4 }')
        [[ $now != "$width $height" ]] && { sleep 0.5; return 0; }
        sleep 0.2
    done
    fail "window $id kept its size $width x $height"
}

# Clicks at a point of the tasks window given in twips of its design client area (11910 x 8220),
# measured on the window's own client area below its menu bar, whatever its size.
click_tasks_at() {
    local id=$1 x=$2 y=$3 width height
    read -r _ _ width height < <(window_geometry "$id")
    xdotool mousemove --window "$id" $((x * width / 11910)) $((menu_height + y * (height - menu_height) / 8220)) click 1
    sleep 0.5
}

wait_title "$lesson_title_end" end
lesson=$found_id
read -r _ _ width height < <(window_geometry "$lesson")
wmctrl -i -r "$lesson" -b add,maximized_vert,maximized_horz
wait_resized "$lesson" "$width" "$height"
read -r _ _ width height < <(window_geometry "$lesson")
((width > screen_width * 9 / 10)) || fail "the lesson window did not maximise: $width x $height"

# Alt alone moves the keyboard to the menu bar; Задачи/Речник is its fourth entry.
keys "$lesson" alt Right Right Right Return
wait_title "$tasks_title" exact
tasks=$found_id
sleep 0.5

# It opens at its own size, suited to the screen: larger than designed (794 x 548 pixels of
# client area at 96 dpi), inside 90 % of the screen, centred, whatever the lesson window's size.
read -r left top width height < <(window_geometry "$tasks")
echo "e2e_tasks_window: the tasks window opened at $width x $height at $left,$top on $screen_width x $screen_height"
((width > 794 && width <= screen_width * 9 / 10)) || fail "the tasks window opened $width pixels wide"
((height <= screen_height * 9 / 10)) || fail "the tasks window opened $height pixels high"
((left >= 0 && top >= 0 && left + width <= screen_width && top + height <= screen_height)) \
    || fail "the tasks window lies off the screen: $width x $height at $left,$top"
# The client area keeps the design's proportions; what is left above it is the menu bar.
menu_height=$((height - 8220 * width / 11910))
((menu_height > 10 && menu_height < 60)) || fail "no menu bar height could be measured: $menu_height"

# Task 2, never answered: its field starts empty, so what is typed is all it holds.
click_tasks_at "$tasks" 780 2720
keys "$tasks" Down
answer_yes
click_tasks_at "$tasks" 2000 6600
xdotool type --delay 40 'first'
sleep 0.3

# Maximised, the answer field follows the window: a click where the window's own size puts it.
wmctrl -i -r "$tasks" -b add,maximized_vert,maximized_horz
wait_resized "$tasks" "$width" "$height"
read -r _ _ big_width big_height < <(window_geometry "$tasks")
click_tasks_at "$tasks" 9000 7500
xdotool key ctrl+End
xdotool type --delay 40 '_second'
sleep 0.3

# Restored, then made smaller than designed.
wmctrl -i -r "$tasks" -b remove,maximized_vert,maximized_horz
wait_resized "$tasks" "$big_width" "$big_height"
read -r _ _ width height < <(window_geometry "$tasks")
xdotool windowsize "$tasks" 640 460
wait_resized "$tasks" "$width" "$height"
click_tasks_at "$tasks" 6000 7300
xdotool key ctrl+End
xdotool type --delay 40 '_third'
sleep 0.3

# Запис (the fifth entry) → Запис само решение: the answer into FUNC96_02.TXT.
keys "$tasks" F10 Right Right Right Right Down Return
saved="$work/lesson/FUNC96_02.TXT"
wait_file "$saved"
[[ $(cat "$saved") == 'first_second_third' ]] \
    || fail "the answer field did not take every typing: the saved answer is '$(cat "$saved")'"
echo "e2e_tasks_window: PASS: typed at the opening size, maximised and smaller; saved as typed"
exit 0
