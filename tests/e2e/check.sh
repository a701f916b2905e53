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

readonly test_name=e2e_check
take_programs "$@"
skip_without Xvfb xdotool
if ! command -v g++ >/dev/null 2>&1 && ! command -v clang++ >/dev/null 2>&1; then
    echo "$test_name: SKIP: no C++ compiler (apt-get install g++, or run script/deps)"
    exit 77
fi
needs xwininfo xprop

make_work check
# The check's caches go to a folder of this run, not to the user's.
export XDG_CACHE_HOME="$work/cache"
write_lesson_config 'open = all' 'slot 25 = 0' 'slot 31 = 0' 'task 1 = level 1, hint 5, budget 600'

start_xvfb
start_player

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
wait_file "$saved"
fixed=("${program[@]}")
fixed[error_line - 1]=$fixed_line
printf -v expected '%s\r\n' "${fixed[@]}"
# The field ends with the line break typed after the last line.
cmp -s "$saved" <(printf '%s' "$expected") \
    || fail "the answer is not the program with line $error_line fixed: $(diff <(tr -d '\r' <"$saved") <(printf '%s' "$expected" | tr -d '\r'))"
echo "e2e_check: PASS: the compile error's line was marked, fixed with real keys, and every case is right: '$title'"
exit 0
