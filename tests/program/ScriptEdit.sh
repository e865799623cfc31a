#!/usr/bin/env bash
# A script written in the editor's script panel under Xvfb, in a working folder holding the
# data the build made: a recording makes the fixture level one-move a script level, opens
# its start script with the "Script" button, types two lines, opens the scripting help,
# closes both with OK and saves. The published set then holds both lines in the level's
# slot 0, and the replay of the level ends in the typed script's error.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

cat >script.rec <<'REC'
# Basic to Bonus to Script
30 border Basic
+10 down left
+4 up left
+30 border Bonus
+10 down left
+4 up left
# the start script's button, sprite slot 223
+30 border #223
+10 down left
+4 up left
+40 type Wait(1);
+4 key 28 down
+4 key 28 up
+10 type Bogus(1);
+20 border Help
+10 down left
+4 up left
+30 border close the scripting help
+10 down left
+4 up left
+20 border keep the script
+10 down left
+4 up left
+40 border Save
+10 down left
+4 up left
REC
"$tool" edit Fixtures one-move --input script.rec --after 60 >edit.out 2>edit.log \
    || { echo "the editor session failed"; cat edit.out; tail -20 edit.log; exit 1; }
grep -qx "saved Fixtures level 20" edit.out || { echo "the level was not saved"; cat edit.out; tail -20 edit.log; exit 1; }

"$tool" publish Fixtures >publish.out 2>&1
# Slot 0 of the one-move block of the published text.
tr -d '\r' <Fixtures.txt | awk '/^ Name:"one-move"/ { on = 1 } on && /^Script:0,/ { code = 1 } code { print }
    code && /^CodeEnd:/ { exit }' >slot0.txt
cat slot0.txt
[ "$(sed -n '3p;4p' slot0.txt)" = "$(printf 'Wait(1);\nBogus(1);')" ] ||
    { echo "slot 0 of one-move does not hold the two typed lines"; cat publish.out; exit 1; }

"$tool" replay Fixtures one-move >replay.out 2>replay.log
cat replay.out
grep -q "^level 20 one-move error " replay.out || { echo "the replay did not end in the script's error"; tail -20 replay.log; exit 1; }
exit 0
