#!/usr/bin/env bash
# A first player's round of the main menu, played back under Xvfb in an empty home holding
# only the data the build made: the new-player screen opens by itself, a name is typed and
# taken with Return, the options are changed (Reflections off, Full Screen off, the sound
# slider) and left with OK, the bank and the credits are each left with Esc, and Exit and
# "Yes" end the game by itself, with exit 0, before the recording's end. The frames of the
# menu, the options and the bank differ. A second run in the same home finds the player and
# the changed options where the first left them.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
# A display of its own: the pointer the playback moves is the display's, which the other
# tests' games move too on a shared display.
own_display "$@"
game="$(realpath "$1")"
make_home "$2"
touch "$home/DebugLog.txt"
# Scan codes: 28 Return, 1 Esc.
cat >"$home/round.rec" <<'REC'
+1 wait screen 53
+30 type Ann
+2 key 28 down
+4 key 28 up
+1 wait screen 0
+90 shot menu.bmp
+1 wait border Options
+1 border Options
+1 down left
+2 up left
+1 wait screen 18
+30 border Reflections On
+1 down left
+2 up left
+20 border Full Screen On
+1 down left
+2 up left
+60 border Sound Volume
+1 down left
+2 up left
+20 shot options.bmp
+1 border OK
+1 down left
+2 up left
+1 wait screen 0
+60 border Bank
+1 down left
+2 up left
+1 wait screen 42
+60 shot bank.bmp
+1 key 1 down
+4 key 1 up
+1 wait screen 0
+60 border Credits
+1 down left
+2 up left
+1 wait screen 40
+60 key 1 down
+4 key 1 up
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
(cd "$home" && QUANDRELIX_PLAYBACK=round.rec "$game" >out.txt 2>err.txt)
rc=$?
[ "$rc" = 0 ] || { echo "the playback ended with $rc"; tail -n 20 "$home/out.txt" "$home/err.txt"; exit 1; }
grep -q '^incomplete' "$home/out.txt" && { echo "the game did not end by itself"; exit 1; }

# The screens in the order the player meets them: the new player, the menu, the options,
# the bank, the credits and the exit question.
order=$(grep -oE '^screen (53|0|18|42|40|20) ' "$home/out.txt" | awk '{print $2}' | uniq | tr '\n' ' ')
[ "$order" = "0 53 0 18 0 42 0 40 0 20 " ] || { echo "screens came as '$order'"; cat "$home/out.txt"; exit 1; }
for shot in menu options bank; do
    [ -s "$home/$shot.bmp" ] || { echo "no $shot frame"; exit 1; }
done
cmp -s "$home/menu.bmp" "$home/options.bmp" && { echo "the options drew the menu's frame"; exit 1; }
cmp -s "$home/options.bmp" "$home/bank.bmp" && { echo "the bank drew the options' frame"; exit 1; }
cmp -s "$home/menu.bmp" "$home/bank.bmp" && { echo "the bank drew the menu's frame"; exit 1; }

# The next start: no new-player screen, the player on the menu and the options as changed.
cat >"$home/again.rec" <<'REC'
+1 wait border Ann - 0 Stars
+60 border Options
+1 down left
+2 up left
+1 wait screen 18
+1 wait border Reflections Off
+1 wait border Full Screen Off
+1 end
REC
(cd "$home" && QUANDRELIX_PLAYBACK=again.rec "$game" >again.txt 2>again-err.txt)
rc=$?
[ "$rc" = 0 ] || { echo "the second run ended with $rc"; tail -n 20 "$home/again.txt" "$home/again-err.txt"; exit 1; }
grep -q '^screen 53 ' "$home/again.txt" && { echo "the saved player was not found"; exit 1; }
echo "new player, options, bank, credits and exit in turn; the player and options kept"
