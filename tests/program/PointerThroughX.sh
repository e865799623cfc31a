#!/usr/bin/env bash
# A new player's first minute driven only through the X server's input, as a player's mouse
# and keyboard reach the game: XTEST events from xdotool on a 1024 x 768 display of its own,
# the game full screen (its default), then in a window of 800 x 600 (the settings a reorder
# start leaves). The intro is skipped with Esc, a name typed and taken with Return; at the
# main menu the pointer is put on each corner of the window and the game's own recording of
# its input (QUANDRELIX_RECORD) reads the corners of the 640 x 480 screen back, a click of
# press and release sent at once counts, and Exit and Yes end the game with exit code 0.
# Screenshots of the display tell the new-player screen, the menu and the exit question apart.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
display_size=1024x768
own_display "$@"
game="$(realpath "$1")"
make_home "$2"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT
touch "$home/DebugLog.txt"

fail() {
    echo "$*"
    tail -n 20 "$home/out.txt" "$home/err.txt" "$home/rec.txt" 2>/dev/null
    exit 1
}

# Waits up to three minutes (a loaded machine) for the game to report screen $1.
wait_screen() {
    local i
    for i in $(seq 1 720); do
        grep -qs "^screen $1 " "$home/out.txt" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended before screen $1"
        sleep 0.25
    done
    fail "no screen $1"
}

# Whether the exit question (screen 20) came within 15 seconds.
asked_exit() {
    local i
    for i in $(seq 1 60); do
        grep -qs "^screen 20 " "$home/out.txt" && return 0
        sleep 0.25
    done
    return 1
}

# The window's place and size on the display: sets wx, wy, ww, wh.
window_geometry() {
    local geometry
    geometry=$(xwininfo -root -tree | grep -F '"Quandrelix 2"' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1)
    [ -n "$geometry" ] || fail "no window"
    IFS='x+' read -r ww wh wx wy <<<"$geometry"
}

# The pointer at window pixel ($1, $2); waits until the recording puts the game's pointer
# where that pixel is on the 640 x 480 virtual screen, held 2 inside its edges.
point_at() {
    xdotool mousemove $((wx + $1)) $((wy + $2))
    local want i last=""
    want=$(awk -v x="$1" -v y="$2" -v w="$ww" -v h="$wh" 'function held(v, top) { return v < 2 ? 2 : v > top ? top : v }
        BEGIN { printf "%.1f %.1f", held(x * 640 / w, 638), held(y * 480 / h, 478) }')
    for i in $(seq 1 120); do
        last=$(grep ' point ' "$home/rec.txt" | tail -n 1 | cut -d' ' -f3-)
        [ "$last" = "$want" ] && return 0
        sleep 0.25
    done
    fail "the pointer at window pixel ($1, $2) read back as ($last), not ($want)"
}

# The mean brightness (0 to 255) of the display's middle: the dialog or menu in front.
shot() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$home/$1.ppm"
    pamcut -left $((wx + ww / 4)) -top $((wy + wh / 4)) -width $((ww / 2)) -height $((wh / 2)) "$home/$1.ppm" |
        ppmtopgm | pamsumm -mean -brief | cut -d. -f1
}

# One run of the game; $1 is "new" when the new-player screen is expected.
run() {
    rm -f "$home/rec.txt" "$home/out.txt"
    (cd "$home" && QUANDRELIX_RECORD=rec.txt exec "$game" >out.txt 2>err.txt) &
    pid=$!
    wait_screen 45
    sleep 1
    xdotool key Escape
    # The company's splash is left with Esc as well.
    if [ "$1" = new ]; then
        wait_screen 24
        sleep 1
        xdotool key Escape
    fi
    if [ "$1" = new ]; then
        wait_screen 53
        sleep 1
        window_geometry
        xdotool type --delay 100 Ann
        sleep 0.5
        newplayer=$(shot newplayer)
        xdotool key Return
    fi
    wait_screen 0
    sleep 2
    window_geometry
    echo "window ${ww}x${wh}+${wx}+${wy}"

    point_at 0 0
    point_at $((ww - 1)) 0
    point_at $((ww - 1)) $((wh - 1))
    point_at 0 $((wh - 1))
    # Near the bottom right corner nothing but a title Glimmet answers a click.
    point_at $((ww * 15 / 16)) $((wh * 15 / 16))
    local clicks
    clicks=$(grep -c ' down left' "$home/rec.txt")
    xdotool click 1
    sleep 1
    [ "$(grep -c ' down left' "$home/rec.txt")" -gt "$clicks" ] || fail "a click shorter than a tick was lost"
    menu=$(shot menu)

    # Exit is the last button of the lower row, at (440, 400) of the virtual screen. A click
    # the button does not take (its light still easing in on a loaded machine) is given again,
    # as a player would.
    point_at $((ww * 440 / 640)) $((wh * 400 / 480))
    local tries
    for tries in 1 2 3 4; do
        xdotool click 1
        asked_exit && break
    done
    wait_screen 20
    sleep 1
    question=$(shot question)
    [ "$menu" != "$question" ] || fail "the exit question looks like the menu ($menu)"
    # Yes stands at (284, 292) of the virtual screen; the game ends by itself.
    point_at $((ww * 284 / 640)) $((wh * 292 / 480))
    local i
    for tries in 1 2 3 4; do
        xdotool click 1
        for i in $(seq 1 60); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.25
        done
    done
    kill -0 "$pid" 2>/dev/null && fail "Yes did not end the game"
    wait "$pid"
    local rc=$?
    pid=""
    [ "$rc" = 0 ] || fail "the game ended with $rc"
}

run new
[ "${newplayer:-$menu}" != "$menu" ] || fail "the new-player screen looks like the menu ($menu)"
[ "$ww" = 1024 ] && [ "$wh" = 768 ] || fail "full screen, the window is ${ww}x${wh}"

# A reorder start ends after one pass and saves the settings with full screen off.
(cd "$home" && "$game" o >reorder.txt 2>&1) || fail "the reorder start failed"
run old
[ "$ww" = 800 ] && [ "$wh" = 600 ] || fail "in a window, the window is ${ww}x${wh}"
echo "full screen and windowed: corners, a short click and Exit all through X input"
