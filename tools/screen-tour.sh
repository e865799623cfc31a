#!/usr/bin/env bash
# tools/screen-tour.sh DIR
# A tour of the front end and the play screens as a new player meets them: the release game
# (built as play.sh builds it) runs under Xvfb in fresh working folders, once full screen on a
# 1024 x 768 display and once in its 800 x 600 window, played back by recordings that visit
# every front-end screen, the play screens, the editor with its panels and the Level Set
# Manager with its dialogs. Each screen is read back from the display as
# the player sees it, into DIR/full/NAME.png and DIR/window/NAME.png, and all of them go side
# by side into one contact sheet, DIR/tour.png.
# Not part of ./test.sh: it is for looking at.
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$1"
out="$(realpath "$1")"

# The display of its own: the pointer the playback moves is the display's.
if [ -z "${QX_TOUR_DISPLAY:-}" ]; then
    source "$root/tools/setup.sh"
    qx_install_packages
    # The sheet is put together by ImageMagick's montage; the tour's own need, not the build's.
    if ! command -v montage >/dev/null; then
        sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends imagemagick
    fi
    qx_build release "${QX_RELEASE_OPTIONS[@]}"
    exec xvfb-run -a -s "-screen 0 1024x768x24" env QX_TOUR_DISPLAY=1 "$0" "$@"
fi

game="$root/build/release/quandrelix2"
tool="$root/build/release/tools/levelset/levelset"
data="$root/build/release/data"
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
work="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Scan codes: 28 Return, 1 Esc. After a shot the screen is held still for half a second: the
# display is read back a moment after the game saved its frame.
# The first start in an empty folder: the intro, the splash, the title, the new player, the
# menu, the intro replayed, the options, the bank, the credits, the player profiles with a
# second new player over them, the exit question.
cat >"$work/first.rec" <<'REC'
+1 wait screen 45
+90 shot intro.bmp
+1 wait screen 24
+40 shot splash.bmp
+1 wait screen 0
+20 shot title.bmp
+1 wait screen 53
+60 shot newplayer.bmp
+30 type Ann
+20 shot newplayer-name.bmp
+30 key 28 down
+4 key 28 up
+1 wait screen 0
+120 shot menu.bmp
+30 point 320 70
+40 point 321 70
+1 down left
+2 up left
+1 wait screen 45
+240 shot intro-replay.bmp
+30 key 1 down
+4 key 1 up
+1 wait screen 0
+90 wait border Options
+1 border Options
+1 down left
+2 up left
+1 wait screen 18
+60 shot options.bmp
+30 wait border OK
+1 border OK
+1 down left
+2 up left
+1 wait screen 0
+1 wait border Bank
+60 border Bank
+1 down left
+2 up left
+1 wait screen 42
+150 shot bank.bmp
+30 key 1 down
+4 key 1 up
+1 wait screen 0
+1 wait border Credits
+60 border Credits
+1 down left
+2 up left
+1 wait screen 40
+420 shot credits.bmp
+30 key 1 down
+4 key 1 up
+1 wait screen 0
+1 wait border Ann - 0 Stars
+60 border Ann - 0 Stars
+1 down left
+2 up left
+1 wait screen 16
+60 shot profiles.bmp
+30 wait border - Empty -
+1 border - Empty -
+1 down left
+2 up left
+1 wait border Please choose a character
+60 shot profiles-newplayer.bmp
+30 key 1 down
+4 key 1 up
+1 wait border Select a player or an empty slot.
+60 key 1 down
+4 key 1 up
+1 wait screen 0
+1 wait border Exit
+60 border Exit
+1 down left
+2 up left
+1 wait screen 20
+40 shot exit.bmp
+30 wait border No
+1 border No
+1 down left
+2 up left
+1 wait screen 0
+30 end
REC

# The first Tutorial level solved on the levelset tool's player as Ann: the Gold from (0, 0)
# to its home at (2, 0); the level-complete panel and the moonscape after Continue.
cat >"$work/moon.rec" <<'REC'
0 square 0 0
9 square 0 0
10 down left
14 up left
+30 square 2 0
+9 square 2 0
+1 down left
+4 up left
+1 wait border Continue
+30 shot complete.bmp
+30 border Continue
+1 down left
+2 up left
+1 wait border Bonus in
+30 shot moonscape.bmp
+30 end
REC

# Play once a Tutorial level is solved: the chooser on each tab, a set's level choice.
cat >"$work/chooser.rec" <<'REC'
+1 wait screen 0
+1 wait border Play
+90 border Play
+1 down left
+2 up left
+1 wait screen 26
+60 shot chooser-classic.bmp
+30 wait border New
+1 border New
+1 down left
+2 up left
+60 shot chooser-new.bmp
+30 wait border My Levels
+1 border My Levels
+1 down left
+2 up left
+60 shot chooser-mylevels.bmp
+30 wait border Extra
+1 border Extra
+1 down left
+2 up left
+60 shot chooser-extra.bmp
+30 wait border Update
+1 border Update
+1 down left
+2 up left
+120 shot chooser-update.bmp
+30 wait border OK
+1 border OK
+1 down left
+2 up left
+1 wait screen 26
+60 wait border Bonus
+1 border Bonus
+1 down left
+2 up left
+60 shot chooser-bonus.bmp
+30 wait border Story
+1 border Story
+1 down left
+2 up left
+60 shot chooser-story.bmp
+30 wait border Scenery
+1 border Scenery
+1 down left
+2 up left
+60 shot chooser-scenery.bmp
+30 wait border Classic
+1 border Classic
+1 down left
+2 up left
+1 wait border Tutorial
+60 border Tutorial
+1 down left
+2 up left
+1 wait screen 12
+90 shot levelchoice.bmp
+30 wait border Tutorial
+1 border Tutorial
+1 down left
+2 up left
+1 wait screen 26
+30 wait border Scenery
+1 border Scenery
+1 down left
+2 up left
+60 point 320 202
+40 point 321 202
+1 down left
+2 up left
+1 wait screen 12
+90 shot levelchoice-scenery.bmp
+30 border #65
+1 down left
+2 up left
+90 shot levelchoice-user.bmp
+30 end
REC

# Play, on the levelset tool's player as Ann: the Tutorial's first level with its message and
# the HUD, a move, the restart question from a right-click on Undo (sprite slot 29).
cat >"$work/level.rec" <<'REC'
+1 wait turn
+60 shot level.bmp
+30 square 0 0
+9 square 0 0
+1 down left
+4 up left
+30 square 1 0
+9 square 1 0
+1 down left
+4 up left
+1 wait turn
+60 shot hud.bmp
+30 border #29
+10 down right
+4 up right
+60 shot restart.bmp
+30 end
REC

# A tip level with its four tip buttons and arrows.
cat >"$work/tip.rec" <<'REC'
+1 wait turn
+90 shot tip.bmp
+30 end
REC

# Novice's first level: the Solutions option turned on from the Options button (slot 38), the
# Solution button (slot 35, for sale) opens the star shop; the hint bought with the star
# point Tutorial's first level earned, the Hint Tip that comes with the first hint, then the
# hint shown by resting on the Solution button.
cat >"$work/shop.rec" <<'REC'
+1 wait turn
+60 border #38
+1 down left
+2 up left
+1 wait border Solutions Off
+30 border Solutions Off
+1 down left
+2 up left
+30 wait border OK
+1 border OK
+1 down left
+2 up left
+1 wait turn
+90 border #35
+1 down left
+2 up left
+1 wait border Star Shop
+60 shot starshop.bmp
+30 border Purchase Hint
+1 down left
+2 up left
+1 wait border Hint Tip
+60 shot hint-tip.bmp
+30 wait border OK
+1 border OK
+1 down left
+2 up left
+90 point 320 240
+30 border #35
+10 shot hint.bmp
+30 end
REC

# A story cut-scene while its script runs.
cat >"$work/story.rec" <<'REC'
+420 shot story.bmp
+120 end
REC

# The Tutorial's last level once the others are solved: played by the player's clicks, then
# the message that the Tutorial is complete.
{
    python3 "$root/tools/levels/road.py" --actions Graduation "$root/tools/levels"
    printf '%s\n' "+1 wait border Level Editor Available" "+60 shot tutorial-complete.bmp" "+30 end"
} >"$work/graduation.rec"

# The editor as a new player meets it, once the Tutorial has unlocked it: from the main menu
# the welcome, the editor, both help pages, the home brush on the level after some floor,
# the level named, the message editor, camera placement and a second of the Right arrow in it,
# the script editor and its scripting help; then the Level Set Manager with its Save, help,
# a new set, the delete and publish questions and the mail's answer, the editor options and
# the clipboard's INSERT; back in the editor from the main menu, the tips.
# Scan codes: 34 G, 33 F, 205 Right, 23 I. The level type goes from Basic through Bonus to
# Script, which shows the script buttons.
cat >"$work/editor.rec" <<'REC'
+1 wait screen 0
+1 wait border Editor
+90 border Editor
+1 down left
+2 up left
+1 wait screen 3
+1 wait border OK
+90 shot editor-welcome.bmp
+30 border OK
+1 down left
+2 up left
+60 shot editor.bmp
+30 border Help
+1 down left
+2 up left
+1 wait border OK
+60 shot editor-help.bmp
+30 border Next
+1 down left
+2 up left
+60 shot editor-help2.bmp
+30 border OK
+1 down left
+2 up left
+30 key 33 down
+4 key 33 up
+10 square 2 2
+10 down left
+2 up left
+10 square 3 2
+10 down left
+2 up left
+10 square 4 2
+10 down left
+2 up left
+10 square 2 3
+10 down left
+2 up left
+30 key 34 down
+4 key 34 up
+10 key 34 down
+4 key 34 up
+10 square 3 3
+60 shot editor-brush-home.bmp
+30 border Level Name
+1 down left
+2 up left
+30 type Silver Nudge
+10 key 28 down
+4 key 28 up
+10 square 4 4
+60 shot editor-named.bmp
+30 border M 0
+1 down right
+2 up right
+60 shot editor-message.bmp
+30 key 1 down
+4 key 1 up
+30 border Camera
+1 down left
+2 up left
+60 shot editor-camera.bmp
+10 key 205 down
+60 key 205 up
+10 shot editor-camera-turned.bmp
+30 key 1 down
+4 key 1 up
+30 border Basic
+1 down left
+2 up left
+30 border Bonus
+1 down left
+2 up left
+30 border Script 1
+1 down right
+2 up right
+1 wait border Script Editor 1
+60 shot script-editor.bmp
+30 border Help
+1 down left
+2 up left
+60 shot script-help.bmp
+30 border OK
+1 down left
+2 up left
+30 border OK
+1 down left
+2 up left
+30 border Thumbnail picture of level
+1 down left
+2 up left
+1 wait screen 10
+90 shot manager.bmp
+30 border Save
+1 down left
+2 up left
+10 shot manager-saved.bmp
+30 border Help
+1 down left
+2 up left
+60 shot manager-help.bmp
+30 border OK
+1 down left
+2 up left
+30 border Create
+1 down left
+2 up left
+30 type Moss
+10 key 28 down
+4 key 28 up
+1 wait border Moss
+60 shot manager-created.bmp
+30 border Delete
+1 down left
+2 up left
+60 shot manager-delete.bmp
+30 border No
+1 down left
+2 up left
+30 border Publish
+1 down left
+2 up left
+60 shot manager-publish.bmp
+30 border Yes
+1 down left
+2 up left
+1 wait border OK
+60 shot manager-mail.bmp
+30 border OK
+1 down left
+2 up left
+30 key 23 down
+4 key 23 up
+30 shot manager-insert.bmp
+30 border Editor Options
+1 down left
+2 up left
+1 wait screen 49
+60 shot editor-options.bmp
+30 border OK
+1 down left
+2 up left
+1 wait screen 10
+30 border Editor
+1 down left
+2 up left
+1 wait screen 3
+60 border Exit
+1 down left
+2 up left
+1 wait screen 0
+1 wait border Editor
+90 border Editor
+1 down left
+2 up left
+1 wait screen 3
+1 wait border Next Tip
+90 shot editor-tips.bmp
+30 end
REC

shots_first="intro splash title newplayer newplayer-name menu intro-replay options bank credits profiles profiles-newplayer exit"
shots_moon="complete moonscape"
shots_chooser="chooser-classic chooser-new chooser-mylevels chooser-extra chooser-update chooser-bonus chooser-story chooser-scenery levelchoice levelchoice-scenery levelchoice-user"
shots_level="level hud restart"
shots_tip="tip"
shots_shop="starshop hint-tip hint"
shots_story="story"
shots_graduation="tutorial-complete"
shots_play="$shots_level $shots_tip $shots_shop $shots_story $shots_graduation"
shots_editor="editor-welcome editor editor-help editor-help2 editor-brush-home editor-named editor-message
editor-camera editor-camera-turned script-editor script-help manager manager-saved manager-help manager-created
manager-delete manager-publish manager-mail manager-insert editor-options editor-tips"

# Runs a command in folder $1 (the rest of the arguments) and, each time the game has saved
# one of the frames named in $shots, reads the display back into $dest/NAME.png while the
# recording holds that screen.
run_and_capture() {
    local dir="$1"
    shift
    (cd "$dir" && exec "$@" >>out.txt 2>>err.txt) &
    pid=$!
    local name
    for name in $shots; do
        while [ ! -e "$dir/$name.bmp" ] && kill -0 "$pid" 2>/dev/null; do
            sleep 0.1
        done
        [ -e "$dir/$name.bmp" ] || { echo "no $name: the run ended first"; continue; }
        # The whole display, cut to the window when it is one: WxH+X+Y.
        local geometry width height x y
        geometry=$(xwininfo -root -tree | grep -F '"Quandrelix 2"' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1)
        if [ "$window" = 1 ] && [ -n "$geometry" ]; then
            IFS='x+' read -r width height x y <<<"$geometry"
            xwd -root -silent | xwdtopnm 2>/dev/null |
                pamcut -left "$x" -top "$y" -width "$width" -height "$height" | pnmtopng >"$dest/$name.png"
        else
            xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$dest/$name.png"
        fi
        echo "$dest/$name.png"
    done
    wait "$pid"
    local rc=$?
    pid=""
    [ "$rc" = 0 ] || { echo "the run in $dir ended with $rc"; tail -n 5 "$dir/out.txt" "$dir/err.txt"; }
}

tour() {
    local kind="$1"
    local dir="$work/$kind"
    dest="$out/$kind"
    mkdir -p "$dir" "$dest"
    rm -f "$dest"/*.png
    cp -r "$data/." "$dir/"
    window=0
    if [ "$kind" = window ]; then
        # A reorder start ends after one pass and saves the settings with full screen off.
        (cd "$dir" && "$game" o >reorder.txt 2>&1)
        window=1
    fi
    shots="$shots_first" run_and_capture "$dir" env QUANDRELIX_PLAYBACK="$work/first.rec" "$game"
    shots="$shots_moon" run_and_capture "$dir" "$tool" play _0 0 --input "$work/moon.rec" --after 900
    shots="$shots_chooser" run_and_capture "$dir" env QUANDRELIX_PLAYBACK="$work/chooser.rec" "$game"
    shots="$shots_level" run_and_capture "$dir" "$tool" play _0 0 --input "$work/level.rec"
    shots="$shots_tip" run_and_capture "$dir" "$tool" play _11 13 --input "$work/tip.rec"
    shots="$shots_shop" run_and_capture "$dir" "$tool" play _1 0 --input "$work/shop.rec"
    shots="$shots_story" run_and_capture "$dir" "$tool" play _32 0 --input "$work/story.rec"
    # The other 23 Tutorial levels solved on a new player's road to the last one, clicked on the
    # headless game in a folder of its own; its player files hold them, the settings stay.
    local road="$work/$kind-road"
    mkdir -p "$road"
    cp -r "$data/." "$road/"
    python3 "$root/tools/levels/road.py" --until Graduation "$root/tools/levels" >"$road/road.rec"
    (cd "$road" && "$tool" run road.rec >out.txt 2>err.txt) || { echo "the road to Graduation ended early"; tail -n 3 "$road/err.txt"; }
    cp "$road/Players.cfg" "$road/Players.dat" "$dir/"
    shots="$shots_graduation" run_and_capture "$dir" "$tool" play _0 23 --input "$work/graduation.rec" --after 900
    (cd "$dir" && "$tool" unlock-editor 0 >>out.txt 2>>err.txt)
    shots="$shots_editor" run_and_capture "$dir" env QUANDRELIX_PLAYBACK="$work/editor.rec" "$game"
}

tour full
tour window

# One sheet: every screen full screen, then every screen in the window, each labelled.
labelled=()
for kind in full window; do
    for name in $shots_first $shots_moon $shots_chooser $shots_play $shots_editor; do
        [ -s "$out/$kind/$name.png" ] && labelled+=(-label "$kind $name" "$out/$kind/$name.png")
    done
done
montage "${labelled[@]}" -tile 6x -geometry 512x384+6+6 -background '#202020' -fill white \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 18 \
    "$out/tour.png" || { echo "montage failed"; exit 1; }
echo "$out/tour.png"
