#!/usr/bin/env bash
# The 800 x 600 picture as the display shows it, read back from a virtual display of its own
# while the game runs its main menu: full screen (the default settings) the window covers the
# whole screen and the picture its middle at its own proportions, and in a window (the settings a reorder start leaves) it sits whole on the screen at
# 800 x 600. Either way the frame's bright rim shows on all four sides, as bright as in the
# game's own frame of the same pose, and less than half of the picture is near-white: the
# title domes let the backdrop through.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
# A display of its own, larger than the picture, which full screen scales up to it: the other
# tests' windows would cover this one on a shared display.
display_size=1280x1024
own_display "$@"
game="$(realpath "$1")"
data="$(realpath "$2")"
work="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Leaks the graphics driver keeps after it is unloaded have no module name to suppress.
export ASAN_OPTIONS="detect_leaks=0"

cat >"$work/menu.rec" <<'REC'
+1 wait screen 0
+120 shot menu.bmp
+300 end
REC

# The mean brightness (0 to 255) of a rectangle of a picture: FILE LEFT TOP WIDTH HEIGHT.
brightness() {
    pamcut -left "$2" -top "$3" -width "$4" -height "$5" "$1" | ppmtopgm | pamsumm -mean -brief
}

# Plays the menu recording in folder $1 and reads the screen back once the game has saved its
# own frame of the menu; the screen is left in $1/screen.ppm, the game's frame in $1/menu.ppm
# and the window's geometry (WxH+X+Y) in $1/window.txt.
read_back() {
    local dir="$1"
    (cd "$dir" && QUANDRELIX_PLAYBACK="$work/menu.rec" exec "$game" >out.txt 2>err.txt) &
    pid=$!
    while [ ! -e "$dir/menu.bmp" ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.5
    done
    xwininfo -root -tree | grep -F '"Quandrelix 2"' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 \
        >"$dir/window.txt"
    xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$dir/screen.ppm"
    wait "$pid"
    local rc=$?
    pid=""
    [ "$rc" = 0 ] || { echo "the game in $dir ended with $rc"; tail -20 "$dir/err.txt"; return 1; }
    bmptopnm "$dir/menu.bmp" 2>/dev/null >"$dir/menu.ppm" || { echo "no frame of the menu in $dir"; return 1; }
}

# The four rims of the picture the window shows: WIDTH x HEIGHT at (X, Y) of the screen, each
# rim THICK pixels deep there, against the game's 800 x 600 frame.
check_rims() {
    local dir="$1" width="$2" height="$3" x="$4" y="$5" thick="$6"
    local rims=("top $x $y $width $thick 0 0 800 4"
        "bottom $x $((y + height - thick)) $width $thick 0 596 800 4"
        "left $x $y $thick $height 0 0 4 600"
        "right $((x + width - thick)) $y $thick $height 796 0 4 600")
    local rim name shown drawn
    for rim in "${rims[@]}"; do
        set -- $rim
        name="$1"
        shown=$(brightness "$dir/screen.ppm" "$2" "$3" "$4" "$5")
        drawn=$(brightness "$dir/menu.ppm" "$6" "$7" "$8" "$9")
        echo "$dir: $name rim shown $shown, drawn $drawn"
        awk -v a="$shown" -v b="$drawn" 'BEGIN { exit !(b >= 150 && a >= 150 && a - b <= 30 && b - a <= 30) }' ||
            { echo "the $name rim of the picture is not shown as the game drew it"; return 1; }
    done
}

# Less than half of the picture the window shows (WIDTH x HEIGHT at (X, Y)) is near-white,
# brighter than nine tenths of white.
check_white() {
    local white
    white=$(pamcut -left "$4" -top "$5" -width "$2" -height "$3" "$1/screen.ppm" | ppmtopgm |
        pamthreshold -simple -threshold 0.9 2>/dev/null | pamsumm -mean -brief)
    echo "$1: near-white part of the main menu's picture $white"
    awk -v w="$white" 'BEGIN { exit !(w < 0.5) }' || { echo "half or more of the main menu's picture is near-white"; return 1; }
}

mkdir -p "$work/full" "$work/window"
cp -r "$data/." "$work/full/"
cp -r "$data/." "$work/window/"

read_back "$work/full" || exit 1
geometry=$(cat "$work/full/window.txt")
[ "$geometry" = "1280x1024+0+0" ] || { echo "full screen the window is $geometry, not the whole screen"; exit 1; }
# The 4:3 picture keeps its proportions on the 5:4 screen: 1280 x 960, between black bars of
# 32 rows above and below.
check_rims "$work/full" 1280 960 0 32 6 || exit 1
check_white "$work/full" 1280 960 0 32 || exit 1
for bar in "top 0" "bottom 992"; do
    set -- $bar
    shade=$(brightness "$work/full/screen.ppm" 0 "$2" 1280 32)
    echo "full: $1 bar $shade"
    awk -v b="$shade" 'BEGIN { exit !(b < 2) }' || { echo "the $1 bar beside the picture is not black"; exit 1; }
done

# A reorder start ends after one pass and saves the settings with full screen off.
(cd "$work/window" && "$game" o >reorder.txt 2>&1) || { echo "the reorder start failed"; exit 1; }
read_back "$work/window" || exit 1
geometry=$(cat "$work/window/window.txt")
IFS='x+' read -r width height x y <<<"$geometry"
[ "$width" = 800 ] && [ "$height" = 600 ] || { echo "the window is $geometry, not 800 x 600"; exit 1; }
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 1280 ] && [ $((y + height)) -le 1024 ] ||
    { echo "the window $geometry does not lie whole on the 1280 x 1024 screen"; exit 1; }
check_rims "$work/window" 800 600 "$x" "$y" 4 || exit 1
check_white "$work/window" 800 600 "$x" "$y" || exit 1
echo "the picture is shown whole, full screen and in a window"
