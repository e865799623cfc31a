#!/usr/bin/env bash
# A new player's first minutes driven only through the X server's input, as a player's mouse
# and keyboard reach the game: XTEST events from xdotool on a 1024 x 768 display of its own.
# Full screen (the game's default): the intro and the splash skipped with Esc, a name typed
# and taken with Return; at the main menu the pointer on each corner of the window, read back
# from the game's own recording of its input (QUANDRELIX_RECORD) as the corners of the
# 640 x 480 screen, and a click of press and release sent at once counted; Play, the story
# that opens the game, and the first Tutorial level solved by clicks on its Glimmet and its
# home, its progress saved as perfect; then Exit and Yes. The levelset tool unlocks the editor
# for that player as finishing the Tutorial does; the next start goes to the editor and out
# again by its Exit button in the top row. Then in a window of 800 x 600 (the settings a
# reorder start leaves): a cursor left above the hidden pointer's clip on the intro reads back
# where it is at the menu, the corners, the short click, the editor (now opening on its tips,
# the welcome being seen) and its Exit, and Exit again. Screenshots of the display tell the
# new-player screen, the menu, the level, the editor and the exit question apart.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
display_size=1024x768
own_display "$@"
game="$(realpath "$1")"
tool="$(dirname "$game")/tools/levelset/levelset"
make_home "$2"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT
touch "$home/DebugLog.txt"

fail() {
    echo "$*"
    tail -n 20 "$home/out.txt" "$home/err.txt" "$home/rec.txt" 2>/dev/null
    exit 1
}

# The screens reported so far; wait_screen looks only past the mark.
mark=0
set_mark() { mark=$(wc -l <"$home/out.txt"); }
reported() { tail -n +$((mark + 1)) "$home/out.txt" | grep -qs "^screen $1 "; }

# Waits up to three minutes (a loaded machine) for the game to report screen $1.
wait_screen() {
    local i
    for i in $(seq 1 720); do
        reported "$1" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended before screen $1"
        sleep 0.25
    done
    fail "no screen $1"
}

# Whether screen $1 came within $2 seconds.
came() {
    local i
    for i in $(seq 1 $(($2 * 4))); do
        reported "$1" && return 0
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
# where that pixel is on the 640 x 480 virtual screen, held 2 inside its edges. The move is
# sent again each second, as a player moves the mouse again: while the game's pointer is
# hidden (a screen still coming in) the clip holds the cursor, and once it shows the cursor
# is where the clip held it.
point_at() {
    local want i last=""
    want=$(awk -v x="$1" -v y="$2" -v w="$ww" -v h="$wh" 'function held(v, top) { return v < 2 ? 2 : v > top ? top : v }
        BEGIN { printf "%.1f %.1f", held(x * 640 / w, 638), held(y * 480 / h, 478) }')
    for i in $(seq 0 119); do
        [ $((i % 4)) = 0 ] && xdotool mousemove $((wx + $1)) $((wy + $2))
        last=$(grep ' point ' "$home/rec.txt" | tail -n 1 | cut -d' ' -f3-)
        [ "$last" = "$want" ] && return 0
        sleep 0.25
    done
    fail "the pointer at window pixel ($1, $2) read back as ($last), not ($want)"
}

# The pointer on ($1, $2) of the virtual screen.
point_on() { point_at $((ww * $1 / 640)) $((wh * $2 / 480)); }

# Clicks ($1, $2) of the virtual screen until screen $3 comes. A click the button does not
# take (its light still easing in on a loaded machine) is given again, as a player would.
click_to() {
    point_on "$1" "$2"
    local tries
    for tries in 1 2 3 4 5 6; do
        xdotool click 1
        came "$3" 10 && return 0
    done
    fail "a click on ($1, $2) never brought screen $3"
}

# The mean brightness (0 to 255) of the display's middle: the dialog or screen in front.
shot() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$home/$1.ppm"
    pamcut -left $((wx + ww / 4)) -top $((wy + wh / 4)) -width $((ww / 2)) -height $((wh / 2)) "$home/$1.ppm" |
        ppmtopgm | pamsumm -mean -brief | cut -d. -f1
}

# The shot $1 once it differs from the menu's, within half a minute: on a loaded machine the
# screen reported may be drawn a few frames later. Prints its brightness.
shot_apart() {
    local i value
    for i in $(seq 1 30); do
        value=$(shot "$1")
        [ "$value" != "$menu" ] && break
        sleep 1
    done
    echo "$value"
}

# The player's saved progress in the Tutorial's first level, from the files the game wrote.
tutorial_first() {
    (cd "$home" && "$tool" players 2>/dev/null) | awk '$1 == "progress" && $2 == "_0" { print substr($3, 1, 2) }'
}

# The game started; the intro and the company's splash left with Esc. On the intro, where the
# game's pointer is hidden, the cursor is left 18 pixels from the window's top, above where the
# hidden pointer's clip holds it.
start() {
    rm -f "$home/rec.txt" "$home/out.txt"
    mark=0
    (cd "$home" && QUANDRELIX_RECORD=rec.txt exec "$game" "$@" >out.txt 2>err.txt) &
    pid=$!
    wait_screen 45
    window_geometry
    xdotool mousemove $((wx + ww / 2)) $((wy + 18))
    sleep 1
    xdotool key Escape
    wait_screen 24
    sleep 1
    xdotool key Escape
}

# At the main menu: the cursor where the intro left it, the corners and the short click.
menu_pointer() {
    # Where the intro left it: a move to where the cursor already is sends nothing, so the
    # game must know where the cursor is, not where its clip last held it.
    point_at $((ww / 2)) 18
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
}

# Play from the menu: the story's first scene plays by itself (clicks hurry its speech on),
# then the Tutorial's first level it came before follows and is played: its Gold Glimmet at
# (369, 216) of the virtual screen goes home at (272, 232). The level is left with Esc and Yes,
# the level choice with Menu.
play_first_level() {
    set_mark
    click_to 187 181 5
    # The story, then the moon turning before the level: the clicks are given until the
    # level is saved as solved and perfect.
    local i
    for i in $(seq 1 130); do
        point_on 369 216
        xdotool click 1
        point_on 272 232
        xdotool click 1
        sleep 1
        [ "$(tutorial_first)" = 03 ] && break
    done
    [ "$(tutorial_first)" = 03 ] || fail "the first Tutorial level was not solved (progress $(tutorial_first))"
    level=$(shot_apart level)
    set_mark
    for i in 1 2 3 4; do
        xdotool key Escape
        came 20 10 && break
    done
    wait_screen 20
    set_mark
    click_to 284 251 12
    set_mark
    click_to 578 444 0
    sleep 2
}

# The editor from the menu, the panel it opens on taken with its OK at ($1, $2) of the virtual
# screen, and out by Exit at the top left. While the panel is up every other button is
# inactive, Exit too. A player's first visit opens on the welcome, whose OK stands under the
# middle of its panel; later ones on the tips (the player's tips are on from the start), whose
# OK stands under the middle of their button row.
editor_and_back() {
    set_mark
    click_to 437 181 3
    editor=$(shot_apart editor)
    [ "$editor" != "$menu" ] || fail "the editor looks like the menu ($menu)"
    set_mark
    local tries
    for tries in 1 2 3 4 5 6; do
        point_on "$1" "$2"
        xdotool click 1
        sleep 1
        point_on 28 12
        xdotool click 1
        came 0 10 && break
    done
    wait_screen 0
    sleep 2
}

# Exit and Yes end the game with exit code 0.
leave() {
    set_mark
    click_to 440 400 20
    question=$(shot_apart question)
    [ "$menu" != "$question" ] || fail "the exit question looks like the menu ($menu)"
    # Yes stands at (284, 292) of the virtual screen; the game ends by itself.
    point_on 284 292
    local tries i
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

start
wait_screen 53
sleep 1
xdotool type --delay 100 Ann
sleep 0.5
newplayer=$(shot newplayer)
xdotool key Return
wait_screen 0
sleep 2
window_geometry
echo "window ${ww}x${wh}+${wx}+${wy}"
[ "$ww" = 1024 ] && [ "$wh" = 768 ] || fail "full screen, the window is ${ww}x${wh}"
menu_pointer
[ "$newplayer" != "$menu" ] || fail "the new-player screen looks like the menu ($menu)"
play_first_level
[ "$level" != "$menu" ] || fail "the level looks like the menu ($menu)"
leave

(cd "$home" && "$tool" unlock-editor 0) || fail "the editor was not unlocked"
start
wait_screen 0
sleep 2
menu=$(shot menu)
editor_and_back 212 191
leave

# A reorder start ends after one pass and saves the settings with full screen off.
(cd "$home" && "$game" o >reorder.txt 2>&1) || fail "the reorder start failed"
start
wait_screen 0
sleep 2
window_geometry
echo "window ${ww}x${wh}+${wx}+${wy}"
[ "$ww" = 800 ] && [ "$wh" = 600 ] || fail "in a window, the window is ${ww}x${wh}"
menu_pointer
editor_and_back 327 201
leave
echo "full screen and windowed: corners, a short click, the editor and Exit, and full screen the first Tutorial level, all through X input"
