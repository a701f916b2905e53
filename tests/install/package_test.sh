#!/usr/bin/env bash
# The Debian package as a school would install it: builds it from a built tree with cpack,
# unpacks it into a temporary root (never into the system), checks its files, its dependencies,
# its desktop entries and AppStream metainfo, and starts the unpacked player under Xvfb the way
# the menu entry starts it, and with a folder argument; likewise the teacher's setup program.
#   package_test.sh CPACK BUILD_DIR SMOKE_SCRIPT HAVE_SETUP(0|1)
# Exit codes: 0 pass, 1 fail, 77 skip (only when there is no Xvfb to run the player on).
set -uo pipefail

fail() {
    echo "package_test: FAIL: $*" >&2
    exit 1
}

cpack=${1:-}
build=${2:-}
smoke=${3:-}
have_setup=${4:-0}
# 1 for a Release build with the distribution's hardening; the sanitizer builds have none.
hardened=${5:-1}
[[ -x $cpack && -f $build/CPackConfig.cmake && -f $smoke ]] \
    || fail "usage: package_test.sh CPACK BUILD_DIR SMOKE_SCRIPT HAVE_SETUP [HARDENED]"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "package_test: SKIP: Xvfb is not installed (apt-get install xvfb, or run script/test)"
    exit 77
fi
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli readelf xwininfo xprop lintian; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (run script/deps test)"
done

export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- build the package --------------------------------------------------------------------------
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}
echo "package_test: built $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- what it depends on -------------------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends) || fail "the package has no control file"
# Libraries through dpkg-shlibdeps; fonts and Qt's translations by name.
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 fonts-liberation fonts-dejavu-core qt6-translations-l10n; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] \
        || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Section) == education ]] || fail "section is not education"
# The program check compiles with g++ and contains programs with bubblewrap; the lesson runs without.
[[ $(dpkg-deb -f "$deb" Recommends) == "g++, bubblewrap" ]] || fail "Recommends is not g++ and bubblewrap"

# --- what a distribution's checker says -------------------------------------------------------
# Every error and every warning fails, pedantic remarks included in what is shown.
lintian --pedantic --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 \
    || { cat "$work/lintian.txt" >&2; fail "lintian finds errors or warnings in the package"; }
if [[ -s $work/lintian.txt ]]; then
    echo "package_test: lintian's remarks (neither errors nor warnings):"
    cat "$work/lintian.txt"
fi

# --- its files ----------------------------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
expected=(
    usr/bin/lesson-check
    usr/bin/lesson-config
    usr/bin/lesson-player
    usr/share/applications/org.example.LessonPlayer.desktop
    usr/share/doc/lesson-player/README.md
    usr/share/doc/lesson-player/changelog.Debian.gz
    usr/share/doc/lesson-player/copyright
    usr/share/lintian/overrides/lesson-player
    usr/share/icons/hicolor/128x128/apps/lesson-player.png
    usr/share/icons/hicolor/16x16/apps/lesson-player.png
    usr/share/icons/hicolor/24x24/apps/lesson-player.png
    usr/share/icons/hicolor/256x256/apps/lesson-player.png
    usr/share/icons/hicolor/32x32/apps/lesson-player.png
    usr/share/icons/hicolor/48x48/apps/lesson-player.png
    usr/share/icons/hicolor/64x64/apps/lesson-player.png
    usr/share/icons/hicolor/scalable/apps/lesson-player.svg
    usr/share/metainfo/org.example.LessonPlayer.metainfo.xml
)
if [[ $have_setup == 1 ]]; then
    expected+=(usr/bin/lesson-setup usr/share/applications/org.example.LessonSetup.desktop)
fi
# Manual pages are checked per program below.
diff -u <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$root" && find . ! -type d | sed 's|^\./||' | grep -v '^usr/share/man/' | sort) \
    || fail "the package's files differ from the expected list (- expected, + found)"

for program in "$root"/usr/bin/*; do
    [[ -x $program ]] || fail "$program is not executable"
    # A shipped program carries no symbol table and no debugging sections.
    sections=$(readelf -S -W "$program") || fail "$program is not an ELF file"
    if grep -Eq ' \.(symtab|debug_[a-z]+|comment) ' <<<"$sections"; then
        fail "$(basename "$program") is not stripped (or keeps its .comment section)"
    fi
    [[ $hardened == 1 ]] || continue
    # Built hardened: immediate binding with full RELRO, position-independent. (Read whole
    # first: grep -q would stop reading early and fail the pipe.)
    dynamic=$(readelf -d -W "$program") && segments=$(readelf -l -W "$program") && header=$(readelf -h -W "$program") \
        && symbols=$(readelf --dyn-syms -W "$program") || fail "readelf cannot read $(basename "$program")"
    grep -Eq 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$(basename "$program") binds lazily"
    grep -q GNU_RELRO <<<"$segments" || fail "$(basename "$program") has no RELRO segment"
    grep -Eq 'Type: *DYN' <<<"$header" || fail "$(basename "$program") is not position-independent"
    # Stack protector; the fortified calls cannot be seen where the code calls nothing that
    # fortifying replaces, which lintian reports as a remark only.
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$(basename "$program") has no stack protector"
done
# Every program has a manual page in English and in Bulgarian, and there is no other page.
pages=()
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    for dir in man1 bg/man1; do
        page=$root/usr/share/man/$dir/$name.1.gz
        [[ -f $page ]] || fail "$name has no manual page $dir/$name.1.gz"
        text=$(gzip -dc "$page") || fail "$page is not gzip"
        grep -q "^\.TH ${name^^} 1 " <<<"$text" || fail "$page is not the manual page of $name"
        [[ $dir != bg/* ]] || grep -q '^\.SH ИМЕ' <<<"$text" || fail "$page is not in Bulgarian"
        pages+=("usr/share/man/$dir/$name.1.gz")
    done
done
diff -u <(printf '%s\n' "${pages[@]}" | sort) <(cd "$root" && find usr/share/man ! -type d | sort) \
    || fail "manual pages without a program, or missing (- expected, + found)"

# --- desktop entries and metainfo ---------------------------------------------------------------
desktop_entries=("$root"/usr/share/applications/*.desktop)
if [[ $have_setup != 1 ]]; then
    # Not installed while the setup program is not part of the build; checked all the same, so it
    # is ready when it is.
    desktop_entries+=("$(cd "$(dirname "${BASH_SOURCE[0]}")/../../packaging" && pwd)/lesson-setup.desktop")
fi
for entry in "${desktop_entries[@]}"; do
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $(basename "$entry")"
    grep -Eq '^Categories=(.*;)?Education;' "$entry" || fail "$(basename "$entry") is not in Education"
    grep -Pq '^Name\[bg\]=.*\p{Cyrillic}' "$entry" || fail "$(basename "$entry") has no Bulgarian name"
    grep -Pq '^Comment\[bg\]=.*\p{Cyrillic}' "$entry" || fail "$(basename "$entry") has no Bulgarian comment"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "$(basename "$entry"): no icon '$icon'"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [[ $entry != "$root"/* || -x $root/usr/bin/$program ]] \
        || fail "$(basename "$entry") starts '$program', which is not in the package"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli rejects the metainfo"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "${metainfo[0]}")
[[ -f $root/usr/share/applications/$launchable ]] || fail "the metainfo launches '$launchable', which is not installed"

# --- the unpacked player's command line ---------------------------------------------------------
player=$root/usr/bin/lesson-player
"$player" --help >"$work/help.txt" 2>&1 || fail "lesson-player --help failed: $(cat "$work/help.txt")"
grep -q -- '--lesson-folder' "$work/help.txt" || fail "lesson-player --help does not tell the menu's way"
for wrong in "one two" "--no-such-option" "--lesson-folder $work"; do
    # shellcheck disable=SC2086 # each case is a list of words
    timeout 30 env QT_QPA_PLATFORM=offscreen "$player" $wrong >"$work/wrong.txt" 2>&1
    status=$?
    ((status == 2)) && grep -q 'Usage: lesson-player' "$work/wrong.txt" \
        || fail "lesson-player $wrong: expected the usage and exit code 2, got $status: $(cat "$work/wrong.txt")"
done

# --- the unpacked setup program's command line --------------------------------------------------
if [[ $have_setup == 1 ]]; then
    setup=$root/usr/bin/lesson-setup
    # Help needs no display.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$setup" --help >"$work/help.txt" 2>&1 \
        || fail "lesson-setup --help failed: $(cat "$work/help.txt")"
    grep -q -- '--lesson-folder' "$work/help.txt" || fail "lesson-setup --help does not tell the menu's way"
    for wrong in "one two" "--no-such-option" "--lesson-folder $work"; do
        # shellcheck disable=SC2086 # each case is a list of words
        timeout 30 env QT_QPA_PLATFORM=offscreen "$setup" $wrong >"$work/wrong.txt" 2>&1
        status=$?
        ((status == 2)) && grep -q 'Употреба: lesson-setup' "$work/wrong.txt" \
            || fail "lesson-setup $wrong: expected the usage and exit code 2, got $status: $(cat "$work/wrong.txt")"
    done
fi

# --- the unpacked player, started as the menu starts it -----------------------------------------
menu_exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.example.LessonPlayer.desktop")
read -r -a menu_command <<<"$menu_exec"
[[ ${menu_command[0]} == lesson-player ]] || fail "the menu entry does not start lesson-player: $menu_exec"
menu_command[0]=$player

# A configuration file written by the packaged teacher's tool, with a version of its own: the
# caption then shows that the lesson read the file in the folder it was meant to play in.
readonly configured_title='Функция - основни характеристики  Версия  1.5 от  20091028'
open_lesson() {
    mkdir -p "$1"
    printf 'open = all\nslot 31 = 0\nversion = 1.5\ndate = 20091028\n' |
        (cd "$1" && "$root/usr/bin/lesson-config" write - >/dev/null) \
        || fail "the packaged lesson-config could not write a configuration file into $1"
}

# run_player NAME TITLE EXPECTED_BOXES COMMAND...: runs COMMAND through the smoke test (a fresh X
# server, a fresh empty current folder, waiting for the lesson window whose caption ends in TITLE,
# or the shipped one when TITLE is empty), with a home of its own.
run_player() {
    local name=$1 title=$2 boxes=$3
    shift 3
    local home=$work/$name-home
    mkdir -p "$home"
    {
        printf '#!/bin/sh\nexec env HOME=%q XDG_CONFIG_HOME=%q XDG_CONFIG_DIRS=%q' \
            "$home" "$home/.config" "$work/$name-etc-xdg"
        printf ' %q' "$@"
        printf '\n'
    } >"$work/$name.sh"
    chmod +x "$work/$name.sh"
    LESSON_SMOKE_TITLE=$title bash "$smoke" "$work/$name.sh" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "$name: no lesson window"; }
    grep -q "after answering $boxes message box(es)" "$work/$name.log" \
        || { cat "$work/$name.log" >&2; fail "$name: expected $boxes message box(es) before the lesson window"; }
    echo "package_test: $name: $(grep PASS "$work/$name.log")"
}

# Nothing set: the lesson makes its folder in the documents and plays there (no configuration
# file yet, so one message box).
run_player menu-first-start "" 1 "${menu_command[@]}"
[[ -d "$work/menu-first-start-home/Documents/Функция - основни характеристики" ]] \
    || fail "the menu entry did not make the lesson's folder in the documents"

# The user's setting names a prepared folder: the lesson finds its configuration file there.
mkdir -p "$work/menu-setting-home/.config"
echo "folder = $work/class-7b" >"$work/menu-setting-home/.config/lesson-player.conf"
open_lesson "$work/class-7b"
run_player menu-setting "$configured_title" 0 "${menu_command[@]}"

# A folder on the command line: the lesson plays there, not in the current folder.
open_lesson "$work/given"
run_player folder-argument "$configured_title" 0 "$player" "$work/given"

# --- the unpacked setup program, started as the menu starts it ----------------------------------
# run_setup NAME COMMAND...: on an X server of its own, with a fresh home, COMMAND must show the
# setup window (caption "Учителски пулт – ...") within the smoke test's time.
run_setup() {
    local name=$1
    shift
    local home=$work/$name-home
    mkdir -p "$home"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$name.display" 2>"$work/$name.xvfb.log" &
    local xvfb=$!
    local display='' i
    for ((i = 0; i < 100; i++)); do
        display=$(head -n 1 "$work/$name.display")
        [[ -n $display ]] && break
        sleep 0.1
    done
    [[ $display =~ ^[0-9]+$ ]] || { kill "$xvfb"; fail "$name: Xvfb did not start"; }
    (cd "$home" && exec env DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_CONFIG_DIRS="$work/$name-etc-xdg" "$@") >"$work/$name.log" 2>&1 &
    local setup_pid=$! found='' id
    local deadline=$((SECONDS + ${LESSON_SMOKE_TIMEOUT:-20}))
    while ((SECONDS < deadline)) && [[ -z $found ]] && kill -0 "$setup_pid" 2>/dev/null; do
        for id in $(DISPLAY=":$display" xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
            DISPLAY=":$display" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
            DISPLAY=":$display" xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "Учителски пулт – ' && found=$id
        done
        sleep 0.2
    done
    kill "$setup_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$setup_pid" "$xvfb" 2>/dev/null
    [[ -n $found ]] || { cat "$work/$name.log" >&2; fail "$name: no setup window"; }
    echo "package_test: $name: setup window $found is on screen"
}

if [[ $have_setup == 1 ]]; then
    setup_exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.example.LessonSetup.desktop")
    read -r -a setup_command <<<"$setup_exec"
    [[ ${setup_command[0]} == lesson-setup ]] || fail "the setup menu entry does not start lesson-setup: $setup_exec"
    setup_command[0]=$setup
    # Nothing set: the setup program opens (and makes) the folder the lesson from the menu plays in.
    run_setup setup-menu-first-start "${setup_command[@]}"
    [[ -d "$work/setup-menu-first-start-home/Documents/Функция - основни характеристики" ]] \
        || fail "the setup menu entry did not make the lesson's folder in the documents"
fi

echo "package_test: PASS"
