#!/usr/bin/env bash
# End-to-end smoke test: the real program, on a real (virtual) X display, in an empty folder,
# must show the lesson window. Usage: smoke.sh PATH/TO/lesson-player
# Exit codes: 0 pass, 1 fail, 77 skip (only when there is no Xvfb to run it on).
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

# The caption of the shipped lesson; a caller that puts a configuration file of its own where the
# lesson plays gives the caption that file makes.
readonly lesson_title=${LESSON_SMOKE_TITLE:-'Функция - основни характеристики  Версия  .96 от 2009/10/28'}
readonly lesson_title_start='Електронен урок по програмиране.'
# Message boxes of the program carry the program's name; one may come before the lesson window.
readonly box_title_start='Електронен урок'
# A hang guard, not a speed goal: slow sanitizer builds may raise it through the environment.
readonly timeout_s=${LESSON_SMOKE_TIMEOUT:-20}

readonly test_name=e2e_smoke
take_programs --player-only "$@"
skip_without Xvfb
needs xwininfo xprop

make_work smoke
start_xvfb
start_player

boxes_answered=0
deadline=$((SECONDS + timeout_s))
while ((SECONDS < deadline)); do
    kill -0 "$player_pid" 2>/dev/null || {
        wait "$player_pid"
        fail "lesson-player exited with code $? before showing the lesson window"
    }
    while IFS=$'\t' read -r id title; do
        if [[ $title == *"$lesson_title"* ]]; then
            [[ $title == "$lesson_title_start"* && $title == *"$lesson_title" ]] \
                || fail "lesson window has an unexpected title: '$title'"
            echo "e2e_smoke: PASS: lesson window $id is on screen: '$title'" \
                "(after answering $boxes_answered message box(es))"
            exit 0
        fi
        if [[ $title == "$box_title_start"* && $title != "$lesson_title_start"* ]]; then
            command -v xdotool >/dev/null 2>&1 \
                || fail "message box '$title' needs an answer but xdotool is missing (apt-get install xdotool)"
            ((boxes_answered < 10)) || fail "too many message boxes at startup, last: '$title'"
            echo "e2e_smoke: answering message box $id '$title' with Enter"
            timeout 5 xdotool windowfocus --sync "$id" key Return 2>/dev/null || true
            boxes_answered=$((boxes_answered + 1))
            sleep 0.5
        fi
    done < <(viewable_windows)
    sleep 0.2
done

fail "no window titled '...$lesson_title' appeared within $timeout_s s"
