#!/usr/bin/env bash
# The levelset tool's editor session under Xvfb, in a working folder holding the data the
# build made: a recording paints three Floors, a Gold and its home into the empty "User"
# set's first level, tests it, moves the Gold home in the test play, goes back to the editor
# with Enter and saves. The set then holds the level with its solution, which stores back
# byte for byte and replays. A second session killed in its test play keeps the level it
# tested.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2"

# The pointer aims at a square the tick before each click, as the one-move run does.
write_edit_run() {
    cat >"$1" <<'REC'
# Floors over (2, 3) to (4, 3) in one drag
30 type f
+20 square 2 3
+9 square 2 3
+1 down left
+6 square 3 3
+6 square 4 3
+6 up left
# the Gold on (2, 3), then its home on (4, 3)
+20 type g
+20 square 2 3
+9 square 2 3
+1 down left
+4 up left
+20 type g
+20 square 4 3
+9 square 4 3
+1 down left
+4 up left
+20 border Test
+10 down left
+4 up left
+0 wait turn
+30 square 4 3
+9 square 4 3
+1 down left
+4 up left
REC
}

write_edit_run edit.rec
# Back in the editor with the brush of before the test, saved, then the Level Set Manager's
# picture of the level; the level after the last opened by two clicks and left unsaved.
cat >>edit.rec <<'REC'
+300 key 28 down
+4 key 28 up
+0 wait screen 3
+60 shot back.bmp
+10 border Save
+10 down left
+4 up left
+120 shot saved.bmp
+10 border L 01
+10 down left
+4 up left
+30 border L 02
+10 down left
+4 up left
+30 shot next.bmp
+10 border #37
+10 down left
+4 up left
+0 wait screen 10
+90 shot manager.bmp
REC
"$tool" edit User 0 --input edit.rec --after 30 >edit.out 2>edit.log \
    || { echo "the editor session failed"; cat edit.out; tail -20 edit.log; exit 1; }
cat edit.out
grep -qx "screen 3" edit.out || { echo "the editor never ran"; exit 1; }
grep -qx "complete actions 1 work 2" edit.out || { echo "the test play did not complete with 1 action of work 2"; exit 1; }
grep -qx "saved User level 0" edit.out || { echo "the level was not saved"; exit 1; }
[ "$(grep -c '^screen 3$' edit.out)" -ge 2 ] || { echo "the test play did not come back to the editor"; exit 1; }
grep -qx "screen 10" edit.out || { echo "the Level Set Manager never ran"; exit 1; }

"$tool" info Levels/User.qzt >info.out 2>info.log || { echo "the saved set does not read"; cat info.out; exit 1; }
grep -qx "levels 1" info.out || { echo "two clicks on the level number changed the set's level count"; cat info.out; exit 1; }
grep -q "^level 0 .* 8x8 actions 1" info.out || { echo "the set does not hold the level with its solution"; cat info.out; exit 1; }
# The save captured both pictures: the level as seen from above has its floor, Gold and home.
colours=$(sed -n 's/^pictures A \([0-9]*\) B \([0-9]*\).*/\1 \2/p' info.out)
read -r colours_a colours_b <<<"$colours"
[ "${colours_a:-0}" -gt 8 ] && [ "${colours_b:-0}" -gt 1 ] || { echo "the level's pictures are blank: $colours"; cat info.out; exit 1; }
# The manager's picture of level 0 (a button at the left of its first row) shows the Gold's
# yellow, read back from the frame the game drew.
for shot in back saved next manager; do
    bmptopnm "$shot.bmp" >"$shot.ppm" 2>/dev/null || { echo "no picture $shot.bmp"; exit 1; }
done
yellow=$(pamcut -left 14 -top 100 -width 84 -height 84 manager.ppm | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
pixels = data[at + 1:]
print(sum(1 for i in range(0, len(pixels), 3) if pixels[i] > 170 and pixels[i + 1] > 150 and pixels[i + 2] < 110))
')
echo "yellow pixels in the manager's picture of level 0: $yellow"
[ "${yellow:-0}" -ge 3 ] || { echo "the manager's picture of the level shows no Gold"; exit 1; }
"$tool" roundtrip Levels/User.qzt >round.out 2>&1 || { echo "the roundtrip failed"; cat round.out; exit 1; }
grep -q "identical 1 of 1" round.out || { echo "the level did not store back byte for byte"; cat round.out; exit 1; }
"$tool" replay User >replay.out 2>replay.log || { echo "the stored solution does not replay"; cat replay.out; exit 1; }
grep -q "replayed 1 of 1" replay.out || { echo "the stored solution does not replay"; cat replay.out; exit 1; }

# A session killed while its test play runs: the test stored the level before it started.
cp "$2/Levels/User.qzt" Levels/User.qzt
write_edit_run kill.rec
"$tool" edit User 0 --input kill.rec >kill.out 2>kill.log &
pid=$!
for _ in $(seq 1200); do
    grep -q "^complete " kill.out && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
grep -q "^complete " kill.out || { echo "the second session never completed its test play"; cat kill.out; kill -9 "$pid"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null
"$tool" info Levels/User.qzt >killed.out 2>&1 || { echo "the set of the killed session does not read"; cat killed.out; exit 1; }
grep -q "^level 0 .* 8x8" killed.out || { echo "the killed session lost its level"; cat killed.out; exit 1; }
exit 0
