#!/usr/bin/env bash
# Switching away and back as a player on a desktop does: Debian's openbox on a display of its
# own with a second window (xlogo) beside the game, which starts full screen (the default
# settings). Five times in a row Alt+Tab, sent through the X server, takes the focus to the
# other window and the next Alt+Tab brings the game back, full screen again: the window
# manager says so (_NET_WM_STATE_FULLSCREEN) and the window covers the display. Ended by a
# signal, the game saves its settings as full screen.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
display_size=1024x768
own_display "$@"
game="$(realpath "$1")"
tool="$(dirname "$game")/tools/levelset/levelset"
make_home "$2"
pid="" wm="" other="" game_window=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$other" ] && kill "$other"; [ -n "$wm" ] && kill "$wm"; rm -rf "$home"' EXIT
touch "$home/DebugLog.txt"

fail() {
    echo "$*"
    tail -n 5 "$home/out.txt" 2>/dev/null
    grep -E "WM_MINIMIZED|Software M|Full Screen Reset|Auto Alt" "$home/DebugLog.txt" | tail -n 20
    xprop -id "${game_window:-0}" WM_STATE _NET_WM_STATE 2>/dev/null
    exit 1
}

command -v openbox >/dev/null || fail "openbox is not installed (tools/setup.sh installs it)"
openbox --sm-disable >"$home/wm.txt" 2>&1 &
wm=$!
for i in $(seq 1 40); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.25
done
xlogo -geometry 300x300+600+100 &
other=$!

(cd "$home" && QUANDRELIX_RECORD=rec.txt exec "$game" >out.txt 2>err.txt) &
pid=$!
# The intro: the game is up and drawing.
for i in $(seq 1 720); do
    grep -qs "^screen 45 " "$home/out.txt" && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its intro"
    sleep 0.25
done
grep -qs "^screen 45 " "$home/out.txt" || fail "no intro"
game_window=$(xdotool search --name '^Quandrelix 2$' | head -n 1)
[ -n "$game_window" ] || fail "no game window"

# Whether the game's window is full screen: the window manager's state and its size.
full_screen() {
    xprop -id "$game_window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN || return 1
    xwininfo -id "$game_window" 2>/dev/null | grep -q -- '-geometry 1024x768+0+0'
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$game_window" ]; }
iconic() { xprop -id "$game_window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# Waits up to $1 seconds (a loaded machine) for the condition that follows.
within() {
    local i
    for i in $(seq 1 $(($1 * 4))); do
        "${@:2}" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended"
        sleep 0.25
    done
    return 1
}

within 30 full_screen || fail "the game did not start full screen"
within 30 focused || fail "the game never had the focus"
for round in 1 2 3 4 5; do
    xdotool key alt+Tab
    within 30 eval '! focused' || fail "round $round: Alt+Tab left the focus with the game"
    # The player looks at the other window once the game has given way to it.
    within 30 eval '! full_screen' || fail "round $round: the game stayed full screen without the focus"
    sleep 1
    xdotool key alt+Tab
    # A switch the window manager did not take (its cycling still busy on a loaded machine)
    # is made again, as a player would; only while the game's window is still iconic: once it
    # is back, a second Alt+Tab would take the player away again.
    for try in 1 2; do
        within 20 focused && break
        iconic || break
        xdotool key alt+Tab
    done
    within 30 focused || fail "round $round: Alt+Tab did not bring the game back (the focus is on $(xdotool getwindowfocus getwindowname))"
    within 60 full_screen || fail "round $round: the game came back as $(xwininfo -id "$game_window" | grep -- -geometry), not full screen"
    # Still full screen a moment later: the game does not give way again.
    sleep 2
    full_screen || fail "round $round: the game left full screen after it came back"
    echo "round $round: back full screen"
done

kill -TERM "$pid"
wait "$pid"
pid=""
settings=$(cd "$home" && "$tool" players 2>/dev/null | grep '^settings ')
echo "$settings"
grep -q ' fullscreen 1 ' <<<"$settings" || fail "the settings were saved without full screen"
