#!/usr/bin/env bash
# The editor's area tools, settings, message and camera under Xvfb, in a working folder
# holding the data the build made: a recording marks (0, 0)-(1, 0) of the fixture level
# one-move with SHIFT and raises it by Page Up, grows the width, makes the level a bonus
# level of difficulty 1, types "Hello" into message 0, flies the camera with Z, keeps it
# with ENTER and saves. The published set then holds all of it, and the frame read back in
# the camera mode shows the framing grid over the level.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

"$tool" publish Fixtures >before.out 2>&1
cp Fixtures.txt before.txt || { echo "the fixture set was not published"; cat before.out; exit 1; }

cat >edit.rec <<'REC'
# (0, 0) to (1, 0) marked with SHIFT and raised
30 key 42 down
+20 square 0 0
+9 square 0 0
+1 down left
+6 square 1 0
+6 square 1 0
+6 up left
+4 key 42 up
+10 key 201 down
+4 key 201 up
# one column more, a bonus level of difficulty 1
+20 border W 03
+10 down left
+4 up left
+20 border Basic
+10 down left
+4 up left
+30 border Diff Lock
+10 down left
+4 up left
# message 0
+30 border M 0
+10 down right
+4 up right
+20 type Hello
+10 key 28 down
+4 key 28 up
# the camera flown with Z and kept
+40 border Camera
+10 down left
+4 up left
+30 key 44 down
+30 shot camera.bmp
+10 key 44 up
+10 key 28 down
+4 key 28 up
+40 border Save
+10 down left
+4 up left
REC
"$tool" edit Fixtures one-move --input edit.rec --after 60 >edit.out 2>edit.log \
    || { echo "the editor session failed"; cat edit.out; tail -20 edit.log; exit 1; }
grep -qx "saved Fixtures level 20" edit.out || { echo "the level was not saved"; cat edit.out; exit 1; }
"$tool" publish Fixtures >after.out 2>&1
grep -q "^ Name:\"one-move\"" Fixtures.txt || { echo "the edited set was not published"; cat after.out; exit 1; }

# The one-move block of a published text, from its name to its solution.
block() { tr -d '\r' <"$1" | awk '/^ Name:"one-move"/ { on = 1 } on { print } on && /^ Solution:/ { exit }'; }
block Fixtures.txt >after.txt
block before.txt >before-block.txt
cat after.txt
grep -qx " Width:4" after.txt || { echo "the width is not 4"; exit 1; }
grep -qx " Difficulty:1" after.txt || { echo "the difficulty is not 1"; exit 1; }
flags=$(sed -n 's/^ Flags:0x//p' after.txt)
[ $((0x$flags & 0x80)) = 128 ] || { echo "Flags 0x$flags lack the bonus bit"; exit 1; }
grep -A1 -x " Message:0" after.txt | grep -qx '"Hello"' || { echo "message 0 is not Hello"; exit 1; }
raised=$(awk '/^ Grid Data:/ { getline; row = $0
    for (i = 1; i <= length(row);) { if (substr(row, i, 1) == ".") i += 5; else { if (substr(row, i + 5, 1) == "1") n++; i += 6 } }
    print n + 0; exit }' after.txt)
[ "$raised" = 2 ] || { echo "$raised squares of height 1, not 2"; exit 1; }
camera() { grep -A4 -x " Camera:" "$1"; }
[ "$(camera after.txt)" != "$(camera before-block.txt)" ] || { echo "the camera was not changed"; exit 1; }

# The grid's line at a third of the frame's width is brighter than the picture beside it.
bmptopnm camera.bmp 2>/dev/null >camera.ppm || { echo "no frame of the camera mode"; exit 1; }
width=$(pamfile camera.ppm | awk '{ print $4 }')
height=$(pamfile camera.ppm | awk '{ print $6 }')
strip() { pamcut -left "$1" -top $((height * 37 / 100)) -width $((width / 200 + 1)) -height $((height / 4)) camera.ppm |
    ppmtopgm | pamsumm -mean -brief; }
third=$((width * 333 / 1000))
line=$(strip "$third")
beside=$(strip $((third - width / 40)))
after=$(strip $((third + width / 40)))
echo "camera frame: the grid line $line, beside it $beside and $after"
awk -v l="$line" -v a="$beside" -v b="$after" 'BEGIN { exit !(l > a + 8 && l > b + 8) }' ||
    { echo "the camera mode's frame shows no grid over the level"; exit 1; }
exit 0
