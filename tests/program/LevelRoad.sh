#!/usr/bin/env bash
# A first player's road from the menu to the levels, played back under Xvfb in an empty home
# holding only the data the build made. The intro and the splash are clicked away and a
# player is made at the new-player screen. Play opens the Level Sets chooser, which opens the
# Tutorial by itself, and the level choice starts its first level by itself; before it, the
# first story is caught and shown, and is skipped with Esc and "Yes", which leads back to the
# menu while no Tutorial level is solved. Play again: "First Steps" is played to its end with
# one action of work 2, and "Continue" goes on to "Round the Corner". That is left with Esc
# and "Yes" for the level choice, where a click on its picture starts it again; left once
# more, the level choice's Menu leads to the menu, and Exit and "Yes" end the game. The
# player file then holds the solved and perfect first level, one gold star worth two stars,
# and the story marked as seen.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
# A display of its own: the pointer the playback moves is the display's, which the other
# tests' games move too on a shared display.
own_display "$@"
game="$(realpath "$1")"
tool="$(realpath "$2")"
make_home "$3"
touch "$home/DebugLog.txt"
# Scan codes: 28 Return, 1 Esc. A level's own name is its title border, shown once it is
# built; the Tutorial's level pictures are the sprite slots 39 on, "Round the Corner" 40.
# Every level, the story too, comes after the moonscape's two seconds and its fade: the story
# is skipped once they are over, and the level it came before follows.
cat >"$home/road.rec" <<'REC'
+60 down left
+2 up left
+1 wait screen 24
+30 down left
+2 up left
+1 wait screen 53
+30 type Ann
+2 key 28 down
+4 key 28 up
+1 wait screen 0
+60 wait border Play
+30 border Play
+1 down left
+2 up left
+1 wait screen 5
+300 key 1 down
+4 key 1 up
+1 wait border Do you want to skip
+30 border Yes
+1 down left
+2 up left
+1 wait border First Steps
+1 wait turn
+10 square 2 0
+9 square 2 0
+1 down left
+4 up left
+1 wait border Continue
+30 border Continue
+1 down left
+2 up left
+30 wait border Round the Corner
+1 wait turn
+30 key 1 down
+4 key 1 up
+1 wait border Do you want to leave
+30 border Yes
+1 down left
+2 up left
+1 wait screen 12
+60 border #40
+1 down left
+2 up left
+1 wait screen 5
+1 wait border Round the Corner
+1 wait turn
+30 key 1 down
+4 key 1 up
+1 wait screen 20
+30 border Yes
+1 down left
+2 up left
+1 wait screen 12
+60 border Menu
+1 down left
+2 up left
+1 wait screen 0
+60 border Exit
+1 down left
+2 up left
+1 wait screen 20
+30 border Yes
+1 down left
+2 up left
+600 end
REC
(cd "$home" && QUANDRELIX_PLAYBACK=road.rec "$game" >out.txt 2>err.txt)
rc=$?
[ "$rc" = 0 ] || { echo "the playback ended with $rc"; grep -a "ERROR" "$home/DebugLog.txt" | tail -5; tail -n 20 "$home/out.txt"; exit 1; }
grep -q '^incomplete' "$home/out.txt" && { echo "the game did not end by itself"; exit 1; }

# The screens in the order the player meets them (53 new player, 0 menu, 25 chooser, 11 level
# choice, 6 play, 20 a question) and the one level completed.
order=$(grep -oE '^(screen (53|0|25|11|6|20) |complete actions [0-9]+ work [0-9]+)' "$home/out.txt" |
    sed 's/^screen //; s/^complete actions \([0-9]*\) work \([0-9]*\)/done:\1:\2/' | tr -d ' ' | uniq | tr '\n' ' ')
expected="0 53 0 25 11 6 20 6 done:1:2 20 11 6 20 11 0 20 "
[ "$order" = "$expected" ] || { echo "screens came as '$order', not '$expected'"; cat "$home/out.txt"; exit 1; }
# Levels left by Esc and started again leave no node of theirs linked.
grep -a "ERROR \*\*\*\*\* List " "$home/DebugLog.txt" && { echo "a list error on the way"; exit 1; }
catches=$(grep -ac '^+++ Catch! Story +++$' "$home/DebugLog.txt")
[ "$catches" = 1 ] || { echo "the story was caught $catches times"; exit 1; }

players=$(cd "$home" && "$tool" players) || { echo "the player file does not read"; echo "$players"; exit 1; }
echo "$players"
echo "$players" | grep -qE '^player 0 "Ann" character 0 stars 2 gold 1 silver 0 ' ||
    { echo "the player's stars are not one gold"; exit 1; }
echo "$players" | grep -qE '^progress _0 030000' || { echo "the first level is not solved and perfect alone"; exit 1; }
story=$(echo "$players" | sed -n 's/^progress _32 \(..\).*/\1/p')
[ -n "$story" ] && (( 0x$story & 0x04 )) || { echo "the story is not marked as seen: '$story'"; exit 1; }
echo "the road from the menu through a story and two levels, and the player's progress kept"
